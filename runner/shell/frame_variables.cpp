/*
 * Connects two built-in variables to the drawing code's current values, with no state of its own.
 */
#include "runner/shell/frame_variables.h"

#include <cstdint>

#include "runner/core/builtin_variable_rows.h"
#include "runner/gfx/frame_facts.h"

bool BuiltinVar_Get_view_current(QBObjectBase*, int32_t, RValue* out) {
    return BuiltinVar_OutNumber(out, Draw_CurrentView());
}

bool BuiltinVar_Get_cursor_sprite(QBObjectBase*, int32_t, RValue* out) {
    return BuiltinVar_OutNumber(out, Draw_CursorSprite());
}

bool BuiltinVar_Set_cursor_sprite(QBObjectBase*, int32_t, const RValue* value) {
    const double sprite = BuiltinVar_Rounded(value);
    // The range is tested on the double because converting one that does not fit int32_t is
    // undefined. NaN fails both comparisons and so also gives -1.
    Draw_SetCursorSprite(sprite >= INT32_MIN && sprite <= INT32_MAX ? int32_t(sprite) : -1);
    return true;
}
