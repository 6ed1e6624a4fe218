/*
 * Keeps the font texture page size in the shared shell state, where C++ callers and the built-in
 * variable's row use the same field. A script write is converted to int32 and goes through the
 * same setter as C++ code.
 */
#include "runner/shell/font_texture_page_size.h"

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue_convert.h"
#include "runner/shell/shell_state.h"

namespace {

bool Get(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Shell_State().fontTexturePageSize); }
bool Set(QBObjectBase*, int32_t, const RValue* v) {
    Font_SetTexturePageSize(RValue_ToInt32(v));
    return true;
}

}  // namespace

int32_t Font_TexturePageSize() { return Shell_State().fontTexturePageSize; }
void Font_SetTexturePageSize(int32_t size) { Shell_State().fontTexturePageSize = size; }

void BuiltinVar_RegisterFontTexturePageSize() { BuiltinVar_Register("font_texture_page_size", Get, Set); }
