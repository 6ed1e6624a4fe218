// Feeds arbitrary bytes to the atlas text reader, with page callbacks that resize pages as an image
// decoder would; every region it accepts is read back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/skeleton/atlas.h"

namespace {
int g_pagesOpen = 0;
void CreatePage(spAtlasPage* page, const char*) {
    ++g_pagesOpen;
    if (page->width > 1000) page->width = 0;  // a decoder that failed leaves no size
}
void DisposePage(spAtlasPage*) { --g_pagesOpen; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    spAtlasPage_setTextureCallbacks(CreatePage, DisposePage);
    spAtlas* atlas = spAtlas_create(reinterpret_cast<const char*>(data), static_cast<int>(size), "dir", nullptr);
    float sum = 0;
    for (const spAtlasRegion* r = atlas ? atlas->regions : nullptr; r; r = r->next)
        sum += r->u + r->v + r->u2 + r->v2 + static_cast<float>(std::strlen(r->page->name.c_str()));
    spAtlas_dispose(atlas);
    if (g_pagesOpen != 0 || sum != sum) __builtin_trap();  // every page made is disposed; no NaN coordinates
    spAtlasPage_setTextureCallbacks(nullptr, nullptr);
    return 0;
}
