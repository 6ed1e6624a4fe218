/*
 * Turns the manifest's sprites into the records of the SPRT chunk. All texture pages are decoded
 * first; then the sprites are read in list order, each giving a record and, for frames taken from
 * pages, a function that works out the box and masks. Those functions run on the workers once
 * every sprite has been read, and the chunk is written after them. They hold plain pointers into
 * the decoded pages, so the Pages object must outlive that step.
 */
#include "tools/gamedata/manifest_sprites.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/image/png_reader.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest_json.h"
#include "tools/gamedata/manifest_vector.h"
#include "tools/gamedata/sequence_writers.h"
#include "tools/gamedata/skeleton_texts.h"
#include "tools/gamedata/sprite_writers.h"

namespace {

// Four bytes per pixel, row after row without padding. A page that failed stays 0 x 0, and Get
// throws rather than hand it out.
struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A frame's rectangle on its page and where the cropped part starts in the frame.
struct Entry {
    // The all-zero default also stands for a frame without a texture-page entry.
    int x = 0, y = 0, w = 0, h = 0, xOffset = 0, yOffset = 0, originalWidth = 0, originalHeight = 0, page = 0;
};

Entry ReadEntry(const ManifestNode& n) {
    Entry e;
    e.x = int(n["x"].Int(0)), e.y = int(n["y"].Int(0)), e.w = int(n["w"].Int(0)), e.h = int(n["h"].Int(0));
    e.xOffset = int(n["x_offset"].Int(0)), e.yOffset = int(n["y_offset"].Int(0));
    // The full frame size falls back on the crop size and then on the rectangle itself, so an
    // entry with only "w" 32 counts as an uncropped frame 32 wide.
    e.originalWidth = int(n["original_width"].Int(n["crop_width"].Int(e.w)));
    e.originalHeight = int(n["original_height"].Int(n["crop_height"].Int(e.h)));
    e.page = int(n["texture"].Int(0));
    return e;
}

// Every page is decoded up front on the workers; a page that cannot be read or decoded is refused
// when a frame first asks for it, as a page decoded on first use would be.
class Pages {
public:
    Pages(const ManifestNode& root, const std::filesystem::path& base) : list_(root["texture_pages"]) {
        std::vector<ManifestNode> files;
        for (size_t i = 0; i < list_.Length(); ++i) files.push_back(list_.At(i)["file"]);
        pages_.resize(files.size());
        failed_.resize(files.size());
        std::vector<std::string> names;
        // `names` must stay in step with `files`. On a failure the empty name is pushed first,
        // which makes `names.size() - 1` the index of the file that failed.
        for (const ManifestNode& file : files) try {
                names.push_back(file.Text(""));
            } catch (...) {
                names.emplace_back();
                failed_[names.size() - 1] = std::current_exception();
            }
        // No lock is needed: both vectors already have their final size, and each worker writes
        // only to element i.
        BuildWorkers_ForEach(files.size(), [&](size_t i) {
            if (failed_[i]) return;
            try {
                const std::vector<uint8_t> png = files[i].ReadFile(base / names[i]);
                PNGReader reader(png.data(), png.size());
                if (!ReadPNG(reader)) files[i].Fail("not a PNG image");
                Page& p = pages_[i];
                p.width = reader.width, p.height = reader.height;
                // The pixels are copied because the reader goes away at the end of this block.
                p.rgba.assign(reader.pixels, reader.pixels + size_t(reader.width) * size_t(reader.height) * 4);
            } catch (...) {
                failed_[i] = std::current_exception();
            }
        });
    }
    // `where` is the node blamed for an index out of range. A stored failure is thrown again as it
    // was recorded, each time the page is asked for. The reference stays valid as long as this
    // object, since the pages do not change after construction.
    const Page& Get(int index, const ManifestNode& where) const {
        if (index < 0 || size_t(index) >= list_.Length()) where.Fail("no texture page " + std::to_string(index));
        if (failed_[size_t(index)]) std::rethrow_exception(failed_[size_t(index)]);
        return pages_[size_t(index)];
    }

private:
    ManifestNode list_;
    std::vector<Page> pages_;
    std::vector<std::exception_ptr> failed_;
};

// The alpha of pixel (x, y) of a frame: the entry's rectangle drawn at its offset, transparent elsewhere.
uint8_t FrameAlpha(const Entry& e, const Page& p, int x, int y) {
    // (u, v) is the position inside the cropped rectangle. With an offset of 4 and a width of 10,
    // x = 3 gives -1 and x = 14 gives 10, both outside, while x = 4 is the first column.
    const int u = x - e.xOffset, v = y - e.yOffset;
    if (u < 0 || v < 0 || u >= e.w || v >= e.h) return 0;
    const int px = e.x + u, py = e.y + v;
    // A rectangle that runs over the page's edge reads as transparent there, which also keeps the
    // index below within the pixels.
    if (px < 0 || py < 0 || px >= p.width || py >= p.height) return 0;
    // Alpha is the fourth byte of a pixel: on a page 100 wide, pixel (5, 2) has it at (2 * 100 +
    // 5) * 4 + 3 = 823.
    return p.rgba[(size_t(py) * size_t(p.width) + size_t(px)) * 4 + 3];
}

// A vector sprite: size and box default to the timeline's bounds, precise collision to having masks.
void ReadVectorSprite(const ManifestNode& n, const std::filesystem::path& base, SpriteWrite& s) {
    s.vector = GameData_ReadVector(n["vector"], base);
    const VectorWrite& v = *s.vector;
    // The bounds come as left, right, top, bottom, unlike the order of a manifest box. The
    // division drops the fraction toward zero: 199 gives 9 and -30 gives -1.
    const int32_t left = v.bounds[0] / 20, right = v.bounds[1] / 20, top = v.bounds[2] / 20, bottom = v.bounds[3] / 20;
    const bool masks = !v.masks.empty();
    // Without masks the size is the right and bottom bound, not the distance between the bounds,
    // so a shape from 10 to 50 is 50 wide.
    s.width = int32_t(n["width"].Int(masks ? v.width : right));
    s.height = int32_t(n["height"].Int(masks ? v.height : bottom));
    s.collisionKind = int32_t(n["collision_kind"].Int(masks ? 1 : 0));
    s.bboxLeft = left, s.bboxTop = top, s.bboxRight = right, s.bboxBottom = bottom;
    // A given box replaces all four sides; it cannot change just one.
    if (const ManifestNode b = n["bbox"]; b.Present()) {
        if (b.Length() != 4) b.Fail("a box is [left, top, right, bottom]");
        s.bboxLeft = int32_t(b.At(0).Int(0)), s.bboxTop = int32_t(b.At(1).Int(0));
        s.bboxRight = int32_t(b.At(2).Int(0)), s.bboxBottom = int32_t(b.At(3).Int(0));
    }
}

// A sprite's record, and the work on its frames' pixels (its box and masks) left for the workers.
struct ReadSpriteResult {
    SpriteWrite sprite;
    // Empty when there are no page pixels to look at. The sprite is passed in as an argument
    // because the record is moved after this function is made.
    std::function<void(SpriteWrite&)> pixels;
};

// The fields common to all sprites come first, then the path splits: "vector" is tried before
// "skeleton", and both return early. The box mode's effect and the nine-slice are therefore
// handled only for sprites with page frames.
ReadSpriteResult ReadSprite(const ManifestNode& n, const ManifestNode& tpes, const Pages& pages,
                            const std::filesystem::path& base) {
    n.CheckKeys({"name", "frames", "width", "height", "origin", "transparent", "smooth", "preload", "bbox_mode",
                 "bbox", "collision_kind", "playback_speed", "playback_speed_type", "nine_slice", "vector",
                 "sequence", "skeleton"});
    SpriteWrite s;
    s.name = n["name"].Text(nullptr);
    if (!s.name) n["name"].Fail("a sprite needs a name");
    std::vector<Entry> entries;
    for (size_t i = 0; i < n["frames"].Length(); ++i) {
        const int32_t tpe = int32_t(n["frames"].At(i).Int(-1));
        // Negative ids pass and mean a frame without an entry. The signed comparison matters:
        // against an unsigned length, -1 would look huge and be refused.
        if (tpe >= int64_t(tpes.Length())) n["frames"].At(i).Fail("no texture-page entry " + std::to_string(tpe));
        s.frames.push_back(tpe);
        // `entries` runs parallel to `s.frames`, one element per frame, and the pixel work relies
        // on that.
        entries.push_back(tpe < 0 ? Entry{} : ReadEntry(tpes.At(size_t(tpe))));
    }
    const Entry first = entries.empty() ? Entry{} : entries[0];
    // The first frame sets the default size. The minimum of 1 lets a sprite without frames, or
    // with an empty first frame, pass the check below.
    s.width = int32_t(n["width"].Int(std::max(first.originalWidth, 1)));
    s.height = int32_t(n["height"].Int(std::max(first.originalHeight, 1)));
    if (s.width < 1 || s.height < 1) n["width"].Fail("a sprite is at least 1 x 1");
    if (const ManifestNode o = n["origin"]; o.Present()) {
        if (o.Length() != 2) o.Fail("must be [x, y]");
        s.xOrigin = int32_t(o.At(0).Int(0)), s.yOrigin = int32_t(o.At(1).Int(0));
    }
    s.transparent = n["transparent"].Bool(true);
    s.smooth = n["smooth"].Bool(false);
    s.preload = n["preload"].Bool(true);
    const std::map<std::string, int32_t> modes{{"automatic", 0}, {"full_image", 1}, {"manual", 2}};
    s.bboxMode = int32_t(n["bbox_mode"].IntOrName(0, modes, "box mode"));
    s.collisionKind = int32_t(n["collision_kind"].Int(1));
    s.playbackSpeed = float(n["playback_speed"].Number(30));
    s.playbackSpeedType = int32_t(n["playback_speed_type"].Int(0));
    // The node is captured by value because the callback outlives this scope.
    if (const ManifestNode sequence = n["sequence"]; sequence.Present())
        s.sequence = [sequence](ChunkBuilder& out) { GameData_WriteSequenceRecord(out, sequence); };

    // The reader sets size, collision kind and box anew, overriding the defaults chosen above for
    // page frames.
    if (n["vector"].Present()) {
        ReadVectorSprite(n, base, s);
        return {std::move(s), nullptr};
    }
    if (const ManifestNode k = n["skeleton"]; k.Present()) {
        // The skeleton and atlas texts from files; the frames are the atlas pages, sized as their entries.
        k.CheckKeys({"json", "atlas"});
        SpriteWrite::Skeleton w;
        for (auto [key, text] : {std::pair{"json", &w.json}, std::pair{"atlas", &w.atlas}}) {
            const ManifestNode file = k[key];
            if (!file.Present()) k.Fail(std::string("a skeleton needs its ") + key + " file");
            const std::vector<uint8_t> bytes = file.ReadFile(base / file.Text(""));
            text->assign(bytes.begin(), bytes.end());
        }
        // Written as they stand, so they must be what the runner reads: the editor's 4.0 export.
        if (std::string error; !GameData_CheckSkeletonTexts(w.json, w.atlas, &error)) k.Fail("skeleton: " + error);
        // These are the sizes of the rectangles on the page, not the full frame sizes.
        for (const Entry& e : entries) w.pageSizes.emplace_back(e.w, e.h);
        s.skeleton = std::move(w);
        // The default here is 0, not the 1 set earlier, as this path builds no masks.
        s.collisionKind = int32_t(n["collision_kind"].Int(0));
        return {std::move(s), nullptr};
    }

    // Frame pixels, from the pages (frames without an entry are transparent).
    std::vector<const Page*> framePages;
    // A page that failed to decode is reported here, on the calling thread and in frame order.
    // Null marks a frame without an entry.
    for (size_t i = 0; i < entries.size(); ++i)
        framePages.push_back(s.frames[i] < 0 ? nullptr : &pages.Get(entries[i].page, n["frames"].At(i)));

    // Right and bottom are inclusive, so a sprite 64 wide gets 63. Any mode other than 1 and 2
    // leaves its box to the pixel work.
    if (s.bboxMode == 1) {
        s.bboxRight = s.width - 1, s.bboxBottom = s.height - 1;
    } else if (s.bboxMode == 2) {
        const ManifestNode b = n["bbox"];
        if (b.Length() != 4) b.Fail("a manual box is [left, top, right, bottom]");
        s.bboxLeft = int32_t(b.At(0).Int(0)), s.bboxTop = int32_t(b.At(1).Int(0));
        s.bboxRight = int32_t(b.At(2).Int(0)), s.bboxBottom = int32_t(b.At(3).Int(0));
        // Equal sides are allowed, because [5, 5, 5, 5] covers one pixel.
        if (s.bboxRight < s.bboxLeft || s.bboxBottom < s.bboxTop) b.Fail("right and bottom must not lie before left and top");
    }
    ReadSpriteResult out;
    // The vectors are copied in since this runs after ReadSprite has returned. The parameter `s`
    // hides the outer one, which has been moved away by then. The box must be settled before the
    // masks, which are sized and placed by it.
    out.pixels = [entries, framePages](SpriteWrite& s) {
        auto alpha = [&](size_t f, int x, int y) { return framePages[f] ? FrameAlpha(entries[f], *framePages[f], x, y) : 0; };
        if (s.bboxMode != 1 && s.bboxMode != 2) {
            // The union of the frames' opaque pixels; (0, 0, 0, 0) when no frame has one.
            int left = s.width, top = s.height, right = -1, bottom = -1;
            // The limits start inside out, so the first opaque pixel sets all four, and `right`
            // stays -1 when there is none. Any alpha above 0 counts as opaque.
            for (size_t f = 0; f < entries.size(); ++f)
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        if (alpha(f, x, y)) left = std::min(left, x), top = std::min(top, y),
                                            right = std::max(right, x), bottom = std::max(bottom, y);
            if (right >= 0) s.bboxLeft = left, s.bboxTop = top, s.bboxRight = right, s.bboxBottom = bottom;
        }
        if (s.collisionKind == 1) {
            const int stride = GameData_SpriteMaskStride(s.bboxLeft, s.bboxRight);
            const int rows = GameData_SpriteMaskRows(s.bboxTop, s.bboxBottom);
            // A frame without an entry still gets its mask, with no bit set, so masks and frames
            // keep the same indices.
            for (size_t f = 0; f < entries.size(); ++f) {
                std::vector<uint8_t> mask(size_t(stride) * size_t(rows));
                // Bits count from the box's corner, leftmost pixel in the highest bit. Column 10
                // goes to byte 10 >> 3 = 1 of its row with 0x80 >> 2 = 0x20.
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c <= s.bboxRight - s.bboxLeft; ++c)
                        if (alpha(f, s.bboxLeft + c, s.bboxTop + r))
                            mask[size_t(r) * size_t(stride) + size_t(c >> 3)] |= uint8_t(0x80 >> (c & 7));
                s.masks.push_back(std::move(mask));
            }
        }
    };
    if (const ManifestNode ns = n["nine_slice"]; ns.Present()) {
        ns.CheckKeys({"left", "top", "right", "bottom", "enabled", "tile_modes"});
        NineSliceWrite w;
        w.left = int32_t(ns["left"].Int(0)), w.top = int32_t(ns["top"].Int(0));
        w.right = int32_t(ns["right"].Int(0)), w.bottom = int32_t(ns["bottom"].Int(0));
        w.enabled = ns["enabled"].Bool(true);
        // Either all five modes are given or the member is left out and the defaults stay; this
        // also bounds the index in the loop.
        if (ns["tile_modes"].Present() && ns["tile_modes"].Length() != 5) ns["tile_modes"].Fail("five tile modes");
        for (size_t k = 0; k < ns["tile_modes"].Length(); ++k) w.tileModes[k] = int32_t(ns["tile_modes"].At(k).Int(0));
        s.nineSlice = w;
    }
    out.sprite = std::move(s);
    return out;
}

}  // namespace

void GameData_BuildSpriteChunk(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w,
                               size_t tpagEntries) {
    const ManifestNode list = root["sprites"];
    if (!list.Present()) return;
    const Pages pages(root, base);
    // A null item leaves both its record and its function empty, and later sprites keep their
    // indices.
    std::vector<std::optional<SpriteWrite>> sprites(list.Length());
    std::vector<std::function<void(SpriteWrite&)>> pixels(list.Length());
    for (size_t i = 0; i < list.Length(); ++i)
        if (!list.At(i).IsNull()) {
            // Reading stays on this thread and in order, so the first sprite refused is the first
            // bad one in the list.
            ReadSpriteResult read = ReadSprite(list.At(i), root["tpes"], pages, base);
            sprites[i] = std::move(read.sprite);
            pixels[i] = std::move(read.pixels);
        }
    BuildWorkers_ForEach(sprites.size(), [&](size_t i) {
        // A function is stored only together with its sprite, so the optional has a value here.
        // Each call changes only its own sprite and reads the shared pages.
        if (pixels[i]) pixels[i](*sprites[i]);
    });
    GameData_WriteSprites(w.Add(GameData_Tag("SPRT")), sprites, tpagEntries);
}
