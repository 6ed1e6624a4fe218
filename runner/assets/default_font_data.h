#pragma once
// The compiled-in record of the default font, generated at build time (tools/gamedata/default_font_gen)
// from DejaVu Sans Mono Bold.
#include <cstdint>

struct DefaultFontData {
    const char* faceName;  // the font's name
    float size;            // points
    bool bold, italic;     // as the face was made
    uint32_t rangeWord;  // bits 0-15 first character, bits 24-31 anti-aliasing level + 1
    uint32_t last;       // the last character
    int32_t glyphCount;  // entries of glyphs
    const int16_t (*glyphs)[8];  // code, x, y, w, h, shift, offset, kerning count (0)
    const uint8_t* png;  // the glyph image, PNG-encoded
    uint32_t pngSize;    // bytes of png
};

const DefaultFontData& DefaultFont_Data();
