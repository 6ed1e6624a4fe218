/*
 * Turns reading-order UTF-8 text into a string that a drawer without shaping can show one code
 * point at a time. The text is cut into Devanagari runs and single other code points; HarfBuzz
 * shapes each run through a FreeType face, and each resulting glyph is written as a private-use
 * code. Those codes are indexes into a table the caller owns, so lines sharing a font must share
 * one table, which only grows.
 */
#include "tools/content/devanagari_shaping.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Members are released in reverse order of creation: the HarfBuzz font holds a reference to the
// face, and the face belongs to the library.
struct DevanagariShaper::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    ~Impl() {
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

// A throw midway leaks nothing: `impl_` is already built, so its destructor frees whatever was
// opened.
DevanagariShaper::DevanagariShaper(const std::string& faceFile, int faceIndex, float size) : impl_(new Impl) {
    if (FT_Init_FreeType(&impl_->lib) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(impl_->lib, faceFile.c_str(), faceIndex, &impl_->face) != 0)
        throw std::runtime_error(faceFile + ": not a font FreeType reads");
    // Sizes are in 1/64 point: 12 becomes 768, which at 96 dpi is 16 pixels. This must precede
    // creating the HarfBuzz font, which takes its scale from the face's current size.
    if (FT_Set_Char_Size(impl_->face, 0, FT_F26Dot6(size * 64.0f), 96, 96) != 0)
        throw std::runtime_error(faceFile + ": the size is refused");
    impl_->font = hb_ft_font_create_referenced(impl_->face);
    // The font build loads its glyphs hinted: the advances are the whole pixels it stores.
    hb_ft_font_set_load_flags(impl_->font, FT_LOAD_DEFAULT);
}

DevanagariShaper::~DevanagariShaper() = default;

std::vector<ShapedGlyph> DevanagariShaper::Shape(const std::u32string& run) const {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(run.data()), int(run.size()), 0, int(run.size()));
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, HB_SCRIPT_DEVANAGARI);
    hb_buffer_set_language(buf, hb_language_from_string("hi", -1));
    hb_shape(impl_->font, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    auto px = [](hb_position_t v) { return int32_t(std::lround(double(v) / 64.0)); };
    std::vector<ShapedGlyph> out;
    // After shaping, `codepoint` holds the face's glyph index, no longer a character.
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, px(pos[i].x_advance), px(pos[i].x_offset), px(pos[i].y_offset)});
    hb_buffer_destroy(buf);
    return out;
}

bool Devanagari_InRun(uint32_t c) {
    return (c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF) || (c >= 0x1CD0 && c <= 0x1CFF) || c == 0x200C ||
           c == 0x200D;
}

std::vector<TextPiece> Devanagari_Pieces(const std::string& logical) {
    std::vector<TextPiece> out;
    auto p = reinterpret_cast<const utf8proc_uint8_t*>(logical.data());
    for (utf8proc_ssize_t left = utf8proc_ssize_t(logical.size()); left > 0;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        // Stopping here also keeps the loop finite, as an error code would never use up `left`.
        if (n <= 0) throw std::runtime_error("not UTF-8: \"" + logical + "\"");
        const bool run = Devanagari_InRun(uint32_t(c));
        if (run && !out.empty() && out.back().run)
            out.back().text += char32_t(c);
        else
            out.push_back({std::u32string(1, char32_t(c)), run});
        p += n, left -= n;
    }
    return out;
}

std::string Devanagari_DrawingText(const DevanagariShaper& shaper, const std::string& logical, std::vector<ShapedGlyph>& table) {
    std::string out;
    auto put = [&](uint32_t c) {
        utf8proc_uint8_t buf[4];
        out.append(reinterpret_cast<const char*>(buf), size_t(utf8proc_encode_char(utf8proc_int32_t(c), buf)));
    };
    for (const TextPiece& piece : Devanagari_Pieces(logical)) {
        if (!piece.run) {
            put(uint32_t(piece.text[0]));
            continue;
        }
        for (const ShapedGlyph& g : shaper.Shape(piece.text)) {
            // Placement counts in the match, so one face glyph with two different offsets gets two
            // codes.
            auto it = std::find(table.begin(), table.end(), g);
            if (it == table.end()) {
                // The last index is 6399 (0xF8FF - 0xE000), so a table of 6400 is full; glyphs
                // already in it still resolve.
                if (table.size() > kShapedLast - kShapedFirst) throw std::runtime_error("more shaped glyphs than private-use codes");
                it = table.insert(table.end(), g);
            }
            put(kShapedFirst + uint32_t(it - table.begin()));
        }
    }
    return out;
}
