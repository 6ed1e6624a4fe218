#include "runner/assets/skeleton_pages.h"

#include <algorithm>
#include <vector>

#include "platform/skeleton/atlas.h"
#include "runner/assets/assets_state.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/texture_table.h"

namespace {

// Per thread, unlike the rest of the area's state: a background load may dispose of a skeleton while
// the main thread disposes of another.
thread_local bool g_disposingTextures = false;

// A page image beside the atlas (save area first, then the bundle) as a texture of the page's own,
// sized as decoded; a page whose image is missing or does not decode has no texture, and says so.
void LoadPageImage(spAtlasPage* page, SkeletonPageTexture* texture, const char* path) {
    int32_t size = 0;
    char* block = LoadSave_SaveFileExists(path) ? File_LoadFromSave(path, &size)
                  : File_ExistsForRead(path)    ? File_LoadForRead(path, &size)
                                                : nullptr;
    if (!block) {
        SkeletonPages_ReportUnread(path, false);
        return;
    }
    texture->textureId = size > 0 ? GR_Texture_CreateFromImage(block, uint32_t(size)) : -1;
    if (texture->textureId < 0) {
        SkeletonPages_ReportUnread(path, true);
        VH_FREE(block);
        return;
    }
    // The texture keeps the encoded image as its source and frees it with itself.
    page->width = int(GR_Texture_GetWidth(texture->textureId));
    page->height = int(GR_Texture_GetHeight(texture->textureId));
}

// Called by the kit after each page line of an atlas text, before the page's regions: the page takes
// the next slot's size and entry; pages past the last slot take the last one's. A background load's
// atlas only collects its pages.
void _spAtlasPage_createTexture(spAtlasPage* page, const char* path) {
    if (page->atlas && page->atlas->rendererObject) {
        auto* collection = static_cast<SkeletonPageCollection*>(page->atlas->rendererObject);
        collection->paths.emplace_back(path);
        collection->pages.push_back(page);
        return;
    }
    auto* texture = new SkeletonPageTexture();
    page->rendererObject = texture;
    SkeletonPageSlots& slots = Assets_State().atlasPages;
    if (slots.count <= 0) {
        LoadPageImage(page, texture, path);
        return;
    }
    const SkeletonPageSlot& slot = slots.slots[size_t(std::min(slots.cursor, slots.count - 1))];
    ++slots.cursor;
    page->width = slot.width;
    page->height = slot.height;
    texture->entry = slot.entry;
}

// The page's record always goes with it; its own texture only while a sprite disposes its atlas.
void _spAtlasPage_disposeTexture(spAtlasPage* page) {
    auto* texture = static_cast<SkeletonPageTexture*>(page->rendererObject);
    if (!texture) return;
    if (g_disposingTextures && texture->textureId >= 0 && !texture->borrowed) GR_Texture_Free(texture->textureId);
    delete texture;
    page->rendererObject = nullptr;
}

}  // namespace

void SkeletonPages_ReportUnread(const char* path, bool found) {
    // Without it a character silently draws nothing.
    Console_PrintfDebug(found ? "Error: atlas page image \"%s\" could not be read\n"
                              : "Error: atlas page image \"%s\" not found\n",
                        path);
}

void SkeletonFiles_ReportMissing(bool atlas, const char* path) {
    Console_PrintfDebug(atlas ? "Error: skeleton atlas \"%s\" not found\n" : "Error: skeleton file \"%s\" not found\n",
                        path);
}

void SkeletonPages_Begin(int32_t count) {
    SkeletonPageSlots& slots = Assets_State().atlasPages;
    slots.count = std::max(count, 0);
    slots.cursor = 0;
    if (slots.slots.size() < size_t(slots.count)) slots.slots.resize(size_t(slots.count));
}

void SkeletonPages_Set(int32_t slot, int32_t width, int32_t height, TexturePageEntry* entry) {
    SkeletonPageSlots& slots = Assets_State().atlasPages;
    if (slot < 0 || slot >= slots.count) return;
    slots.slots[size_t(slot)] = SkeletonPageSlot{width, height, entry};
}

void SkeletonPages_InstallCallbacks() {
    spAtlasPage_setTextureCallbacks(_spAtlasPage_createTexture, _spAtlasPage_disposeTexture);
}

void SkeletonPages_SetDisposingTextures(bool disposing) { g_disposingTextures = disposing; }
