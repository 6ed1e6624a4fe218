#include "platform/skeleton/atlas_reader.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {
namespace atlas_text {

// Page sizes and region rectangles beyond this are no image a GPU takes; they only overflow sums.
constexpr long kMaxPixels = 1 << 20;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool Lower(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool OneOf(std::string_view value, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (Lower(value, n)) return true;
    return false;
}

struct Entry {
    std::string key;  // before the colon, trimmed
    std::vector<std::string_view> values;  // up to 4, trimmed
};

// The region being read: its fields land in the region when its block ends.
struct PendingRegion {
    spAtlasRegion* region = nullptr;  // null between regions
    // Kept wide and unchecked until the block ends, as "bounds" or the older "xy" and "size" may
    // come in any order and are checked together against the original size.
    long x = 0, y = 0, w = 0, h = 0;
    long left = 0, bottom = 0, origW = 0, origH = 0;  // the stripped edges and the original size
    bool hasOrig = false, hasXY = false, hasSize = false;  // which entries the block had
    int line = 0;  // the name line, for the error of a fault found at the end
};

struct Reader {
    spAtlas* atlas = nullptr;                   // being built; disposed on a fault
    std::string dir;                            // joined to page names for the callback's path
    spAtlasPageCreateTexture create = nullptr;  // the page callback installed when reading began
    spAtlasPage* page = nullptr;                // the page regions are added to
    bool pageOpen = false;      // a blank line closes the page: the next name line starts a new one
    bool textureMade = false;   // the page callback ran: region entries follow
    PendingRegion region;
    int lineNumber = 0;  // 1-based, for errors
    std::string error;

    bool Fail(const std::string& what) {
        error = "atlas line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }
    std::string Where(const Entry& e) const {
        return (region.region ? "region '" + region.region->name + "'" : "page '" + page->name + "'") + ": '" +
               e.key + "'";
    }

    bool Integer(const Entry& e, size_t i, long low, long* out) {
        const std::string word(e.values[i]);
        char* end = nullptr;
        errno = 0;
        const long v = word.empty() ? 0 : std::strtol(word.c_str(), &end, 10);
        if (word.empty() || errno != 0 || *end != '\0' || v < low || v > kMaxPixels)
            return Fail(Where(e) + " value " + std::to_string(i + 1) + " is not a whole number from " +
                        std::to_string(low) + " to " + std::to_string(kMaxPixels));
        *out = v;
        return true;
    }
    bool Count(const Entry& e, size_t n) {
        return e.values.size() == n ? true
                                    : Fail(Where(e) + " needs " + std::to_string(n) + " value" + (n > 1 ? "s" : ""));
    }
    bool Integers(const Entry& e, long low, std::initializer_list<long*> outs) {
        if (!Count(e, outs.size())) return false;
        size_t i = 0;
        for (long* out : outs)
            if (!Integer(e, i++, low, out)) return false;
        return true;
    }

    // The page's entries are all read: the engine makes its texture (and may size it from the image).
    void MakeTexture() {
        if (!page || textureMade) return;
        textureMade = true;
        const int w = page->width, h = page->height;
        if (!create) return;
        std::string path = dir;
        if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
        path += page->name;
        create(page, path.c_str());
        // A callback that could not size the page leaves the text's size.
        if (page->width <= 0 || page->height <= 0) page->width = w, page->height = h;
    }

    // A text that fails inside a page's entries leaves a page the engine never saw: it is unlinked so
    // the dispose callback meets only pages the create callback met.
    void DropUntexturedPage() {
        if (!page || textureMade) return;
        spAtlasPage** at = &atlas->pages;
        spAtlasPage* before = nullptr;
        while (*at != page) before = *at, at = &(*at)->next;
        *at = nullptr;
        atlas->lastPage = before;
        delete page;
        page = nullptr;
    }

    bool PageEntry(const Entry& e) {
        if (e.key == "size") {
            long w = 0, h = 0;
            if (!Integers(e, 0, {&w, &h})) return false;
            page->width = static_cast<int>(w), page->height = static_cast<int>(h);
        } else if (e.key == "format") {
            if (!Count(e, 1)) return false;
            if (!OneOf(e.values[0], {"Alpha", "Intensity", "LuminanceAlpha", "RGB565", "RGBA4444", "RGB888", "RGBA8888"}))
                return Fail(Where(e) + " is not a known format");
            page->format = std::string(e.values[0]);
        } else if (e.key == "filter") {
            if (!Count(e, 2)) return false;
            for (std::string_view f : e.values)
                if (!OneOf(f, {"Nearest", "Linear", "MipMap", "MipMapNearestNearest", "MipMapLinearNearest",
                               "MipMapNearestLinear", "MipMapLinearLinear"}))
                    return Fail(Where(e) + " names an unknown filter '" + std::string(f) + "'");
            page->minFilter = std::string(e.values[0]), page->magFilter = std::string(e.values[1]);
        } else if (e.key == "repeat") {
            if (!Count(e, 1)) return false;
            const std::string_view r = e.values[0];
            if (!OneOf(r, {"x", "y", "xy", "none"})) return Fail(Where(e) + " is not x, y, xy or none");
            page->repeatU = r.find('x') != std::string_view::npos;
            page->repeatV = r.find('y') != std::string_view::npos;
        } else if (e.key == "pma") {
            if (!Count(e, 1)) return false;
            if (!OneOf(e.values[0], {"true", "false"})) return Fail(Where(e) + " is not true or false");
            page->pma = Lower(e.values[0], "true");
        }
        return true;  // other page keys mean nothing to the runtime
    }

    bool RegionEntry(const Entry& e) {
        PendingRegion& r = region;
        if (e.key == "bounds") return r.hasXY = r.hasSize = Integers(e, 0, {&r.x, &r.y, &r.w, &r.h});
        if (e.key == "xy") return r.hasXY = Integers(e, 0, {&r.x, &r.y});
        if (e.key == "size") return r.hasSize = Integers(e, 0, {&r.w, &r.h});
        if (e.key == "offsets") {
            r.hasOrig = true;
            return Integers(e, 0, {&r.left, &r.bottom, &r.origW, &r.origH});
        }
        if (e.key == "offset") return Integers(e, 0, {&r.left, &r.bottom});
        if (e.key == "orig") {
            r.hasOrig = true;
            return Integers(e, 0, {&r.origW, &r.origH});
        }
        if (e.key == "rotate") {
            if (!Count(e, 1)) return false;
            if (Lower(e.values[0], "true")) {
                r.region->rotate = 90;
            } else if (Lower(e.values[0], "false")) {
                r.region->rotate = 0;
            } else {
                const std::string word(e.values[0]);
                char* end = nullptr;
                errno = 0;
                const long degrees = std::strtol(word.c_str(), &end, 10);
                if (word.empty() || errno != 0 || *end != '\0' || degrees < -360 || degrees > 360)
                    return Fail(Where(e) + " is not true, false or whole degrees from -360 to 360");
                r.region->rotate = static_cast<int>((degrees % 360 + 360) % 360);
            }
            return true;
        }
        if (e.key == "index") {
            if (!Count(e, 1)) return false;
            long index = 0;
            const std::string word(e.values[0]);
            char* end = nullptr;
            errno = 0;
            index = std::strtol(word.c_str(), &end, 10);
            if (word.empty() || errno != 0 || *end != '\0' || index < -1 || index > kMaxPixels)
                return Fail(Where(e) + " is not a whole number from -1 to " + std::to_string(kMaxPixels));
            r.region->index = static_cast<int>(index);
            return true;
        }
        if (e.key == "split" || e.key == "pad") {
            long unused[4];
            return Integers(e, 0, {&unused[0], &unused[1], &unused[2], &unused[3]});
        }
        return true;  // other region keys (nine-patch data of other tools) mean nothing to skeletons
    }

    // The region's block has ended: its size, strips and texture coordinates.
    bool EndRegion() {
        PendingRegion& p = region;
        spAtlasRegion* r = p.region;
        if (!r) return true;
        p.region = nullptr;
        const std::string where = "atlas line " + std::to_string(p.line) + ": region '" + r->name + "': ";
        // Every export places its regions; a region without a place is some other text.
        if (!p.hasXY || !p.hasSize) {
            error = where + "'bounds' (or 'xy' and 'size') is missing";
            return false;
        }
        if (!p.hasOrig || (p.origW == 0 && p.origH == 0)) p.origW = p.w, p.origH = p.h;
        if (p.origW < p.w + p.left || p.origH < p.h + p.bottom) {
            error = where + "'offsets' give an original size smaller than the region at its offset";
            return false;
        }
        r->x = static_cast<int>(p.x), r->y = static_cast<int>(p.y);
        r->width = static_cast<int>(p.w), r->height = static_cast<int>(p.h);
        r->offsetX = static_cast<int>(p.left), r->offsetY = static_cast<int>(p.bottom);
        r->originalWidth = static_cast<int>(p.origW), r->originalHeight = static_cast<int>(p.origH);
        // On the page a quarter turn swaps the box's sides; other angles keep the packed box.
        const bool quarter = r->rotate == 90 || r->rotate == 270;
        const long boxW = quarter ? p.h : p.w, boxH = quarter ? p.w : p.h;
        // A page with no size (none in the text, no image) places nothing rather than dividing by zero.
        if (page->width > 0 && page->height > 0) {
            const float pw = static_cast<float>(page->width), ph = static_cast<float>(page->height);
            r->u = static_cast<float>(p.x) / pw;
            r->v = static_cast<float>(p.y) / ph;
            r->u2 = static_cast<float>(p.x + boxW) / pw;
            r->v2 = static_cast<float>(p.y + boxH) / ph;
        }
        return true;
    }

    bool NameLine(std::string_view name) {
        if (!EndRegion()) return false;
        if (!pageOpen) {
            page = spAtlasPage_create(atlas, std::string(name).c_str());
            pageOpen = true;
            textureMade = false;
            return true;
        }
        MakeTexture();
        region = PendingRegion();
        region.region = spAtlasRegion_create(page, std::string(name).c_str());
        region.line = lineNumber;
        return true;
    }

    bool EntryLine(std::string_view line, size_t colon) {
        Entry e;
        e.key = std::string(Trim(line.substr(0, colon)));
        std::string_view rest = line.substr(colon + 1);
        while (true) {
            const size_t comma = rest.find(',');
            if (comma == std::string_view::npos || e.values.size() == 3) {
                e.values.push_back(Trim(rest));
                break;
            }
            e.values.push_back(Trim(rest.substr(0, comma)));
            rest.remove_prefix(comma + 1);
        }
        if (!pageOpen) {
            if (!atlas->pages) return true;  // the file header before the first page
            return Fail("'" + e.key + "' is outside any page or region");
        }
        if (region.region) return RegionEntry(e);
        if (textureMade) return Fail("'" + e.key + "' is outside any page or region");
        return PageEntry(e);
    }

    bool Line(std::string_view line) {
        line = Trim(line);
        if (line.empty()) {
            if (!EndRegion()) return false;
            MakeTexture();
            pageOpen = false;
            return true;
        }
        const size_t colon = line.find(':');
        return colon == std::string_view::npos ? NameLine(line) : EntryLine(line, colon);
    }
};

}  // namespace atlas_text
}  // namespace

bool AtlasReader_Read(spAtlas* atlas, std::string_view text, const std::string& dir, spAtlasPageCreateTexture create,
                      std::string* error) {
    atlas_text::Reader reader;
    reader.atlas = atlas;
    reader.dir = dir;
    reader.create = create;
    while (!text.empty()) {
        ++reader.lineNumber;
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1));
        if (line.find('\0') != std::string_view::npos) {
            *error = "atlas line " + std::to_string(reader.lineNumber) + ": NUL byte in the text";
            reader.DropUntexturedPage();
            return false;
        }
        if (!reader.Line(line)) {
            *error = reader.error;
            reader.DropUntexturedPage();
            return false;
        }
    }
    if (!reader.EndRegion()) {
        *error = reader.error;
        return false;
    }
    reader.MakeTexture();
    if (!atlas->pages) {
        *error = "atlas has no page";
        return false;
    }
    return true;
}
