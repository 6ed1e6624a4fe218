#pragma once
// font_texture_page_size: the largest side of a FreeType font's glyph cache texture (1024 at start).
#include <cstdint>

int32_t Font_TexturePageSize();
void Font_SetTexturePageSize(int32_t size);
// The built-in variable's row.
void BuiltinVar_RegisterFontTexturePageSize();
