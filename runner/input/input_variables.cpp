/*
 * Connects script variables to the input state through getter and setter pairs held in the
 * variable table. Numeric writes pass through Rounded to the IO_ setters, which decide what to
 * keep, while the text variables are read through Text and written from string values. A setter
 * here returns true even when the value is ignored.
 */
#include "runner/input/input_variables.h"

#include <cmath>

#include "platform/text/utf8.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue_string.h"
#include "runner/input/input.h"
#include "runner/input/keyboard_string.h"

namespace {
// The value rounded (ties to even) as a whole number; NaN gives a value no setter takes.
int64_t Rounded(const RValue* v) {
    constexpr double kLimit = 4611686018427387904.0;  // 2^62: far outside every code
    const double r = BuiltinVar_Rounded(v);
    if (std::isnan(r)) return INT64_MIN;
    // Converting a double outside the int64_t range is undefined, so 1e300 is first cut to 2^62.
    return int64_t(r < -kLimit ? -kLimit : r > kLimit ? kLimit : r);
}

bool Text(RValue* out, const char* text) {
    RValue_AssignString(out, text);
    return true;
}

bool GetMouseButton(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, IO_GetMouseButton(0)); }
bool SetMouseButton(QBObjectBase*, int32_t, const RValue* v) {
    // Only 1 to 5 are stored, so writing 0 leaves the button unchanged.
    IO_SetMouseButton(Rounded(v), 0);
    return true;
}
bool GetMouseLastButton(QBObjectBase*, int32_t, RValue* out) {
    return BuiltinVar_OutNumber(out, IO_GetMouseLastButton(0));
}
bool SetMouseLastButton(QBObjectBase*, int32_t, const RValue* v) {
    IO_SetMouseLastButton(Rounded(v), 0);
    return true;
}
bool GetKeyboardKey(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, IO_GetKeyboardKey()); }
bool SetKeyboardKey(QBObjectBase*, int32_t, const RValue* v) {
    IO_SetKeyboardKey(Rounded(v));
    return true;
}
bool GetLastKey(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, IO_GetLastKey()); }
bool SetLastKey(QBObjectBase*, int32_t, const RValue* v) {
    // Also written to the pending copy, so the next latch does not undo it; that copy's current
    // key becomes 0 at the same time.
    IO_SetLastKey(Rounded(v));
    return true;
}
bool GetLastChar(QBObjectBase*, int32_t, RValue* out) {
    // Room for a four-byte UTF-8 character and its terminator; code 0 adds nothing and gives an
    // empty string.
    char text[5] = {};
    char* cursor = text;
    if (const uint32_t code = IO_GetLastChar()) Utf8_PutChar(&cursor, code);
    *cursor = '\0';
    return Text(out, text);
}
bool SetLastChar(QBObjectBase*, int32_t, const RValue* v) {
    // Just the first byte of a string counts, and other kinds are ignored.
    if (RValue_Kind(v) == KIND_STRING) IO_SetLastChar(uint8_t(RValueString_Text(v->str)[0]));
    return true;
}
bool GetKeyboardString(QBObjectBase*, int32_t, RValue* out) { return Text(out, IO_GetKeyboardString()); }
bool SetKeyboardString(QBObjectBase*, int32_t, const RValue* v) {
    IO_SetKeyboardString(RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : nullptr);
    return true;
}
}  // namespace

void IO_RegisterBuiltinVariables() {
    BuiltinVar_Register("mouse_button", GetMouseButton, SetMouseButton);
    BuiltinVar_Register("mouse_lastbutton", GetMouseLastButton, SetMouseLastButton);
    BuiltinVar_Register("keyboard_key", GetKeyboardKey, SetKeyboardKey);
    BuiltinVar_Register("keyboard_lastkey", GetLastKey, SetLastKey);
    BuiltinVar_Register("keyboard_lastchar", GetLastChar, SetLastChar);
    BuiltinVar_Register("keyboard_string", GetKeyboardString, SetKeyboardString);
}
