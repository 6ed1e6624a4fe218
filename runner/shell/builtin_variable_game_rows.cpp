// Rows over the room, the captions and the current script's arguments.
#include "runner/shell/builtin_variable_game_rows.h"

#include <string>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/code.h"
#include "runner/core/instance.h"
#include "runner/core/ref_types.h"
#include "runner/shell/room_instances.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_text.h"
#include "runner/shell/room_commands.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {
constexpr const char* kNoArgument = "illegal access of argument, argument is not provided to script";

// --- arguments ---
// The running call's arguments are the interpreter's (sized to the larger of the passed and
// declared counts); outside a call there are none.
bool GetArgument(QBObjectBase*, int32_t i, RValue* out) {
    // With two arguments passed, indices 0 and 1 are readable; index 2 or -1 raises the error and
    // leaves out untouched.
    if (!Core_State().exec.currentArgs || i < 0 || i >= Core_State().exec.currentArgCount) {
        Error_RaiseText(kNoArgument);
        return false;
    }
    RValue_Assign(out, &Core_State().exec.currentArgs[i]);
    return true;
}
// Writes stay inside the current argument array: a slot beyond it does not exist.
bool SetArgument(QBObjectBase*, int32_t i, const RValue* v) {
    // An index outside 0 to 15 is redirected to slot 0 before the count is checked, so
    // argument[20] = 5 writes the first argument. GetArgument has no such step and raises the
    // error for the same index.
    if (i < 0 || i > 15) i = 0;
    if (!Core_State().exec.currentArgs || i >= Core_State().exec.currentArgCount) {
        Error_RaiseText(kNoArgument);
        return false;
    }
    RValue_Assign(&Core_State().exec.currentArgs[i], v);
    return true;
}
// Reading a numbered argument that was not passed gives undefined and no error, unlike
// argument[i]: in a call with two slots, argument2 is undefined while argument[2] raises.
template <int N>
bool GetArgumentN(QBObjectBase*, int32_t, RValue* out) {
    if (!Core_State().exec.currentArgs || Core_State().exec.currentArgCount <= N) return BuiltinVar_OutUndefined(out);
    RValue_Assign(out, &Core_State().exec.currentArgs[N]);
    return true;
}
// Goes through SetArgument, so writing a slot the call does not have raises the error even though
// reading it gives undefined. N runs from 0 to 15, so the redirect to slot 0 does not come into
// play.
template <int N>
bool SetArgumentN(QBObjectBase* self, int32_t, const RValue* v) {
    return SetArgument(self, N, v);
}
// The count is reported only while an argument array is set; outside a call the row reads 0.
bool GetArgumentCount(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Core_State().exec.currentArgs ? Core_State().exec.currentArgCount : 0); }
// The comma fold runs left to right, so argument0 is registered first and argument15 last, and
// their ids follow that order.
template <int... N>
void RegisterNumbered(std::integer_sequence<int, N...>) {
    (BuiltinVar_Register(("argument" + std::to_string(N)).c_str(), GetArgumentN<N>, SetArgumentN<N>), ...);
}

// --- room ---
bool GetRoom(QBObjectBase*, int32_t, RValue* out) {
    // With no current room the row still gives a room reference, holding index -1.
    RoomInstances* r = RoomInstances_Current();
    return BuiltinVar_OutRef(out, kRefTypeRoom, r ? r->index : -1);
}
// Stores nothing here: the value is rounded and handed to the room command, and GetRoom goes on
// reporting whatever RoomInstances_Current gives.
bool SetRoom(QBObjectBase*, int32_t, const RValue* v) {
    Command_RoomGoto(int32_t(BuiltinVar_Rounded(v)));
    return true;
}
// The first room is the front of the room order, not the lowest index; an empty order gives -1, as
// it does for room_last.
bool GetRoomFirst(QBObjectBase*, int32_t, RValue* out) {
    const auto& order = RoomInstances_Order();
    return BuiltinVar_OutRef(out, kRefTypeRoom, order.empty() ? -1 : order.front());
}
bool GetRoomLast(QBObjectBase*, int32_t, RValue* out) {
    const auto& order = RoomInstances_Order();
    return BuiltinVar_OutRef(out, kRefTypeRoom, order.empty() ? -1 : order.back());
}
// Counts the active list of the current room; -1 tells having no room apart from a room with no
// active instances, which gives 0.
bool GetInstanceCount(QBObjectBase*, int32_t, RValue* out) {
    RoomInstances* r = RoomInstances_Current();
    return BuiltinVar_OutNumber(out, r ? double(r->active.size()) : -1.0);
}
// Indexes the same active list that instance_count measures. With three active instances, 0 to 2
// give ids and 3 gives -4, as does a negative index or having no room; no error is raised.
bool GetInstanceId(QBObjectBase*, int32_t i, RValue* out) {
    RoomInstances* r = RoomInstances_Current();
    if (!r || i < 0 || size_t(i) >= r->active.size()) return BuiltinVar_OutNumber(out, -4);
    return BuiltinVar_OutNumber(out, r->active[size_t(i)]->id);
}

// --- captions ---

bool GetCaption(RValue* caption, RValue* out) {
    RValue_Assign(out, caption);  // shares the string record
    return true;
}
// A text keeps a reference to its record; anything else is stored as its text.
bool SetCaption(RValue* caption, const RValue* v) {
    BuiltinVar_AssignAsText(caption, v);
    return true;
}
// The caption rows differ only in which field of the shared record they pass to GetCaption and
// SetCaption.
bool GetCaptionScore(QBObjectBase*, int32_t, RValue* out) { return GetCaption(&BuiltinVar_Captions().score, out); }
bool SetCaptionScore(QBObjectBase*, int32_t, const RValue* v) { return SetCaption(&BuiltinVar_Captions().score, v); }
bool GetCaptionLives(QBObjectBase*, int32_t, RValue* out) { return GetCaption(&BuiltinVar_Captions().lives, out); }
bool SetCaptionLives(QBObjectBase*, int32_t, const RValue* v) { return SetCaption(&BuiltinVar_Captions().lives, v); }
bool GetCaptionHealth(QBObjectBase*, int32_t, RValue* out) { return GetCaption(&BuiltinVar_Captions().health, out); }
bool SetCaptionHealth(QBObjectBase*, int32_t, const RValue* v) { return SetCaption(&BuiltinVar_Captions().health, v); }
bool GetShowScore(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, BuiltinVar_Captions().showScore); }
// Any assignment marks the switch as set, even one that stores false or the value it already had.
// The lives and health switches keep no such mark.
bool SetShowScore(QBObjectBase*, int32_t, const RValue* v) {
    BuiltinVar_Captions().showScore = BuiltinVar_AsFlag(v);
    BuiltinVar_Captions().scoreShowSet = true;
    return true;
}
bool GetShowLives(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, BuiltinVar_Captions().showLives); }
bool SetShowLives(QBObjectBase*, int32_t, const RValue* v) {
    BuiltinVar_Captions().showLives = BuiltinVar_AsFlag(v);
    return true;
}
bool GetShowHealth(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, BuiltinVar_Captions().showHealth); }
bool SetShowHealth(QBObjectBase*, int32_t, const RValue* v) {
    BuiltinVar_Captions().showHealth = BuiltinVar_AsFlag(v);
    return true;
}
}  // namespace

// The general row comes first, then the sixteen numbered ones, then the count, which has no
// setter.
void BuiltinVar_RegisterArgumentRows() {
    BuiltinVar_Register("argument", GetArgument, SetArgument);
    RegisterNumbered(std::make_integer_sequence<int, 16>{});
    BuiltinVar_Register("argument_count", GetArgumentCount, nullptr);
}
void BuiltinVar_RegisterRoomRow() { BuiltinVar_Register("room", GetRoom, SetRoom); }
void BuiltinVar_RegisterRoomOrderRows() {
    BuiltinVar_Register("room_first", GetRoomFirst, nullptr);
    BuiltinVar_Register("room_last", GetRoomLast, nullptr);
}
void BuiltinVar_RegisterInstanceCountRows() {
    BuiltinVar_Register("instance_count", GetInstanceCount, nullptr);
    BuiltinVar_Register("instance_id", GetInstanceId, nullptr);
}
// The reset comes first, so the captions and switches hold their start values by the time the rows
// exist. Calling this again would also discard what the game had assigned.
void BuiltinVar_RegisterCaptionRows() {
    BuiltinVar_ResetCaptions();
    BuiltinVar_Register("show_score", GetShowScore, SetShowScore);
    BuiltinVar_Register("show_lives", GetShowLives, SetShowLives);
    BuiltinVar_Register("show_health", GetShowHealth, SetShowHealth);
    BuiltinVar_Register("caption_score", GetCaptionScore, SetCaptionScore);
    BuiltinVar_Register("caption_lives", GetCaptionLives, SetCaptionLives);
    BuiltinVar_Register("caption_health", GetCaptionHealth, SetCaptionHealth);
}

// The getters, the setters and the reset all work on this one record in the shell state.
CaptionValues& BuiltinVar_Captions() { return Shell_State().captions; }

// Replaces all three texts and switches only the score on. Clearing scoreShowSet makes show_score
// count as not yet assigned, which a plain write through SetShowScore could not do.
void BuiltinVar_ResetCaptions() {
    RValue_AssignString(&BuiltinVar_Captions().score, "Score: '");
    RValue_AssignString(&BuiltinVar_Captions().lives, "Lives: ");
    RValue_AssignString(&BuiltinVar_Captions().health, "Health: ");
    BuiltinVar_Captions().showScore = true;
    BuiltinVar_Captions().showLives = BuiltinVar_Captions().showHealth = BuiltinVar_Captions().scoreShowSet = false;
}

// Also used for error_last. The destination must be an initialised value, since the captions pass
// one that already holds a text and SetErrorLast passes a zeroed one.
void BuiltinVar_AssignAsText(RValue* dst, const RValue* value) {
    if (RValue_Kind(value) == KIND_STRING) {
        RValue_Assign(dst, value);
        return;
    }
    ValueText text;
    text.Append(value);
    RValue_AssignString(dst, text.Text());
}
