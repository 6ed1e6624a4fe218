#include "runner/shell/font_texture_page_size.h"

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue_convert.h"

namespace {

int32_t g_pageSize = 1024;

bool Get(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, g_pageSize); }
bool Set(QBObjectBase*, int32_t, const RValue* v) {
    Font_SetTexturePageSize(RValue_ToInt32(v));
    return true;
}

}  // namespace

int32_t Font_TexturePageSize() { return g_pageSize; }
void Font_SetTexturePageSize(int32_t size) { g_pageSize = size; }

void BuiltinVar_RegisterFontTexturePageSize() { BuiltinVar_Register("font_texture_page_size", Get, Set); }
