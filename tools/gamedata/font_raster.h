#pragma once
// Renders glyphs of a face with FreeType (as the runner's glyph cache does: normal or one-bit, then SDF
// when a spread is given) and packs them, each with a one-pixel border, onto one RGBA page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/gamedata/font_writers.h"

struct RasterFont {
    std::vector<GlyphWrite> glyphs;  // ascending codes; x, y on the page; kerning among the written codes
    int32_t lineHeight = 0;
    int32_t ascender = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // white with the coverage in alpha
};

// A face file's bytes; `index` picks a face of a collection.
struct FaceSource {
    std::vector<uint8_t> bytes;
    std::string name;
    int index = 0;
};

// A glyph of the first face picked by its index (a shaped glyph), written under `code` with the
// shaper's advance and its offsets from the pen (pixels; y up).
struct IndexedGlyph {
    uint32_t code = 0, index = 0;
    int32_t advance = 0, xOffset = 0, yOffset = 0;
};

// A font rendered in steps, so that its glyphs can be rendered in parts on several threads (each part
// opens the faces again). The constructor and Render throw std::runtime_error as Font_Rasterise does.
class FontRaster {
public:
    FontRaster(const std::vector<FaceSource>& faces, float size, const std::vector<uint32_t>& codes, int antiAlias,
               int sdfSpread, bool keepMissing = false, const std::vector<IndexedGlyph>& indexed = {});
    ~FontRaster();
    FontRaster(const FontRaster&) = delete;
    FontRaster& operator=(const FontRaster&) = delete;

    size_t GlyphCount() const;
    // Renders glyphs [from, to) in code order; parts that do not overlap may run at the same time.
    void Render(size_t from, size_t to);
    // Kerning and the page, once every glyph is rendered.
    RasterFont Finish();

private:
    struct Job;
    struct Rendered;
    struct Faces;
    static void Pack(std::vector<Rendered>& glyphs, RasterFont& out);

    std::vector<FaceSource> sources_;
    float size_;
    int antiAlias_, sdfSpread_;
    std::vector<IndexedGlyph> indexed_;
    std::unique_ptr<Faces> main_;
    std::vector<Job> jobs_;
    std::vector<Rendered> glyphs_;
    RasterFont out_;
};

// Throws std::runtime_error naming the face when FreeType refuses it. Each code comes from the first
// face that has it, placed on the first face's lines. Codes no face has are left out, or with
// `keepMissing` drawn with the first face's missing-glyph image. `indexed` codes are written besides.
RasterFont Font_Rasterise(const std::vector<FaceSource>& faces, float size, const std::vector<uint32_t>& codes,
                          int antiAlias, int sdfSpread, bool keepMissing = false,
                          const std::vector<IndexedGlyph>& indexed = {});
// Cuts the page's rows below the last glyph and its border: a page of the game data is only as tall
// as its glyphs need, not the whole power-of-two square they were packed into.
void Font_TrimPage(RasterFont& font);
// The codes none of the faces has (a space is never missing).
std::vector<uint32_t> Font_MissingCodes(const std::vector<FaceSource>& faces, const std::vector<uint32_t>& codes);
std::vector<uint32_t> Font_MissingCodes(const std::vector<const FaceSource*>& faces, const std::vector<uint32_t>& codes);
std::vector<uint8_t> Font_EncodePng(const std::vector<uint8_t>& rgba, int width, int height);
// The same at zlib's fastest level: larger, and several times quicker on a big page.
std::vector<uint8_t> Font_EncodePngQuickly(const std::vector<uint8_t>& rgba, int width, int height);
