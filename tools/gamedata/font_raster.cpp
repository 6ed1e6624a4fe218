/*
 * Turns font faces into a packed RGBA glyph page with metrics and kerning, and encodes such pages
 * as PNG. The constructor settles which face and glyph index serve each code, Render fills one
 * result slot per glyph, and Finish adds kerning, packs the page and hands it over. Finish must
 * wait until all rendering is done, and it empties the object, so it is called once. FreeType
 * reads the font bytes in place, so they are kept for as long as the faces are open.
 */
#include "tools/gamedata/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Rounds FreeType's 26.6 fixed-point value up to whole pixels: 64 gives 1, 65 gives 2 and -65
// gives -1.
int Ceil(FT_Pos v) { return int((v + 63) >> 6); }
// Both clamps saturate, so an extreme metric ends at the field's limit instead of wrapping to a
// wrong sign or a small number.
int16_t ClampI16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
uint16_t ClampU16(int64_t v) { return uint16_t(std::clamp<int64_t>(v, 0, 0xFFFF)); }

void Check(FT_Error e, const std::string& what) {
    if (e != 0) throw std::runtime_error(what + " (FreeType error " + std::to_string(e) + ")");
}

// Borrows the elements, so `sources` must outlive the result.
std::vector<const FaceSource*> Each(const std::vector<FaceSource>& sources) {
    std::vector<const FaceSource*> each;
    for (const FaceSource& s : sources) each.push_back(&s);
    return each;
}

}  // namespace

// A glyph between Render and Pack. Its box starts at the top of the text line, so glyph.h is top +
// rows, while alpha holds the image rows alone.
struct FontRaster::Rendered {
    GlyphWrite glyph;
    // Clear rows between the line's top and the image.
    int top = 0;
    int rows = 0;
    std::vector<uint8_t> alpha;  // glyph.w x rows
};

// Shelf packing, tallest first, into the smallest power-of-two square that takes every glyph.
void FontRaster::Pack(std::vector<Rendered>& glyphs, RasterFont& out) {
    std::vector<Rendered*> order;
    for (Rendered& g : glyphs) order.push_back(&g);
    // With the tallest first, the glyph that opens a shelf sets its height and later ones fit
    // under it. Equal heights keep their order, which makes the page repeatable.
    std::stable_sort(order.begin(), order.end(), [](const Rendered* a, const Rendered* b) { return a->glyph.h > b->glyph.h; });
    // Every side is tried from an empty page, so positions left by a failed try are overwritten by
    // the next one.
    for (int side = 16;; side *= 2) {
        if (side > 16384) throw std::runtime_error("the glyphs do not fit a 16384 x 16384 page");
        int x = 0, y = 0, shelf = 0;
        bool fits = true;
        for (Rendered* g : order) {
            // The two extra pixels are the border, one on each side. A 10 x 12 glyph takes a 12 x
            // 14 cell; the first lands at 1,1 and the next on that shelf at 13,1.
            const int w = g->glyph.w + 2, h = g->glyph.h + 2;
            // An empty glyph takes no room and keeps position 0,0.
            if (g->glyph.w == 0 || g->glyph.h == 0) continue;
            // The shelf is full: go back to the left edge, below its tallest cell.
            if (x + w > side) x = 0, y += shelf, shelf = 0;
            if (w > side || y + h > side) {
                fits = false;
                break;
            }
            g->glyph.x = uint16_t(x + 1);
            g->glyph.y = uint16_t(y + 1);
            x += w;
            shelf = std::max(shelf, h);
        }
        if (!fits) continue;
        out.width = out.height = side;
        break;
    }
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    // Clear pixels are white too, so filtering at a glyph's edge blends in no dark colour.
    for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 0xFF;
    // The image goes `top` rows below the box's y: with y 1 and top 4 its first row is page row 5.
    // The + 3 picks the alpha byte.
    for (const Rendered& g : glyphs)
        for (int r = 0; g.glyph.w && r < g.rows; ++r)
            for (int c = 0; c < g.glyph.w; ++c)
                out.rgba[((size_t(g.glyph.y) + size_t(g.top + r)) * size_t(out.width) + g.glyph.x + size_t(c)) * 4 + 3] =
                    g.alpha[size_t(r) * g.glyph.w + size_t(c)];
}

void Font_TrimPage(RasterFont& font) {
    int bottom = 0;  // the first row below every glyph's box and every written row
    for (const GlyphWrite& g : font.glyphs)
        if (g.w && g.h) bottom = std::max(bottom, int(g.y) + int(g.h));
    // Looks upwards from the page's end for a written pixel below the boxes, and stops at the
    // lowest one, so no drawn row is cut.
    for (int y = font.height - 1; y >= bottom; --y) {
        const uint8_t* row = &font.rgba[size_t(y) * size_t(font.width) * 4];
        bool empty = true;
        for (int x = 0; x < font.width && empty; ++x) empty = row[size_t(x) * 4 + 3] == 0;
        if (!empty) {
            bottom = y + 1;
            break;
        }
    }
    // One clear row under the lowest glyph, as the packing leaves beside every glyph.
    const int height = std::clamp(bottom + 1, 1, font.height);
    // Rows lie one after another and the width stays, so dropping the tail leaves every glyph
    // position valid. With the lowest box ending at row 40, bottom is 41 and the page becomes 42
    // rows high; an empty page keeps one row.
    font.rgba.resize(size_t(height) * size_t(font.width) * 4);
    font.height = height;
}

namespace {

// Opens every face with its Unicode map; ending the library frees them.
std::vector<FT_Face> OpenFaces(FT_Library lib, const std::vector<const FaceSource*>& sources) {
    std::vector<FT_Face> faces;
    for (const FaceSource* source : sources) {
        const FaceSource& src = *source;
        FT_Face face = nullptr;
        // FreeType does not copy the bytes: `src.bytes` has to stay unchanged until the library is
        // ended.
        Check(FT_New_Memory_Face(lib, src.bytes.data(), FT_Long(src.bytes.size()), src.index, &face),
              src.name + ": not a font FreeType reads");
        faces.push_back(face);
        // Character lookups take Unicode codes only while this map is selected.
        Check(FT_Select_Charmap(face, FT_ENCODING_UNICODE), src.name + ": no Unicode character map");
    }
    return faces;
}

}  // namespace

// Each glyph to write: its code, face and glyph index, and the shaped placement of an indexed one.
struct FontRaster::Job {
    uint32_t code;
    size_t face;
    FT_UInt index;
    // Points into indexed_; null for a glyph chosen by its code.
    const IndexedGlyph* shaped;
};

// One FreeType library with the faces opened at the font's size: each thread that renders has its own.
struct FontRaster::Faces {
    std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> lib{nullptr, FT_Done_FreeType};
    std::vector<FT_Face> faces;  // freed with the library

    Faces(const std::vector<FaceSource>& sources, float size, int sdfSpread) {
        FT_Library l = nullptr;
        Check(FT_Init_FreeType(&l), "FreeType does not start");
        // Owned before the faces are opened, so a throw below still ends the library.
        lib.reset(l);
        faces = OpenFaces(l, Each(sources));
        // The size is in points at 96 dpi, passed in 1/64 units: 12 becomes 768 and gives 16
        // pixels. Every face gets it, so glyphs from a fallback face match the first.
        for (size_t i = 0; i < faces.size(); ++i)
            Check(FT_Set_Char_Size(faces[i], 0, FT_F26Dot6(size * 64.0f), 96, 96), sources[i].name + ": the size is refused");
        if (sdfSpread > 0) {
            FT_Int spread = sdfSpread;
            // "bsdf" is the module that makes distance fields from rendered bitmaps, the way
            // Render uses it. The property belongs to one library, so each Faces sets it again.
            Check(FT_Property_Set(l, "bsdf", "spread", &spread), "SDF spread " + std::to_string(sdfSpread) + " is refused");
        }
    }
};

FontRaster::FontRaster(const std::vector<FaceSource>& sources, float size, const std::vector<uint32_t>& codes,
                       int antiAlias, int sdfSpread, bool keepMissing, const std::vector<IndexedGlyph>& indexed)
    : sources_(sources), size_(size), antiAlias_(antiAlias), sdfSpread_(sdfSpread), indexed_(indexed) {
    if (sources.empty()) throw std::runtime_error("a font needs a face");
    // Opened from the member copy, not the parameter, because the faces go on reading those bytes
    // after the constructor returns.
    main_ = std::make_unique<Faces>(sources_, size, sdfSpread);
    const std::vector<FT_Face>& faces = main_->faces;
    const FT_Face first = faces.front();
    const std::string& firstName = sources.front().name;
    // The first face alone sets the line, even when other faces supply glyphs.
    out_.lineHeight = Ceil(first->size->metrics.height);
    out_.ascender = Ceil(first->size->metrics.ascender);
    std::vector<uint32_t> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    // One job per code, and a sorted list for the binary search below.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (uint32_t code : sorted) {
        // A glyph record stores its code in 16 bits.
        if (code > 0xFFFF) continue;
        size_t face = 0;
        FT_UInt index = 0;
        // Index 0 is a face's missing-glyph image, so the first face with another index wins. If
        // none has one, face and index both stay 0, which draws the first face's missing-glyph
        // image.
        for (size_t f = 0; f < faces.size(); ++f)
            if ((index = FT_Get_Char_Index(faces[f], code)) != 0) {
                face = f;
                break;
            }
        // A space is kept even when no face has it.
        if (index == 0 && code != ' ' && !keepMissing) continue;
        jobs_.push_back({code, face, index, nullptr});
    }
    for (const IndexedGlyph& g : indexed_) {
        // Checked against all requested codes, including those dropped above for want of a glyph.
        if (g.code > 0xFFFF || std::binary_search(sorted.begin(), sorted.end(), g.code))
            throw std::runtime_error("shaped glyph code " + std::to_string(g.code) + " is taken or above 65535");
        if (g.index >= FT_UInt(first->num_glyphs)) throw std::runtime_error(firstName + ": no glyph " + std::to_string(g.index));
        // The pointer is into indexed_, which lives as long as the jobs; the parameter may be a
        // temporary.
        jobs_.push_back({g.code, 0, FT_UInt(g.index), &g});
    }
    // Puts shaped and ordinary glyphs into one ascending order, which the page's glyph list keeps.
    std::sort(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return a.code < b.code; });
    // All slots exist before rendering starts, so parallel parts write to separate elements and
    // nothing is reallocated under them.
    glyphs_.resize(jobs_.size());
}

// Defined here because the members' destructors need the complete nested types, which the header
// only declares.
FontRaster::~FontRaster() = default;

size_t FontRaster::GlyphCount() const { return jobs_.size(); }

// Only a call for the full range uses main_; a partial one pays for opening the faces anew. An end
// beyond the last glyph is cut off by the loop.
void FontRaster::Render(size_t from, size_t to) {
    // A part of its own opens the faces again: a FreeType face serves one thread at a time.
    const std::unique_ptr<Faces> own = from == 0 && to == jobs_.size() ? nullptr
                                                                        : std::make_unique<Faces>(sources_, size_, sdfSpread_);
    const std::vector<FT_Face>& faces = (own ? own : main_)->faces;
    const FT_Face first = faces.front();
    const std::string& firstName = sources_.front().name;
    for (size_t k = from; k < to && k < jobs_.size(); ++k) {
        const Job& job = jobs_[k];
        const FT_Face face = faces[job.face];
        const std::string what = firstName + ": glyph " + std::to_string(job.code);
        Check(FT_Load_Glyph(face, job.index, FT_LOAD_DEFAULT), what);
        Check(FT_Render_Glyph(face->glyph, antiAlias_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO), what + " does not render");
        // An empty image (a space) has no distance field to make.
        if (sdfSpread_ > 0 && face->glyph->bitmap.width > 0 && face->glyph->bitmap.rows > 0)
            Check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF), firstName + ": SDF of " + std::to_string(job.code));
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        const int lift = job.shaped ? job.shaped->yOffset : 0;
        Rendered& r = glyphs_[k];
        r.glyph.ch = uint16_t(job.code);
        // Measured from the first face's ascender, so glyphs of all faces share one baseline: an
        // ascender of 14 and a bearing of 10 give 4. A shaped y offset points up and so lowers the
        // value; a glyph that would rise above the line stays at 0.
        r.top = std::max(0, Ceil(first->size->metrics.ascender - slot->metrics.horiBearingY) - lift);
        r.rows = int(b.rows);
        // If either dimension is missing, both become 0, which is what packing and trimming test
        // for.
        r.glyph.w = b.rows ? ClampU16(b.width) : 0;
        r.glyph.h = b.width ? ClampU16(int64_t(r.top) + b.rows) : 0;
        r.glyph.shift = ClampI16(job.shaped ? job.shaped->advance : Ceil(slot->metrics.horiAdvance));
        r.glyph.offset = ClampI16(int64_t(Ceil(slot->metrics.horiBearingX)) + (job.shaped ? job.shaped->xOffset : 0));
        r.alpha.resize(size_t(r.glyph.w) * size_t(r.rows));
        for (int y = 0; y < r.rows && r.glyph.w; ++y)
            for (int x = 0; x < int(b.width); ++x) {
                // The pitch is the signed byte distance between rows and may exceed the width
                // through padding, so rows are found by it and stored without gaps.
                const uint8_t* row = b.buffer + ptrdiff_t(y) * b.pitch;
                // One-bit rows hold eight pixels a byte, highest bit first: x = 10 is bit 5 of
                // byte 1. The bitmap's own mode is asked, not antiAlias_, because a one-bit image
                // turned into a distance field has a byte per pixel.
                r.alpha[size_t(y) * b.width + size_t(x)] =
                    b.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[x];
            }
    }
}

RasterFont FontRaster::Finish() {
    // Kerning within one face; a shaped glyph's placement already holds the face's positioning.
    const std::vector<FT_Face>& faces = main_->faces;
    // Null for a shaped glyph, which takes it out of kerning on either side.
    auto faceOf = [&](size_t k) { return jobs_[k].shaped ? nullptr : faces[jobs_[k].face]; };
    // Compares every pair: i is the following glyph, which stores the amount, and j the preceding
    // one. Since j ascends, the list comes out sorted by preceding code.
    for (size_t i = 0; i < glyphs_.size(); ++i)
        for (size_t j = 0; j < glyphs_.size() && faceOf(i) && FT_HAS_KERNING(faceOf(i)); ++j) {
            const FT_Face face = faceOf(i);
            FT_Vector d{};
            // Kerning indices mean something within a single face only, so pairs across faces are
            // passed over, as are zero amounts.
            if (faceOf(j) == face &&
                FT_Get_Kerning(face, FT_Get_Char_Index(face, glyphs_[j].glyph.ch), FT_Get_Char_Index(face, glyphs_[i].glyph.ch),
                               FT_KERNING_DEFAULT, &d) == 0 && d.x != 0)
                glyphs_[i].glyph.kerning.emplace_back(glyphs_[j].glyph.ch, ClampI16(Ceil(d.x)));
        }
    // Must come before the glyphs are moved out: packing sets their positions and copies their
    // coverage.
    Pack(glyphs_, out_);
    for (Rendered& r : glyphs_) out_.glyphs.push_back(std::move(r.glyph));
    glyphs_.clear();
    return std::move(out_);
}

RasterFont Font_Rasterise(const std::vector<FaceSource>& sources, float size, const std::vector<uint32_t>& codes,
                          int antiAlias, int sdfSpread, bool keepMissing, const std::vector<IndexedGlyph>& indexed) {
    FontRaster raster(sources, size, codes, antiAlias, sdfSpread, keepMissing, indexed);
    // The full range, so the faces already open are used.
    raster.Render(0, raster.GlyphCount());
    return raster.Finish();
}

std::vector<uint32_t> Font_MissingCodes(const std::vector<FaceSource>& sources, const std::vector<uint32_t>& codes) {
    return Font_MissingCodes(Each(sources), codes);
}

std::vector<uint32_t> Font_MissingCodes(const std::vector<const FaceSource*>& sources, const std::vector<uint32_t>& codes) {
    FT_Library lib = nullptr;
    Check(FT_Init_FreeType(&lib), "FreeType does not start");
    // Ends the library on a throw as well as on return.
    const std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> libGuard(lib, FT_Done_FreeType);
    const std::vector<FT_Face> faces = OpenFaces(lib, sources);
    std::vector<uint32_t> missing;
    // Codes above 65535 count as missing even if a face has them, since the rasteriser drops them
    // too. The result keeps the input's order and duplicates.
    for (uint32_t code : codes)
        if (code > 0xFFFF || (code != ' ' && std::none_of(faces.begin(), faces.end(), [&](FT_Face f) { return FT_Get_Char_Index(f, code) != 0; })))
            missing.push_back(code);
    return missing;  // the faces go with the library
}

std::vector<uint8_t> Font_EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer this only reports the size needed; the second call writes. A row stride of
    // 0 means rows without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("the glyph page does not encode as PNG");
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("the glyph page does not encode as PNG");
    // The second call sets `size` to the bytes really written.
    png.resize(size);
    return png;
}

std::vector<uint8_t> Font_EncodePngQuickly(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> png;
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = write ? png_create_info_struct(write) : nullptr;
    // A libpng error in any call below jumps back here with a nonzero result, so cleanup and the
    // throw are in one place. `png` is declared before this point, so the jump does not skip its
    // destructor.
    if (!write || !info || setjmp(png_jmpbuf(write))) {
        png_destroy_write_struct(&write, info ? &info : nullptr);
        throw std::runtime_error("the glyph page does not encode as PNG");
    }
    // Output is appended to `png` as libpng produces it; memory needs no flush function.
    png_set_write_fn(
        write, &png,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    png_set_compression_level(write, 1);
    png_set_IHDR(write, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write, info);
    for (int y = 0; y < height; ++y) png_write_row(write, &rgba[size_t(y) * size_t(width) * 4]);
    png_write_end(write, nullptr);
    png_destroy_write_struct(&write, &info);
    return png;
}
