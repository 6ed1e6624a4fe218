/*
 * Turns one line of text in scripts that need shaping into positioned glyphs and then into an
 * alpha bitmap. Fontconfig picks one font that covers the line, HarfBuzz places its glyphs and
 * FreeType draws them. Shaping and rendering each open the font anew, so both must be given the
 * same face and pixel size: glyph indices mean something only in that font, and positions only at
 * that size.
 */
#include "platform/text/shaped_line.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool InShapedScript(char32_t c) {
    return (c >= 0x0900 && c <= 0x0DFF) ||  // Devanagari to Sinhala
           (c >= 0x0E00 && c <= 0x0FFF) ||  // Thai, Lao, Tibetan
           (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
           (c >= 0x1780 && c <= 0x17FF) ||  // Khmer
           (c >= 0xA8E0 && c <= 0xA8FF);    // Devanagari Extended
}

// A FreeType face at a pixel size, released with its library.
class Face {
public:
    // Any failure leaves the face null, which callers test through get().
    Face(const ShapedFace& face, float pixels) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, face.file.c_str(), face.index, &face_) != 0) face_ = nullptr;
        // The size is in 64ths of a point, and at 72 dpi a point is a pixel: 20.5 pixels becomes
        // 1312.
        if (face_ && FT_Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(pixels * 64)), 72, 72) != 0) {
            FT_Done_Face(face_);
            face_ = nullptr;
        }
    }
    ~Face() {
        // The face goes first, as releasing the library also destroys the faces opened from it.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    FT_Face get() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace

// One such character is enough to shape the whole line; an empty text needs none.
bool ShapedLine_Needs(const std::u32string& text) { return std::any_of(text.begin(), text.end(), InShapedScript); }

bool ShapedLine_FindFace(const std::u32string& text, ShapedFace* face) {
    if (!FcInit()) return false;
    FcCharSet* chars = FcCharSetCreate();
    for (char32_t c : text)
        if (c > ' ') FcCharSetAddChar(chars, FcChar32(c));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Untrimmed: trimming drops fonts that add no characters to those before them, which could
    // lose the one font covering the whole text.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    bool found = false;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetIsSubset(chars, has))
            continue;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        // The string belongs to the font set, so it is taken before the set is destroyed. Without
        // a match, *face stays as it was.
        face->file = reinterpret_cast<const char*>(file);
        face->index = index;
        found = true;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(chars);
    return found;
}

bool ShapedLine_Shape(const std::u32string& text, const ShapedFace& face, float pixels, ShapedLine* out) {
    *out = ShapedLine{};
    Face ft(face, pixels);
    if (!ft.get()) return false;
    hb_font_t* font = hb_ft_font_create_referenced(ft.get());
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), 0, int(text.size()));
    // Direction, script and language are derived from the text itself.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    float pen = 0;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index. Offsets are 64ths of a pixel with y up,
        // while bitmap rows run down: a y_offset of 128 becomes -2.
        out->glyphs.push_back({info[i].codepoint, pen + pos[i].x_offset / 64.0f, -pos[i].y_offset / 64.0f});
        pen += pos[i].x_advance / 64.0f;
    }
    out->width = pen;
    hb_buffer_destroy(buffer);
    // The font holds a reference to the FreeType face, so it goes before ft closes the library.
    hb_font_destroy(font);
    return true;
}

bool ShapedLine_Render(const ShapedLine& line, const ShapedFace& face, float pixels, ShapedBitmap* out) {
    *out = ShapedBitmap{};
    Face ft(face, pixels);
    if (!ft.get()) return false;
    const FT_Size_Metrics& m = ft.get()->size->metrics;
    const int ascent = int(std::ceil(m.ascender / 64.0)), descent = int(std::ceil(-m.descender / 64.0));
    // Marks may reach past the line's own height: a few pixels more above and below.
    const int pad = int(std::ceil(pixels / 4));
    // At 16 pixels with ascent 15 and descent 5, pad is 4, the baseline lies at row 19 and the
    // height is 28.
    out->baseline = ascent + pad;
    out->height = ascent + descent + 2 * pad;
    out->width = std::max(1, int(std::ceil(line.width)) + 2 * pad);
    out->alpha.assign(size_t(out->width) * size_t(out->height), 0);
    for (const ShapedGlyph& g : line.glyphs) {
        // A glyph that fails to load or render is left out; the rest are still drawn.
        if (FT_Load_Glyph(ft.get(), g.index, FT_LOAD_DEFAULT) != 0) continue;
        if (FT_Render_Glyph(ft.get()->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_GlyphSlot slot = ft.get()->glyph;
        const FT_Bitmap& b = slot->bitmap;
        const int left = pad + int(std::lround(g.x)) + slot->bitmap_left;
        // bitmap_top counts up from the baseline to the glyph's first row: baseline 19, g.y -2 and
        // bitmap_top 11 give row 6.
        const int top = out->baseline + int(std::lround(g.y)) - slot->bitmap_top;
        for (unsigned row = 0; row < b.rows; ++row)
            for (unsigned col = 0; col < b.width; ++col) {
                const int x = left + int(col), y = top + int(row);
                if (x < 0 || y < 0 || x >= out->width || y >= out->height) continue;
                uint8_t& dst = out->alpha[size_t(y) * size_t(out->width) + size_t(x)];
                // Glyph boxes may overlap, as marks do with their base; keeping the larger
                // coverage stops an empty corner from erasing ink already drawn.
                dst = std::max(dst, b.buffer[size_t(row) * size_t(std::abs(b.pitch)) + col]);
            }
    }
    return true;
}
