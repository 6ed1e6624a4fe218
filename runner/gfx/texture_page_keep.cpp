// The key is a hash of the encoded page with its length and scale; a hit compares the bytes too, so
// two data files with pages at the same places never share one.
#include "runner/gfx/texture_page_keep.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct Page {
    std::vector<uint8_t> encoded, pixels;
    int scale = 1, width = 0, height = 0;
};

struct Store {
    std::mutex lock;
    bool on = false;
    std::unordered_multimap<size_t, std::unique_ptr<Page>> pages;
};

Store& TheStore() {
    static Store store;
    return store;
}

size_t Key(const uint8_t* bytes, uint32_t length, int scale) {
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes), length)) ^
           (size_t(scale) * 0x9e3779b97f4a7c15ull);
}

const Page* FindLocked(Store& s, size_t key, const uint8_t* bytes, uint32_t length, int scale) {
    const auto [first, last] = s.pages.equal_range(key);
    for (auto it = first; it != last; ++it) {
        const Page& p = *it->second;
        if (p.scale == scale && p.encoded.size() == length && std::memcmp(p.encoded.data(), bytes, length) == 0) return &p;
    }
    return nullptr;
}

}  // namespace

void TexturePageKeep_Enable(bool on) {
    std::lock_guard<std::mutex> hold(TheStore().lock);
    TheStore().on = on;
}

bool TexturePageKeep_Enabled() {
    std::lock_guard<std::mutex> hold(TheStore().lock);
    return TheStore().on;
}

KeptPage TexturePageKeep_Find(const uint8_t* bytes, uint32_t length, int scale) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.on || !bytes) return {};
    const Page* p = FindLocked(s, Key(bytes, length, scale), bytes, length, scale);
    return p ? KeptPage{p->pixels.data(), p->width, p->height} : KeptPage{};
}

KeptPage TexturePageKeep_Store(const uint8_t* bytes, uint32_t length, int scale, const uint8_t* pixels, int width,
                               int height) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.on || !bytes || !pixels || width <= 0 || height <= 0) return {};
    const size_t key = Key(bytes, length, scale);
    if (const Page* p = FindLocked(s, key, bytes, length, scale)) return {p->pixels.data(), p->width, p->height};
    auto page = std::make_unique<Page>();
    page->encoded.assign(bytes, bytes + length);
    page->pixels.assign(pixels, pixels + size_t(width) * height * 4);
    page->scale = scale;
    page->width = width;
    page->height = height;
    const KeptPage kept{page->pixels.data(), width, height};
    s.pages.emplace(key, std::move(page));
    return kept;
}

void TexturePageKeep_Clear() {
    std::lock_guard<std::mutex> hold(TheStore().lock);
    TheStore().pages.clear();
}
