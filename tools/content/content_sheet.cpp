/*
 * Reads sprites back out of a built data file, either to draw them on labelled overview sheets or
 * to hand their frames over as pixels. Both uses first collect the sprite records and decode the
 * texture pages into cairo surfaces, keyed by page index. Each frame is then found through its
 * texture-page entry, which says which part of which page to take and where it lies on the
 * sprite's canvas. Layout and drawing are separate passes that must compute the same cell sizes. A
 * frame whose entry or page is absent is left blank and does not stop the run.
 */
#include "tools/content/content_sheet.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/gamedata_textures.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
// In pixels: the largest side a frame is drawn at is kCell, and kLabel is the strip above a
// sprite's frames that holds its text.
constexpr int kSheetWidth = 1600, kCell = 120, kGap = 6, kLabel = 18;

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

struct SheetSprite {
    // The position in the file's sprite list, empty slots counted, so it matches the numbers that
    // texture groups use.
    int index = 0;
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> frames;  // texture-page entry offsets (0: no entry)
};

std::vector<SheetSprite> readSprites(const GameDataFile& file) {
    const GameDataChunk* chunk = file.Find(GameData_Tag("SPRT"));
    if (!chunk) throw ManifestError("sheet: the data file has no sprites");
    const std::vector<uint32_t> offsets = GameDataChunkReader(file, *chunk).CountedList(0, "sprite");
    std::vector<SheetSprite> out;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const uint32_t at = offsets[i];
        // An empty slot is skipped, but `i` has still counted it.
        if (at == 0) continue;
        file.Require(at, 60, "sprite record");
        SheetSprite s{int(i), file.String(file.U32(at)) ? file.String(file.U32(at)) : "", file.I32(at + 4), file.I32(at + 8), {}};
        uint64_t frames = 0;
        // The word at 56 selects the layout. Any value other than 0 and -1 is itself the frame
        // count; 0 puts the count in the next word, at 60; -1 marks a longer record with a version
        // and a type before the frames.
        if (const int32_t word = file.I32(at + 56); word != -1) {
            frames = word != 0 ? at + 56 : at + 60;
        } else {
            file.Require(at + 60, 16, "sprite record");
            if (file.I32(at + 64) != 0) continue;  // not a bitmap sprite
            const int32_t version = file.I32(at + 60);
            // Later versions have more words ahead of the frame count: it is at 76 for version 1,
            // 80 for version 2 and 84 from version 3 on.
            frames = at + 76 + (version >= 2 ? 4 : 0) + (version >= 3 ? 4 : 0);
        }
        const uint32_t count = file.U32(frames);
        // Checks the whole list against the file before the loop, so a corrupt count fails here
        // and does not drive the reads.
        file.RequireArray(frames + 4, count, 4, "sprite frame list");
        for (uint32_t f = 0; f < count; ++f) s.frames.push_back(file.U32(frames + 4 + 4ull * f));
        out.push_back(std::move(s));
    }
    return out;
}

// A page image as a premultiplied cairo surface.
Surface decodePage(const std::string& bytes, const std::string& what) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw ManifestError("sheet: " + what + ": not a PNG image");
    image.format = PNG_FORMAT_BGRA;  // cairo's ARGB32 words on a little-endian machine
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(image.width), int(image.height)));
    // cairo wants a flush before its pixels are changed directly and a mark_dirty afterwards.
    cairo_surface_flush(surface.get());
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        throw ManifestError("sheet: " + what + ": " + image.message);
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // cairo may pad its rows, so the target steps by stride while the decoded source is tightly
    // packed.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * image.width + x) * 4];
            uint8_t* q = data + size_t(y) * size_t(stride) + x * 4;
            // Premultiplies with rounding: 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
            // Alpha 0 clears the colour.
            for (int c = 0; c < 3; ++c) q[c] = uint8_t((p[c] * p[3] + 127) / 255);
            q[3] = p[3];
        }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Every texture page by index, embedded or read from its dynamic group's folder beside the data file.
std::map<int, Surface> readPages(const GameDataFile& file, const fs::path& data) {
    std::map<int, Surface> pages;
    const GameDataChunk* txtr = file.Find(GameData_Tag("TXTR"));
    if (!txtr) return pages;
    const auto textures = GameData_ReadTextures(file, *txtr);
    // Points into `groups`, which therefore has to stay alive and unchanged until the loop over
    // the textures ends. If two groups list the same page, the later one counts.
    std::map<int, const TextureGroupRecord*> groupOf;
    std::optional<std::vector<std::optional<TextureGroupRecord>>> groups;
    if (const GameDataChunk* tgin = file.Find(GameData_Tag("TGIN"))) groups = GameData_ReadTextureGroups(file, *tgin);
    if (groups)
        for (const auto& g : *groups)
            if (g)
                for (int32_t t : g->textures) groupOf[t] = &*g;
    for (size_t t = 0; t < textures.size(); ++t) {
        if (!textures[t]) continue;
        const TextureRecord& r = *textures[t];
        std::string bytes, what = "page " + std::to_string(t);
        // A non-zero offset means that the image bytes are in the data file itself; otherwise they
        // come from a file of the page's group.
        if (r.dataOffset != 0) {
            bytes.assign(reinterpret_cast<const char*>(file.Data() + r.dataOffset), r.length);
        } else {
            const auto g = groupOf.find(int(t));
            // Without a group there is no path to build, so the page is left out of the map and
            // the drawing code skips its frames.
            if (g == groupOf.end()) continue;
            // A group named ui with file number 0 and extension .png gives ui_0.png; no dot is
            // added here, so the extension has to bring its own.
            const fs::path page = data.parent_path() / (g->second->directory ? g->second->directory : "") /
                                  (std::string(g->second->name) + "_" + std::to_string(r.fileNumber) +
                                   (g->second->extension ? g->second->extension : ""));
            std::ifstream in(page, std::ios::binary);
            if (!in) throw ManifestError("sheet: cannot read " + page.string());
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            what = page.string();
        }
        pages[int(t)] = decodePage(bytes, what);
    }
    return pages;
}

struct Cell {
    double scale;
    int w, h;
};
Cell cellOf(const SheetSprite& s) {
    // Shrinks to fit the cell but never enlarges. A 240 x 60 sprite gets min(1, 0.5, 2) = 0.5 and
    // so a cell of 120 x 30. The inner max avoids dividing by a zero size.
    const double scale = std::min({1.0, double(kCell) / std::max(s.width, 1), double(kCell) / std::max(s.height, 1)});
    return {scale, std::max(1, int(s.width * scale + 0.5)), std::max(1, int(s.height * scale + 0.5))};
}

// Where each sprite's block goes: its label above, its frames in rows of at most the sheet's width.
struct Block {
    int x, y, w, h;
};
// Fills shelves from left to right; a shelf is as tall as its tallest block. The blocks come back
// in sprite order, one for each sprite, which writeSheet relies on when it indexes them.
std::vector<Block> layout(const std::vector<SheetSprite>& sprites, int* height) {
    std::vector<Block> blocks;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const SheetSprite& s : sprites) {
        const Cell c = cellOf(s);
        // With cells 120 wide this is 1588 / 126 = 12 to a row, so 20 frames take two rows.
        const int perRow = std::max(1, (kSheetWidth - 2 * kGap) / (c.w + kGap));
        // A sprite without frames still gets the room of one, below its label.
        const int frames = std::max<int>(1, int(s.frames.size()));
        const int cols = std::min(perRow, frames), rows = (frames + perRow - 1) / perRow;
        // At least 200 wide, to give the label room when the frames are narrow.
        Block b{0, 0, std::max(cols * (c.w + kGap), 200), kLabel + rows * (c.h + kGap)};
        // `y` must move on before rowHeight is reset. The frames of a full row span at most 1588,
        // which from x = 6 ends at 1594, so such a block fits on a fresh shelf.
        if (x + b.w > kSheetWidth - kGap) x = kGap, y += rowHeight + kGap, rowHeight = 0;
        b.x = x, b.y = y;
        x += b.w + kGap;
        rowHeight = std::max(rowHeight, b.h);
        blocks.push_back(b);
    }
    *height = y + rowHeight + kGap;
    return blocks;
}
}  // namespace

namespace {
void writeSheet(const GameDataFile& file, const std::vector<SheetSprite>& sprites, const std::map<int, Surface>& pages,
                const fs::path& png) {
    int height = 0;
    const std::vector<Block> blocks = layout(sprites, &height);
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, height));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SheetSprite& s = sprites[i];
        const Block& b = blocks[i];
        const Cell c = cellOf(s);
        const std::string label = std::to_string(s.index) + " " + s.name + "  " + std::to_string(s.width) + "x" +
                                  std::to_string(s.height) + (s.frames.size() > 1 ? " x" + std::to_string(s.frames.size()) : "");
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, b.x, b.y + kLabel - 5);
        cairo_show_text(cr, label.c_str());
        // The same formula as in layout; if the two differ, frames run out of the block reserved
        // for them.
        const int perRow = std::max(1, (kSheetWidth - 2 * kGap) / (c.w + kGap));
        for (size_t f = 0; f < s.frames.size(); ++f) {
            // Column and row by integer division: with 12 to a row, frame 13 is in column 1 of row
            // 1.
            const double fx = b.x + double(f % perRow) * (c.w + kGap), fy = b.y + kLabel + double(f / perRow) * (c.h + kGap);
            cairo_set_source_rgb(cr, 0.86, 0.88, 0.9);  // the cell shows where a frame is transparent
            cairo_rectangle(cr, fx, fy, c.w, c.h);
            cairo_fill(cr);
            if (s.frames[f] == 0) continue;
            const TpeRecord e = GameData_ReadTpeAt(file, s.frames[f]);
            const auto page = pages.find(e.texture);
            if (page == pages.end()) continue;
            // A cairo clip can only shrink, so each frame's clips and scale are undone by the
            // matching restore.
            cairo_save(cr);
            cairo_rectangle(cr, fx, fy, c.w, c.h);
            cairo_clip(cr);
            // From here on the units are sprite pixels, with the origin at the canvas corner.
            cairo_translate(cr, fx, fy);
            cairo_scale(cr, c.scale, c.scale);
            // Limits drawing to this entry's box, since the rest of the page holds other frames.
            cairo_rectangle(cr, e.xOffset, e.yOffset, e.w, e.h);
            cairo_clip(cr);
            // Shifts the page so that its pixel (e.x, e.y) falls on the entry's offset: with e.x =
            // 500 and xOffset = 3 the page starts at -497, and its column 500 is drawn at 3.
            cairo_set_source_surface(cr, page->second.get(), e.xOffset - e.x, e.yOffset - e.y);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet.get(), png.c_str()) != CAIRO_STATUS_SUCCESS)
        throw ManifestError("sheet: cannot write " + png.string());
}

// The texture groups by name with the indices of their sprites.
std::vector<std::pair<std::string, std::vector<int32_t>>> readGroups(const GameDataFile& file) {
    std::vector<std::pair<std::string, std::vector<int32_t>>> out;
    // A file without groups gives an empty list, and ContentSheet_Write then makes the main sheet
    // alone. Groups without a name are passed over, as the name goes into the sheet's file name.
    if (const GameDataChunk* tgin = file.Find(GameData_Tag("TGIN")))
        if (const auto groups = GameData_ReadTextureGroups(file, *tgin))
            for (const auto& g : *groups)
                if (g && g->name) out.emplace_back(g->name, g->sprites);
    return out;
}
}  // namespace

std::vector<fs::path> ContentSheet_Write(const fs::path& data, const fs::path& png) {
    const GameDataFile file = GameDataFile::Load(data);
    const std::vector<SheetSprite> sprites = readSprites(file);
    const std::map<int, Surface> pages = readPages(file, data);
    // A bare file name has an empty parent path, which create_directories does not accept.
    if (!png.parent_path().empty()) fs::create_directories(png.parent_path());
    writeSheet(file, sprites, pages, png);
    std::vector<fs::path> written{png};
    // One sheet per texture group beside it, so that a group's pictures are reviewed together.
    for (const auto& [name, members] : readGroups(file)) {
        // Matched by index and kept in file order; a sprite listed by several groups appears on
        // the sheet of each.
        std::vector<SheetSprite> mine;
        for (const SheetSprite& sp : sprites)
            if (std::find(members.begin(), members.end(), sp.index) != members.end()) mine.push_back(sp);
        if (mine.empty()) continue;
        // For sheet.png and a group named ui this gives sheet_ui.png in the same folder.
        const fs::path groupSheet = png.parent_path() / (png.stem().string() + "_" + name + png.extension().string());
        writeSheet(file, mine, pages, groupSheet);
        written.push_back(groupSheet);
    }
    return written;
}

namespace {
// A frame of sprite `s` as straight RGBA at the sprite's size (transparent where the page has none).
SheetFrame readFrame(const GameDataFile& file, const std::map<int, Surface>& pages, const SheetSprite& s, uint32_t at) {
    // The pixel bytes start at zero, so the early returns below hand back a fully transparent
    // frame of the right size.
    SheetFrame frame{s.width, s.height, std::vector<uint8_t>(size_t(s.width) * size_t(s.height) * 4)};
    if (at == 0) return frame;
    const TpeRecord e = GameData_ReadTpeAt(file, at);
    const auto page = pages.find(e.texture);
    if (page == pages.end()) return frame;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height));
    cairo_t* cr = cairo_create(surface.get());
    cairo_rectangle(cr, e.xOffset, e.yOffset, e.w, e.h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, page->second.get(), e.xOffset - e.x, e.yOffset - e.y);
    // SOURCE copies the page's pixels, alpha included, in place of blending them; the clip keeps
    // the copy to the entry's box and leaves the rest transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing has to be finished before the pixels are read directly.
    cairo_surface_flush(surface.get());
    const unsigned char* px = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t argb = *reinterpret_cast<const uint32_t*>(px + y * stride + x * 4);
            const uint32_t a = argb >> 24;
            uint8_t* q = &frame.rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = (argb >> (16 - 8 * c)) & 255;
                // Divides the alpha out again, rounded. Pages are held in 8 bits premultiplied, so
                // faint pixels lose a little: 200 at alpha 100 is stored as 78 and comes back as
                // (19890 + 50) / 100 = 199.
                q[c] = uint8_t(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
            }
            q[3] = uint8_t(a);
        }
    return frame;
}
}  // namespace

void ContentSheet_ForEachSprite(const fs::path& data,
                                const std::function<void(const std::string&, const std::vector<SheetFrame>&)>& visit) {
    const GameDataFile file = GameDataFile::Load(data);
    const std::map<int, Surface> pages = readPages(file, data);
    // Visits in file order and builds one sprite's frames at a time. The vector lasts only for the
    // call, so a visitor that wants to keep the pixels has to copy them.
    for (const SheetSprite& s : readSprites(file)) {
        std::vector<SheetFrame> frames;
        for (uint32_t at : s.frames) frames.push_back(readFrame(file, pages, s, at));
        visit(s.name, frames);
    }
}

std::map<std::string, std::vector<SheetFrame>> ContentSheet_ReadFrames(const fs::path& data,
                                                                       const std::vector<std::string>& names) {
    const GameDataFile file = GameDataFile::Load(data);
    const std::map<int, Surface> pages = readPages(file, data);
    std::map<std::string, std::vector<SheetFrame>> out;
    for (const SheetSprite& s : readSprites(file)) {
        // A requested name that no sprite has is simply absent from the result, so callers have to
        // check for it.
        if (std::find(names.begin(), names.end(), s.name) == names.end()) continue;
        // Sprites that share a name add their frames to the same list, in file order.
        std::vector<SheetFrame>& frames = out[s.name];
        for (uint32_t at : s.frames) frames.push_back(readFrame(file, pages, s, at));
    }
    return out;
}
