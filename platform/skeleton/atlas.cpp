#include "platform/skeleton/atlas.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Atlases are read on loader threads while the main thread installs the callbacks again for the
// next load.
std::atomic<spAtlasPageCreateTexture> g_createTexture{nullptr};
std::atomic<spAtlasPageDisposeTexture> g_disposeTexture{nullptr};
thread_local std::string g_error;

// Page sizes and region rectangles beyond this are no image a GPU takes; they only overflow sums.
constexpr long kMaxPixels = 1 << 20;

void AppendPage(spAtlas* atlas, spAtlasPage* page) {
    spAtlasPage** at = &atlas->pages;
    while (*at) at = &(*at)->next;
    *at = page;
}

void AppendRegion(spAtlas* atlas, spAtlasRegion* region) {
    spAtlasRegion** at = &atlas->regions;
    while (*at) at = &(*at)->next;
    *at = region;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The next whitespace-separated word of s, removed from it.
std::string_view Word(std::string_view& s) {
    s = Trim(s);
    size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    std::string_view w = s.substr(0, end);
    s.remove_prefix(end);
    return w;
}

bool Integer(std::string_view& s, long low, long* out) {
    std::string word(Word(s));
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > kMaxPixels) return false;
    *out = v;
    return true;
}

struct Reader {
    spAtlas* atlas = nullptr;
    std::string dir;
    spAtlasPage* page = nullptr;
    spAtlasRegion* region = nullptr;
    int lineNumber = 0;
    std::string error;

    bool Fail(const std::string& what) {
        error = "atlas line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    bool Page(std::string_view rest) {
        long w = 0, h = 0;
        if (!Integer(rest, 1, &w) || !Integer(rest, 1, &h)) return Fail("page needs a width and a height from 1 to 1048576");
        std::string name(Trim(rest));
        if (name.empty()) return Fail("page needs a name");
        page = spAtlasPage_create(atlas, name.c_str());
        page->width = static_cast<int>(w);
        page->height = static_cast<int>(h);
        region = nullptr;
        if (spAtlasPageCreateTexture create = g_createTexture.load()) {
            std::string path = dir;
            if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
            path += name;
            create(page, path.c_str());
            // A callback that could not size the page leaves the text's size.
            if (page->width <= 0 || page->height <= 0) {
                page->width = static_cast<int>(w);
                page->height = static_cast<int>(h);
            }
        }
        return true;
    }

    bool Region(std::string_view rest) {
        if (!page) return Fail("region before any page");
        long x = 0, y = 0, w = 0, h = 0;
        if (!Integer(rest, 0, &x) || !Integer(rest, 0, &y) || !Integer(rest, 0, &w) || !Integer(rest, 0, &h))
            return Fail("region needs x, y, width and height from 0 to 1048576");
        std::string name(Trim(rest));
        if (name.empty()) return Fail("region needs a name");
        region = spAtlasRegion_create(page, name.c_str());
        region->x = static_cast<int>(x);
        region->y = static_cast<int>(y);
        region->width = region->originalWidth = static_cast<int>(w);
        region->height = region->originalHeight = static_cast<int>(h);
        Place();
        return true;
    }

    // Texture coordinates from the page size the callback left.
    void Place() {
        const float pw = static_cast<float>(page->width), ph = static_cast<float>(page->height);
        const int w = region->rotate ? region->height : region->width;
        const int h = region->rotate ? region->width : region->height;
        region->u = region->x / pw;
        region->v = region->y / ph;
        region->u2 = (region->x + w) / pw;
        region->v2 = (region->y + h) / ph;
    }

    bool TrimRecord(std::string_view rest) {
        if (!region) return Fail("trim without a region");
        long ow = 0, oh = 0, ox = 0, oy = 0;
        if (!Integer(rest, 0, &ow) || !Integer(rest, 0, &oh) || !Integer(rest, 0, &ox) || !Integer(rest, 0, &oy))
            return Fail("trim needs original width, height and offsets x, y from 0 to 1048576");
        if (!::Trim(rest).empty()) return Fail("trim has more than four numbers");
        if (ow < region->width + ox || oh < region->height + oy)
            return Fail("trim of region '" + region->name + "' is smaller than the region at its offset");
        region->originalWidth = static_cast<int>(ow);
        region->originalHeight = static_cast<int>(oh);
        region->offsetX = static_cast<int>(ox);
        region->offsetY = static_cast<int>(oy);
        return true;
    }

    bool Rotate(std::string_view rest) {
        if (!region) return Fail("rotate without a region");
        if (!::Trim(rest).empty()) return Fail("rotate takes no value");
        region->rotate = 90;
        Place();
        return true;
    }

    bool Line(std::string_view line) {
        line = ::Trim(line);
        if (line.empty() || line.front() == '#') return true;
        std::string_view rest = line;
        std::string_view key = Word(rest);
        if (key == "page") return Page(rest);
        if (key == "region") return Region(rest);
        if (key == "trim") return TrimRecord(rest);
        if (key == "rotate") return Rotate(rest);
        return Fail("unknown line '" + std::string(key) + "'");
    }
};

}  // namespace

void spAtlasPage_setTextureCallbacks(spAtlasPageCreateTexture create, spAtlasPageDisposeTexture dispose) {
    g_createTexture.store(create);
    g_disposeTexture.store(dispose);
}

spAtlas* spAtlas_createEmpty(void* rendererObject) {
    spAtlas* atlas = new spAtlas();
    atlas->rendererObject = rendererObject;
    return atlas;
}

spAtlasPage* spAtlasPage_create(spAtlas* atlas, const char* name) {
    spAtlasPage* page = new spAtlasPage();
    page->atlas = atlas;
    page->name = name ? name : "";
    if (atlas) AppendPage(atlas, page);
    return page;
}

spAtlasRegion* spAtlasRegion_create(spAtlasPage* page, const char* name) {
    spAtlasRegion* region = new spAtlasRegion();
    region->page = page;
    region->name = name ? name : "";
    if (page && page->atlas) AppendRegion(page->atlas, region);
    return region;
}

spAtlas* spAtlas_create(const char* text, int length, const char* dir, void* rendererObject) {
    g_error.clear();
    if (!text || length < 0) {
        g_error = "no atlas text";
        return nullptr;
    }
    Reader reader;
    reader.atlas = spAtlas_createEmpty(rendererObject);
    reader.dir = dir ? dir : "";
    std::string_view all(text, static_cast<size_t>(length));
    while (!all.empty()) {
        ++reader.lineNumber;
        size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        if (line.find('\0') != std::string_view::npos) {
            reader.Fail("NUL byte in the text");
            break;
        }
        if (!reader.Line(line)) break;
    }
    if (reader.error.empty() && !reader.atlas->pages) reader.error = "atlas has no page";
    if (!reader.error.empty()) {
        g_error = reader.error;
        spAtlas_dispose(reader.atlas);
        return nullptr;
    }
    return reader.atlas;
}

const char* spAtlas_getError() { return g_error.c_str(); }

void spAtlas_dispose(spAtlas* atlas) {
    if (!atlas) return;
    for (spAtlasPage* page = atlas->pages; page;) {
        spAtlasPage* next = page->next;
        if (spAtlasPageDisposeTexture dispose = g_disposeTexture.load()) dispose(page);
        delete page;
        page = next;
    }
    for (spAtlasRegion* region = atlas->regions; region;) {
        spAtlasRegion* next = region->next;
        delete region;
        region = next;
    }
    delete atlas;
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name) {
    if (!atlas || !name) return nullptr;
    for (spAtlasRegion* r = atlas->regions; r; r = r->next)
        if (r->name == name) return r;
    return nullptr;
}
