/*
 * Draws one line of text in two passes over a shared list. The first collects each glyph's face,
 * index and advance, from shaped runs and single code points alike, and the advances summed give
 * the canvas its width. The second renders each glyph at the running pen into a coverage canvas,
 * which becomes the alpha of a white picture encoded as PNG. At least one face is needed, since
 * the first supplies the shaped glyphs, the ascender and the line height.
 */
#include "tools/content/text_reference.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "tools/content/devanagari_shaping.h"

namespace {
struct Canvas {
    int width, height;
    std::vector<uint8_t> alpha;
    void Blit(const FT_Bitmap& b, int left, int top) {
        for (int r = 0; r < int(b.rows); ++r)
            for (int c = 0; c < int(b.width); ++c) {
                const int x = left + c, y = top + r;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                uint8_t& a = alpha[size_t(y) * size_t(width) + size_t(x)];
                // Keeps the larger coverage where glyphs overlap: 90 over 200 stays 200, so the
                // drawing order does not matter and no sum can overflow.
                a = std::max(a, b.buffer[ptrdiff_t(r) * b.pitch + c]);
            }
    }
};

void Check(FT_Error e, const std::string& what) {
    if (e != 0) throw std::runtime_error(what + " (FreeType error " + std::to_string(e) + ")");
}
}  // namespace

void TextReference_Write(const std::vector<FaceSource>& sources, float size, const DevanagariShaper& shaper,
                         const std::string& logical, const std::filesystem::path& file) {
    FT_Library lib = nullptr;
    Check(FT_Init_FreeType(&lib), "FreeType does not start");
    // Releases the library and its faces also when a later Check throws.
    const std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> libGuard(lib, FT_Done_FreeType);
    std::vector<FT_Face> faces;  // freed with the library
    for (const FaceSource& src : sources) {
        FT_Face face = nullptr;
        // FreeType reads the face from these bytes without copying them, so `sources` must outlive
        // the faces.
        Check(FT_New_Memory_Face(lib, src.bytes.data(), FT_Long(src.bytes.size()), src.index, &face), src.name);
        // Sizes are in 64ths of a point: 12 becomes 768, which at 96 dpi is 16 pixels.
        Check(FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64.0f), 96, 96), src.name);
        faces.push_back(face);
    }
    // Where each glyph goes: its face, index and pen-relative placement, then the pen's advance.
    struct Placed {
        FT_Face face;
        FT_UInt index;
        int x, lift, advance;
    };
    std::vector<Placed> line;
    for (const TextPiece& piece : Devanagari_Pieces(logical)) {
        if (piece.run) {
            for (const ShapedGlyph& g : shaper.Shape(piece.text)) line.push_back({faces[0], g.index, g.xOffset, g.yOffset, g.advance});
            continue;
        }
        FT_Face face = faces[0];
        FT_UInt index = 0;
        // When no face has the code point, index ends at 0 and face stays the first, so that
        // face's missing-glyph shape is drawn.
        for (FT_Face f : faces)
            if ((index = FT_Get_Char_Index(f, FT_ULong(piece.text[0]))) != 0) {
                face = f;
                break;
            }
        Check(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), "glyph " + std::to_string(index));
        // Rounds 64ths of a pixel up: 577 gives 640 >> 6 = 10.
        line.push_back({face, index, 0, 0, int((face->glyph->metrics.horiAdvance + 63) >> 6)});
    }
    const int m = kTextReferenceMargin;
    int width = 0;
    for (const Placed& p : line) width += p.advance;
    const int ascender = int((faces[0]->size->metrics.ascender + 63) >> 6);
    // One margin lies left of the line and two right, leaving room for ink that reaches past the
    // last advance before Blit clips it.
    Canvas canvas{width + 3 * m, int((faces[0]->size->metrics.height + 63) >> 6) + 2 * m, {}};
    canvas.alpha.assign(size_t(canvas.width) * size_t(canvas.height), 0);
    int pen = 0;
    for (const Placed& p : line) {
        Check(FT_Load_Glyph(p.face, p.index, FT_LOAD_DEFAULT | FT_LOAD_RENDER), "glyph " + std::to_string(p.index));
        const FT_GlyphSlot slot = p.face->glyph;
        // Lift and bitmap_top count upwards from the baseline but rows count down, so both are
        // subtracted: margin 8, ascender 15, lift 0 and top 11 put the first row at 12.
        canvas.Blit(slot->bitmap, m + pen + p.x + slot->bitmap_left, m + ascender - p.lift - slot->bitmap_top);
        pen += p.advance;
    }
    std::vector<uint8_t> rgba(canvas.alpha.size() * 4, 0xFF);
    for (size_t i = 0; i < canvas.alpha.size(); ++i) rgba[i * 4 + 3] = canvas.alpha[i];
    const std::vector<uint8_t> png = Font_EncodePng(rgba, canvas.width, canvas.height);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}
