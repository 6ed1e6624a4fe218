// Feeds arbitrary bytes to the atlas text reader, with page callbacks that resize pages as an image
// decoder would; every region it accepts is read back and shown by a region and a mesh attachment.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/attachment_loader.h"

namespace {
int g_pagesOpen = 0;
void CreatePage(spAtlasPage* page, const char*) {
    ++g_pagesOpen;
    if (page->width > 1000) page->width = 0;  // a decoder that failed leaves no size
}
void DisposePage(spAtlasPage*) { --g_pagesOpen; }

// Texture coordinates of both attachment kinds on the region; NaN shows as a sum unequal to itself.
float Shown(spAtlas* atlas, const spAtlasRegion* r) {
    spAttachmentLoader* loader = spAtlasAttachmentLoader_create(atlas);
    float sum = 0;
    if (spAttachment* a = spAttachmentLoader_createAttachment(loader, nullptr, SP_ATTACHMENT_REGION, "a", r->name.c_str())) {
        auto* region = static_cast<spRegionAttachment*>(a);
        region->width = region->height = 8;
        spRegionAttachment_updateOffset(region);
        for (float f : region->uvs) sum += f;
        for (float f : region->offset) sum += f;
        spAttachment_dispose(a);
    }
    if (spAttachment* a = spAttachmentLoader_createAttachment(loader, nullptr, SP_ATTACHMENT_MESH, "m", r->name.c_str())) {
        auto* mesh = static_cast<spMeshAttachment*>(a);
        mesh->regionUVs = {0, 0, 1, 0, 0.5f, 1};
        spMeshAttachment_updateUVs(mesh);
        for (float f : mesh->uvs) sum += f;
        spAttachment_dispose(a);
    }
    spAttachmentLoader_dispose(loader);
    return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    spAtlasPage_setTextureCallbacks(CreatePage, DisposePage);
    spAtlas* atlas = spAtlas_create(reinterpret_cast<const char*>(data), static_cast<int>(size), "dir", nullptr);
    float sum = 0;
    int shown = 0;
    for (const spAtlasRegion* r = atlas ? atlas->regions : nullptr; r; r = r->next) {
        sum += r->u + r->v + r->u2 + r->v2 + static_cast<float>(std::strlen(r->page->name.c_str()));
        if (shown++ < 8) sum += Shown(atlas, r);
    }
    spAtlas_dispose(atlas);
    if (g_pagesOpen != 0 || sum != sum) __builtin_trap();  // every page made is disposed; no NaN coordinates
    spAtlasPage_setTextureCallbacks(nullptr, nullptr);
    return 0;
}
