/*
 * Connects the gamepad functions of game code to the pads. A typical handler reads a slot number,
 * looks up its pad, calls one method on it and writes the answer into the result; a slot without a
 * pad gives a neutral answer such as 0 or a short text. Button and axis readers also translate the
 * control code for that slot before asking the pad. Registration publishes the table of names and
 * loads the mapping database, and the matching free function drops that database.
 */
#include "runner/input/gamepads/gamepad_builtins.h"

#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"
#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/gamepad_table.h"
#include "runner/input/gamepads/mapping_database.h"
#include "runner/input/gamepads/xinput_slots.h"

// Gives the handlers the one signature the table needs; the two object parameters stay unnamed
// because no handler here uses them.
#define HANDLER(name) void name(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args)

namespace {

// Null when the slot has no pad, so callers check before use.
CGamepad* Pad(const RValue* args, int argc) { return Gamepad_At(Arg_GetInt32(args, argc, 0)); }

// Writes a true boolean, where the check functions return the numbers 1 and 0. The old content is
// destroyed first because the fields are then overwritten directly.
void Bool(RValue* result, bool value) {
    RValue_Destroy(result);
    result->real = value ? 1 : 0;
    result->kind = KIND_BOOL;
}

HANDLER(F_IsSupported) {
    (void)argc, (void)args;
    // Support means that XInput is loaded, whether or not a pad is connected.
    RValue_AssignReal(result, XInput_IsLoaded() ? 1 : 0);
}
HANDLER(F_GetDeviceCount) {
    (void)argc, (void)args;
    RValue_AssignReal(result, Gamepad_Count());
}
// A number read from a valid pad; 0 for an invalid one.
template <typename Read>
void PadNumber(RValue* result, int argc, RValue* args, Read read) {
    // Converting to double lets one helper serve readers that return whole numbers and floats.
    const CGamepad* pad = Pad(args, argc);
    RValue_AssignReal(result, pad ? double(read(*pad)) : 0);
}
// A level game code sets: 0 and 1 are accepted; anything outside raises the error and is not stored.
void SetLevel(RValue* result, int argc, RValue* args, const char* error, void (CGamepad::*set)(float)) {
    const float level = Arg_GetFloat(args, argc, 1);
    CGamepad* pad = Pad(args, argc);
    // The test is written as a negated range so that NaN, which fails both comparisons, is refused
    // as well. It comes before the pad check, so a bad level raises the error even for a slot
    // without a pad.
    if (!(level >= 0.0f && level <= 1.0f)) Error_RaiseText(error);
    else if (pad) (pad->*set)(level);
    RValue_AssignReal(result, 0);
}

HANDLER(F_IsConnected) {
    PadNumber(result, argc, args, [](const CGamepad& p) { return p.IsConnected() ? 1 : 0; });
}
HANDLER(F_GetDescription) {
    const CGamepad* pad = Pad(args, argc);
    RValue_AssignString(result, pad ? pad->GetDescription() : "");
}
HANDLER(F_GetButtonThreshold) {
    // The level is stored as a float, so a threshold set to 0.2 reads back as about 0.200000003;
    // compare it with a tolerance.
    PadNumber(result, argc, args, [](const CGamepad& p) { return p.ButtonThreshold(); });
}
HANDLER(F_SetButtonThreshold) {
    SetLevel(result, argc, args, "Button threshold is outside the accepted range", &CGamepad::SetButtonThreshold);
}
HANDLER(F_GetAxisDeadzone) {
    PadNumber(result, argc, args, [](const CGamepad& p) { return p.AxisDeadZone(); });
}
HANDLER(F_SetAxisDeadzone) {
    SetLevel(result, argc, args, "Axis dead zone is outside the accepted range", &CGamepad::SetAxisDeadZone);
}
HANDLER(F_ButtonCount) {
    // A disconnected pad answers 0 here, as the getter hides the stored count.
    PadNumber(result, argc, args, [](const CGamepad& p) { return p.GetButtonCount(); });
}
HANDLER(F_AxisCount) {
    PadNumber(result, argc, args, [](const CGamepad& p) { return p.GetAxisCount(); });
}
HANDLER(F_HatCount) {
    PadNumber(result, argc, args, [](const CGamepad& p) { return p.GetHatCount(); });
}

// The value readers: the warning first, then the pad's reading of the mapped index.
template <typename Read>
void ButtonRead(RValue* result, int argc, RValue* args, Read read) {
    XInput_WarnMissing();
    const int32_t slot = Arg_GetInt32(args, argc, 0);
    // The slot is needed for the translation: code 0x8001 becomes index 12 on an Xbox slot and 0
    // on another. Code 0x801F has no Xbox counterpart and becomes -1, which the pad reads as not
    // down. Numbers below 0x8000 pass through unchanged, so 0x1002 reads axis 2 as a button.
    const int32_t index = Gamepad_MapButton(slot, Arg_GetInt32(args, argc, 1));
    const CGamepad* pad = Gamepad_At(slot);
    RValue_AssignReal(result, pad ? double(read(*pad, index)) : 0);
}
HANDLER(F_ButtonCheck) {
    ButtonRead(result, argc, args, [](const CGamepad& p, int32_t i) { return p.ButtonDown(i) ? 1 : 0; });
}
HANDLER(F_ButtonCheckPressed) {
    // True just for the frame in which the value crosses the threshold, as the pad compares its
    // last two sets of values.
    ButtonRead(result, argc, args, [](const CGamepad& p, int32_t i) { return p.ButtonPressed(i) ? 1 : 0; });
}
HANDLER(F_ButtonCheckReleased) {
    ButtonRead(result, argc, args, [](const CGamepad& p, int32_t i) { return p.ButtonReleased(i) ? 1 : 0; });
}
HANDLER(F_ButtonValue) {
    // Returns the level itself, so the button threshold plays no part.
    ButtonRead(result, argc, args, [](const CGamepad& p, int32_t i) { return p.GetButtonValue(i); });
}
HANDLER(F_AxisValue) {
    XInput_WarnMissing();
    const int32_t slot = Arg_GetInt32(args, argc, 0);
    // On an Xbox slot code 0x8012 becomes axis 1 with the invert bit, so a stored 0.75 comes back
    // as -0.75 without a dead zone. On other slots it is plain axis 1.
    const int32_t index = Gamepad_MapAxis(slot, Arg_GetInt32(args, argc, 1));
    const CGamepad* pad = Gamepad_At(slot);
    RValue_AssignReal(result, pad ? pad->GetAxisValue(index) : 0);
}
HANDLER(F_HatValue) {
    XInput_WarnMissing();
    const CGamepad* pad = Pad(args, argc);
    // Hats have no control codes, so the number is used as it is, and one out of range reads 0.
    const int32_t hat = Arg_GetInt32(args, argc, 1);
    RValue_AssignReal(result, pad ? pad->GetHatValue(hat) : 0);
}
HANDLER(F_GetGuid) {
    const CGamepad* pad = Pad(args, argc);
    const char* guid = pad ? pad->GetGUID() : nullptr;
    // Separates a slot without a pad from a pad whose identifier was never set. Disconnecting does
    // not clear the identifier, so a lost pad still reports its own.
    RValue_AssignString(result, !pad ? "device index out of range" : guid ? guid : "none");
}
HANDLER(F_RemoveMapping) {
    (void)result;
    // The pad goes back to the raw layout; the database keeps its entry.
    if (CGamepad* pad = Pad(args, argc)) pad->RemoveMapping();
}
// A raw slot reads through the new mapping from its next poll; an Xbox slot only keeps it.
HANDLER(F_TestMapping) {
    (void)result;
    const char* text = Arg_GetString(args, argc, 1);
    if (CGamepad* pad = Pad(args, argc)) pad->SetMappingFromString(text);
}
HANDLER(F_GetMapping) {
    // Three answers are possible: no such slot, a pad without a mapping, or the mapping written
    // out as text.
    const CGamepad* pad = Pad(args, argc);
    if (!pad) RValue_AssignString(result, "device index out of range");
    else if (!pad->Mapping()) RValue_AssignString(result, "no mapping");
    else RValue_AssignString(result, pad->GetMappingString().c_str());
}
HANDLER(F_AddMappingFromString) {
    (void)result;
    GamepadMapping_AddString(Arg_GetString(args, argc, 0));
}
HANDLER(F_AddMappingFromFile) {
    RValue_AssignReal(result, GamepadMapping_LoadFile(Arg_GetString(args, argc, 0)));
}
HANDLER(F_GetHardwareMappings) {
    (void)argc, (void)args;
    // The temporary string lives until the call returns, which is long enough for the pointer
    // passed here.
    RValue_AssignString(result, GamepadMapping_ListAll().c_str());
}
HANDLER(F_SetVibration) {
    XInput_WarnMissing();
    const float left = Arg_GetFloat(args, argc, 1), right = Arg_GetFloat(args, argc, 2);
    // Levels outside 0 to 1 are clamped by the pad and raise no error, unlike the threshold and
    // dead zone: 1.5 is stored as 1.
    if (CGamepad* pad = Pad(args, argc)) pad->SetVibration(left, right);
    RValue_AssignReal(result, 0);
}
// Accepts the call and does nothing, leaving the result as it was.
HANDLER(F_Enumerate) { (void)result, (void)argc, (void)args; }
HANDLER(F_SetColour) {
    XInput_WarnMissing();
    // No pad here has a light to colour: the colour is read and left.
    (void)Arg_GetInt32(args, argc, 1);
    RValue_AssignReal(result, 0);
}
// The option name argument, or null when it is not a text.
const char* OptionName(const RValue* args, int argc) {
    // The count is tested first, so a missing argument is never read.
    return argc > 1 && RValue_Kind(&args[1]) == KIND_STRING ? Arg_GetString(args, argc, 1) : nullptr;
}
HANDLER(F_SetOption) {
    XInput_WarnMissing();
    const int32_t slot = Arg_GetInt32(args, argc, 0);
    CGamepad* pad = Gamepad_At(slot);
    const char* name = OptionName(args, argc);
    // The order of the tests matters: the third argument is touched only when there is a pad and
    // the argument was passed. A null name matches no option, so it ends as a failure.
    const bool set = pad && argc > 2 && pad->SetOption(name, &args[2]);
    // A slot without a pad returns false without a message.
    if (pad && !set) Console_Printf("Failed to set option '%s' for gamepad %d.\n", name ? name : "", slot);
    Bool(result, set);
}
HANDLER(F_GetOption) {
    XInput_WarnMissing();
    const int32_t slot = Arg_GetInt32(args, argc, 0);
    CGamepad* pad = Gamepad_At(slot);
    const char* name = OptionName(args, argc);
    // When no option is found the result is left untouched, so the caller sees what it held before
    // the call.
    if (const GamepadOption* option = pad ? pad->FindOption(name) : nullptr) {
        // What the result held is released before the copy is written over it.
        RValue_Release(result);
        RValue_CopyInit(result, &option->value);
    } else if (pad) {
        Console_Printf("Could not get option '%s' for gamepad %d.\n", name ? name : "", slot);
    }
}

// The number in a row is the argument count, one more than the highest argument index its handler
// reads; change both together. The two spellings of colour share one handler.
constexpr BuiltinFunctionEntry kRows[] = {
    {"gamepad_is_supported", F_IsSupported, 0},
    {"gamepad_get_device_count", F_GetDeviceCount, 0},
    {"gamepad_is_connected", F_IsConnected, 1},
    {"gamepad_get_description", F_GetDescription, 1},
    {"gamepad_get_button_threshold", F_GetButtonThreshold, 1},
    {"gamepad_set_button_threshold", F_SetButtonThreshold, 2},
    {"gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1},
    {"gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2},
    {"gamepad_button_count", F_ButtonCount, 1},
    {"gamepad_button_check", F_ButtonCheck, 2},
    {"gamepad_button_check_pressed", F_ButtonCheckPressed, 2},
    {"gamepad_button_check_released", F_ButtonCheckReleased, 2},
    {"gamepad_button_value", F_ButtonValue, 2},
    {"gamepad_axis_count", F_AxisCount, 1},
    {"gamepad_axis_value", F_AxisValue, 2},
    {"gamepad_hat_value", F_HatValue, 2},
    {"gamepad_hat_count", F_HatCount, 1},
    {"gamepad_remove_mapping", F_RemoveMapping, 1},
    {"gamepad_test_mapping", F_TestMapping, 2},
    {"gamepad_get_mapping", F_GetMapping, 1},
    {"gamepad_get_guid", F_GetGuid, 1},
    {"gamepad_set_vibration", F_SetVibration, 3},
    {"gamepad_enumerate", F_Enumerate, 0},
    {"gamepad_add_hardware_mapping_from_string", F_AddMappingFromString, 1},
    {"gamepad_add_hardware_mapping_from_file", F_AddMappingFromFile, 1},
    {"gamepad_get_hardware_mappings", F_GetHardwareMappings, 0},
    {"gamepad_set_color", F_SetColour, 2},
    {"gamepad_set_colour", F_SetColour, 2},
    {"gamepad_set_option", F_SetOption, 3},
    {"gamepad_get_option", F_GetOption, 2},
};
}  // namespace

void Gamepad_RegisterBuiltins() {
    // Loading the database along with the names has the shipped mappings ready by the time game
    // code can call these functions.
    Builtin_RegisterRows(kRows);
    GamepadMapping_LoadDatabase();
}

// A pad holds a plain pointer to a database mapping and reads its ownership flag when the mapping
// is replaced or the pad destroyed. Pads using such mappings must therefore be gone, or have them
// removed, before this runs.
void Gamepad_FreeBuiltins() { GamepadMapping_FreeDatabase(); }
