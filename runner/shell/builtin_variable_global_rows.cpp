// The global rows, in registration order (the order gives the ids); the registrars of the OS values,
// rollback and the live wallpaper follow them (runner/app/composition.cpp). Rows whose subsystem
// (room sizes, the old view fields, fonts, audio) is not built yet are registered pending.
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "runner/core/debug/debug_overlay.h"
#include "runner/shell/builtin_variable_global_rows.h"
#include "runner/core/event_codes.h"
#include "runner/shell/builtin_variable_game_rows.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/builtin_variable_working_dir.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/base/console.h"
#include "runner/shell/frame_variables.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/font_texture_page_size.h"
#include "runner/core/files/special_folders.h"
#include "runner/input/input_variables.h"
#include "runner/audio/audio_bus_struct.h"
#include "runner/shell/view_variables.h"
#include "runner/shell/window_to_room.h"
#include "runner/core/base/timing.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {

// Returns true so that a getter can hand its result straight back.
bool OutText(RValue* out, const char* text) {
    RValue_AssignString(out, text);
    return true;
}
// Folders end in a separator.
std::string AsFolder(std::string text) {
    // Either slash counts as an ending, so a path ending in a backslash is left alone; "/tmp"
    // becomes "/tmp/" and an empty text becomes "/".
    if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
    return text;
}

// The fields are written directly, so the old value is released first; otherwise a string or other
// counted value held in out would lose its reference without being given back.
bool GetPointer(RValue* out, intptr_t p) {
    RValue_Release(out);
    out->flags = 0;
    out->ptr = reinterpret_cast<void*>(p);
    out->kind = KIND_PTR;
    return true;
}
bool GetPointerInvalid(QBObjectBase*, int32_t, RValue* out) { return GetPointer(out, -1); }
bool GetPointerNull(QBObjectBase*, int32_t, RValue* out) { return GetPointer(out, 0); }
bool GetUndefined(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutUndefined(out); }
// Writes the bit pattern of a quiet NaN through the integer field and then marks the value as a
// number, so it reads back as a double. Like GetPointer, it releases the old value before
// overwriting it.
bool GetNaN(QBObjectBase*, int32_t, RValue* out) {
    RValue_Release(out);
    out->i64 = 0x7FF8000000000000LL;
    out->kind = KIND_NUMBER;
    return true;
}
bool GetInfinity(QBObjectBase*, int32_t, RValue* out) {
    RValue_Release(out);
    return BuiltinVar_OutNumber(out, std::numeric_limits<double>::infinity());
}

// The mouse of device 0 in room coordinates.
bool GetMouseX(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Window_MouseRoomX(0)); }
bool GetMouseY(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Window_MouseRoomY(0)); }

bool GetFps(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Run_GetFps()); }
// fps comes from the main loop's counter and fps_real from the debug overlay, so the two can
// differ.
bool GetFpsReal(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, DebugOverlay_FpsReal()); }

bool GetTransitionKind(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, BuiltinVar_RunValues().transitionKind); }
// The assigned value is ignored: each assignment prints the message and stores 0.
bool SetTransitionKind(QBObjectBase*, int32_t, const RValue*) {
    Console_Printf("BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn.cpp SV_TransitionKind() .\n");
    BuiltinVar_RunValues().transitionKind = 0;
    return true;
}
// Reads as 0 whatever was assigned. The setter accepts and drops the value, so a game that assigns
// it carries on without an error.
bool GetTransitionSteps(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, 0); }
bool SetTransitionSteps(QBObjectBase*, int32_t, const RValue*) { return true; }

bool GetScore(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, BuiltinVar_RunValues().score); }
// Stored rounded, as lives is, while health keeps its fraction.
bool SetScore(QBObjectBase*, int32_t, const RValue* v) {
    BuiltinVar_RunValues().score = BuiltinVar_Rounded(v);
    return true;
}
bool GetLives(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, BuiltinVar_RunValues().lives); }
// The event is sent only when the value falls from above 0 to below 1. Going from 1 to 0 sends it,
// and so does 3 to 0.2, which rounds to 0; going from 0 to -1 does not. The new value is stored
// before the event, so a handler reads it, and a handler that sets lives back to 3 starts from 0
// and sends no second event.
bool SetLives(QBObjectBase*, int32_t, const RValue* v) {
    double& lives = BuiltinVar_RunValues().lives;
    const double old = lives;
    lives = BuiltinVar_Rounded(v);
    if (old > 0 && lives < 1) InstanceWorld_Get().PerformEventAll(kEventOther, kOtherNoMoreLives);
    return true;
}
bool GetHealth(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, BuiltinVar_RunValues().health); }
bool SetHealth(QBObjectBase*, int32_t, const RValue* v) {
    double& health = BuiltinVar_RunValues().health;
    const double old = health;
    health = RValue_ToReal(v);
    if (old > 0 && health <= 0) InstanceWorld_Get().PerformEventAll(kEventOther, kOtherNoMoreHealth);
    return true;
}

bool GetGameSaveId(QBObjectBase*, int32_t, RValue* out) { return OutText(out, AsFolder(Win32_GetSavePrePend()).c_str()); }
bool GetWorkingDirectory(QBObjectBase*, int32_t, RValue* out) { return OutText(out, AsFolder(BuiltinVar_WorkingDirectory()).c_str()); }
bool GetProgramDirectory(QBObjectBase*, int32_t, RValue* out) {
    // A null path is turned into an empty text, because a std::string cannot be built from null.
    std::string path = Runner_GetExePath() ? Runner_GetExePath() : "";
    // Cuts after the last slash: "/opt/game/runner" gives "/opt/game/".
    size_t slash = path.find_last_of('/');
    return OutText(out, AsFolder(slash == std::string::npos ? std::string() : path.substr(0, slash + 1)).c_str());
}
// A folder that is not available reads as undefined, not as an empty text.
bool OutFolderOrUndefined(RValue* out, const char* folder) { return folder ? OutText(out, AsFolder(folder).c_str()) : BuiltinVar_OutUndefined(out); }
bool GetTempDirectory(QBObjectBase*, int32_t, RValue* out) { return OutFolderOrUndefined(out, TempDirectory_Get()); }
bool GetCacheDirectory(QBObjectBase*, int32_t, RValue* out) { return OutFolderOrUndefined(out, CacheDirectory_Get()); }

bool GetCurrentTime(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, double(Timing_GetTime() / 1000)); }
// The local calendar time (the date time-zone setting arrives with the date built-ins).
std::tm Now() {
    // Each call reads the clock afresh and fills its own tm, so two of these variables read one
    // after the other can fall on either side of a second, or even a year.
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
// tm_year counts from 1900 and tm_mon from 0, so 124 gives 2024 and a tm_mon of 0 gives month 1.
// The day of the month already starts at 1.
bool GetYear(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Now().tm_year + 1900); }
bool GetMonth(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Now().tm_mon + 1); }
bool GetDay(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Now().tm_mday); }
// Runs from 0 for Sunday to 6 for Saturday, with no offset added.
bool GetWeekday(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Now().tm_wday); }
bool GetHour(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Now().tm_hour); }
bool GetMinute(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Now().tm_min); }
bool GetSecond(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Now().tm_sec); }

bool GetErrorOccurred(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, Core_State().errors.occurred); }
// Any number is accepted and split at 0.5: 0.4 clears the flag, 0.5 and 1 set it.
bool SetErrorOccurred(QBObjectBase*, int32_t, const RValue* v) {
    Core_State().errors.occurred = RValue_ToReal(v) >= 0.5;
    return true;
}
// Shares the engine's string record (a reference, not a second owner); "" before the first report.
bool GetErrorLast(QBObjectBase*, int32_t, RValue* out) {
    const RValue* last = Error_LastErrorValue();
    if (RValue_Kind(last) == KIND_STRING) {
        RValue_Assign(out, last);
        return true;
    }
    return OutText(out, "");
}
// A value that is not a text is stored as its text.
bool SetErrorLast(QBObjectBase*, int32_t, const RValue* v) {
    // Starts zeroed because it is assigned over, and is released below to give up this function's
    // own hold on the string once the error record is set.
    RValue text{};
    BuiltinVar_AssignAsText(&text, v);
    Error_SetLastError(&text);
    RValue_Release(&text);
    return true;
}

// Registers the names in the order listed, so each takes its place in the table among the working
// rows. The one writable flag applies to the whole list, so read-only and writable names need
// separate calls.
void Pending(std::initializer_list<const char*> names, bool writable) {
    for (const char* name : names) BuiltinVar_RegisterPending(name, writable);
}
}  // namespace

// The one record in the shell state behind score, lives, health and transition_kind.
GameRunValues& BuiltinVar_RunValues() { return Shell_State().runValues; }

// Rows are added strictly in sequence, and the calls to other registrars stand exactly where their
// rows belong. Adding, moving or dropping a row shifts the ids of those after it, so a row that
// becomes available should replace its pending entry at the same position.
void BuiltinVar_RegisterGlobals() {
    // Has to come before the first global row: the count at this point marks where the instance
    // rows end, so those must be registered already.
    BuiltinVar_SetInstanceBoundary(BuiltinVar_Count());
    Pending({"argument_relative"}, false);
    BuiltinVar_RegisterArgumentRows();
    Pending({"debug_mode"}, false);
    // Passing nullptr in place of the setter gives the row no write function, as with the other
    // constants here.
    BuiltinVar_Register("pointer_invalid", GetPointerInvalid, nullptr);
    BuiltinVar_Register("pointer_null", GetPointerNull, nullptr);
    BuiltinVar_Register("undefined", GetUndefined, nullptr);
    BuiltinVar_Register("NaN", GetNaN, nullptr);
    BuiltinVar_Register("infinity", GetInfinity, nullptr);
    BuiltinVar_RegisterRoomRow();
    BuiltinVar_RegisterRoomOrderRows();
    BuiltinVar_Register("transition_kind", GetTransitionKind, SetTransitionKind);
    BuiltinVar_Register("transition_steps", GetTransitionSteps, SetTransitionSteps);
    BuiltinVar_Register("score", GetScore, SetScore);
    BuiltinVar_Register("lives", GetLives, SetLives);
    BuiltinVar_Register("health", GetHealth, SetHealth);
    Pending({"game_id", "game_display_name", "game_project_name"}, false);
    BuiltinVar_Register("game_save_id", GetGameSaveId, nullptr);
    BuiltinVar_Register("working_directory", GetWorkingDirectory, nullptr);
    BuiltinVar_Register("program_directory", GetProgramDirectory, nullptr);
    BuiltinVar_Register("temp_directory", GetTempDirectory, nullptr);
    BuiltinVar_Register("cache_directory", GetCacheDirectory, nullptr);
    BuiltinVar_RegisterInstanceCountRows();
    Pending({"room_width", "room_height", "room_caption"}, true);
    BuiltinVar_Register("room_speed", GameClock_GetRoomSpeed, GameClock_SetRoomSpeed);
    Pending({"room_persistent", "view_enabled"}, true);
    BuiltinVar_Register("view_current", BuiltinVar_Get_view_current, nullptr);
    BuiltinVar_Register("view_visible", BuiltinVar_Get_view_visible, BuiltinVar_Set_view_visible);
    // These stay between the live view rows to hold their places; grouping all the pending names
    // together would change the order.
    Pending({"view_xview", "view_yview", "view_wview", "view_hview"}, true);
    BuiltinVar_Register("view_xport", BuiltinVar_Get_view_xport, BuiltinVar_Set_view_xport);
    BuiltinVar_Register("view_yport", BuiltinVar_Get_view_yport, BuiltinVar_Set_view_yport);
    BuiltinVar_Register("view_wport", BuiltinVar_Get_view_wport, BuiltinVar_Set_view_wport);
    BuiltinVar_Register("view_hport", BuiltinVar_Get_view_hport, BuiltinVar_Set_view_hport);
    Pending({"view_angle", "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object"}, true);
    BuiltinVar_Register("view_surface_id", BuiltinVar_Get_view_surface_id, BuiltinVar_Set_view_surface_id);
    BuiltinVar_Register("view_camera", BuiltinVar_Get_view_camera, BuiltinVar_Set_view_camera);
    BuiltinVar_Register("mouse_x", GetMouseX, nullptr);
    BuiltinVar_Register("mouse_y", GetMouseY, nullptr);
    // Adds the input rows here, after mouse_y and before cursor_sprite.
    IO_RegisterBuiltinVariables();
    BuiltinVar_Register("cursor_sprite", BuiltinVar_Get_cursor_sprite, BuiltinVar_Set_cursor_sprite);
    // Besides adding its rows, this puts the captions and their switches back to their start
    // values.
    BuiltinVar_RegisterCaptionRows();
    BuiltinVar_Register("fps", GetFps, nullptr);
    BuiltinVar_Register("fps_real", GetFpsReal, nullptr);
    BuiltinVar_Register("current_time", GetCurrentTime, nullptr);
    BuiltinVar_Register("current_year", GetYear, nullptr);
    BuiltinVar_Register("current_month", GetMonth, nullptr);
    BuiltinVar_Register("current_day", GetDay, nullptr);
    BuiltinVar_Register("current_weekday", GetWeekday, nullptr);
    BuiltinVar_Register("current_hour", GetHour, nullptr);
    BuiltinVar_Register("current_minute", GetMinute, nullptr);
    BuiltinVar_Register("current_second", GetSecond, nullptr);
    Pending({"event_type", "event_number", "event_object", "event_action"}, false);
    BuiltinVar_Register("error_occurred", GetErrorOccurred, SetErrorOccurred);
    BuiltinVar_Register("error_last", GetErrorLast, SetErrorLast);
    BuiltinVar_Register("application_surface", BuiltinVar_Get_application_surface, nullptr);
    // The last two registrars add their rows after application_surface, so anything registered
    // once this function returns follows them.
    BuiltinVar_RegisterFontTexturePageSize();
    AudioBus_RegisterMainVariable();
}
