#pragma once
// A font's glyph record. Bitmap fonts point at these records inside the game data (this is their byte
// layout there, little endian); fonts built at run time allocate records of the same layout.
#include <cstdint>

struct KerningPair {
    uint16_t other;  // the preceding character
    int16_t amount;  // pixels added to the pen before this glyph
};

struct FontGlyph {
    uint16_t ch;    // the character code
    uint16_t x, y;  // 0xFFFF while a FreeType glyph is not in the cache
    uint16_t w;     // sprite fonts: the frame index
    uint16_t h;     // from the top of the line
    int16_t shift;  // pen advance
    int16_t offset; // pen to the image's left edge
    uint16_t kerningCount;  // the pairs following the record

    // The pairs follow the record, sorted by preceding character.
    const KerningPair* Kerning() const { return reinterpret_cast<const KerningPair*>(this + 1); }
    // The kerning amount after `preceding`, 0 without a pair.
    int FindKerning(uint16_t preceding) const;
};
static_assert(sizeof(FontGlyph) == 16 && sizeof(KerningPair) == 4);

constexpr uint16_t kGlyphNotCached = 0xFFFF;
constexpr uint16_t kGlyphFallback = 0x25AF;  // white vertical rectangle

// Clamps into a record's 16-bit fields instead of wrapping (a negative height must not become 65535).
uint16_t Glyph_ClampU16(int64_t value);
int16_t Glyph_ClampI16(int64_t value);
