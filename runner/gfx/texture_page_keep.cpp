// The key is a hash of the encoded page with its length and scale; a hit compares the bytes too, so
// two data files with pages at the same places never share one. A page file holds the encoded bytes
// as well, compared the same way.
#include "runner/gfx/texture_page_keep.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A page's bytes are either its own or a read-only mapping of its file: a mapped page file is shared
// with every other process that reads it, and nothing is copied or zero-filled on the way in.
struct Page {
    std::vector<uint8_t> owned;
    void* mapped = nullptr;
    size_t mappedLength = 0;
    const uint8_t* encoded = nullptr;
    uint32_t length = 0;
    const uint8_t* pixels = nullptr;
    int scale = 1, width = 0, height = 0;

    Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() {
        if (mapped) munmap(mapped, mappedLength);
    }
    size_t PixelBytes() const { return size_t(width) * height * 4; }
};

struct Store {
    std::mutex lock;
    bool on = false;
    std::filesystem::path folder;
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
        if (p.scale == scale && p.length == length && std::memcmp(p.encoded, bytes, length) == 0) return &p;
    }
    return nullptr;
}

// A page file: this header, the encoded bytes, then the pixels (RGBA8, rows top down).
struct FileHeader {
    char magic[4] = {'V', 'H', 'K', 'P'};
    uint32_t length = 0;
    int32_t scale = 0, width = 0, height = 0;
};

std::filesystem::path PagePath(const Store& s, size_t key, uint32_t length, int scale) {
    char name[64];
    std::snprintf(name, sizeof name, "%016zx-%u-%d.page", key, length, scale);
    return s.folder / name;
}

const Page* ReadLocked(Store& s, size_t key, const uint8_t* bytes, uint32_t length, int scale) {
    if (s.folder.empty()) return nullptr;
    const int fd = ::open(PagePath(s, key, length, scale).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && size_t(st.st_size) >= sizeof(FileHeader))
        map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    auto page = std::make_unique<Page>();
    page->mapped = map;
    page->mappedLength = size_t(st.st_size);
    FileHeader h;
    std::memcpy(&h, map, sizeof h);
    if (std::memcmp(h.magic, FileHeader{}.magic, 4) != 0 || h.length != length || h.scale != scale || h.width <= 0 ||
        h.height <= 0 || h.width > 16384 || h.height > 16384)
        return nullptr;
    page->scale = scale;
    page->width = h.width;
    page->height = h.height;
    // exactly the header, the encoded bytes and the pixels: a file cut short or run on is passed over
    if (page->mappedLength != sizeof h + length + page->PixelBytes()) return nullptr;
    page->encoded = static_cast<const uint8_t*>(map) + sizeof h;
    page->length = length;
    if (std::memcmp(page->encoded, bytes, length) != 0) return nullptr;
    page->pixels = page->encoded + length;
    return s.pages.emplace(key, std::move(page))->second.get();
}

// Written under a name of this process's and renamed into place, so a reader never sees half a file.
void WriteLocked(const Store& s, size_t key, const Page& p) {
    if (s.folder.empty()) return;
    const uint32_t length = p.length;
    const std::filesystem::path path = PagePath(s, key, length, p.scale);
    // A file there that was passed over (another page's, cut short) is replaced.
    std::error_code ec;
    std::filesystem::create_directories(s.folder, ec);
    std::filesystem::path part = path;
    part += "." + std::to_string(::getpid()) + ".part";
    FileHeader h;
    h.length = length;
    h.scale = p.scale;
    h.width = p.width;
    h.height = p.height;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(p.encoded), length);
        out.write(reinterpret_cast<const char*>(p.pixels), std::streamsize(p.PixelBytes()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

}  // namespace

void TexturePageKeep_SetFolder(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> hold(TheStore().lock);
    TheStore().folder = folder;
}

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
    const size_t key = Key(bytes, length, scale);
    const Page* p = FindLocked(s, key, bytes, length, scale);
    if (!p) p = ReadLocked(s, key, bytes, length, scale);
    return p ? KeptPage{p->pixels, p->width, p->height} : KeptPage{};
}

KeptPage TexturePageKeep_Store(const uint8_t* bytes, uint32_t length, int scale, const uint8_t* pixels, int width,
                               int height) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.on || !bytes || !pixels || width <= 0 || height <= 0) return {};
    const size_t key = Key(bytes, length, scale);
    if (const Page* p = FindLocked(s, key, bytes, length, scale)) return {p->pixels, p->width, p->height};
    auto page = std::make_unique<Page>();
    page->scale = scale;
    page->width = width;
    page->height = height;
    page->owned.reserve(length + page->PixelBytes());
    page->owned.insert(page->owned.end(), bytes, bytes + length);
    page->owned.insert(page->owned.end(), pixels, pixels + page->PixelBytes());
    page->encoded = page->owned.data();
    page->length = length;
    page->pixels = page->owned.data() + length;
    const KeptPage kept{page->pixels, width, height};
    WriteLocked(s, key, *page);
    s.pages.emplace(key, std::move(page));
    return kept;
}

void TexturePageKeep_Clear() {
    std::lock_guard<std::mutex> hold(TheStore().lock);
    TheStore().pages.clear();
}
