// Skeleton sprites loaded in the background (sprite_add_ext of a ".json" file): the two texts arrive
// through the sprite load request, a job reads them collecting the atlas's pages, the request loads
// (and with prefetch decodes) the page images, and the build makes the pages' textures.
#include <mutex>
#include <utility>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"
#include "runner/assets/skeleton_pages.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"

namespace {

// Reads both texts into the request's skeleton; runs once both have arrived (or will not).
void BuildJob(void* user) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    const int32_t id = SpriteLoad_FromCookie(user);
    CSkeletonSprite* skeleton = nullptr;
    char *atlasText = nullptr, *json = nullptr;
    uint32_t atlasLength = 0, jsonLength = 0;
    std::string directory;
    {
        std::lock_guard<Mutex> hold(manager.Lock());
        SpriteLoadRequest* r = manager.FindSpriteRequest(id);
        if (!r) return;
        if (!r->skeletal) {
            r->state = kSpriteLoadNoSprite;
            return;
        }
        if (!r->atlasText.load() || !r->jsonText.load()) {
            r->state = kSpriteLoadFileFailed;
            return;
        }
        // Taken out while the texts are read unlocked; a request dropped meanwhile leaves them here.
        skeleton = static_cast<CSkeletonSprite*>(std::exchange(r->skeletal, nullptr));
        atlasText = r->atlasText.exchange(nullptr), atlasLength = r->atlasLength;
        json = r->jsonText.exchange(nullptr), jsonLength = r->jsonLength;
        directory = r->atlasFolder;
    }
    std::vector<std::string> paths;
    std::vector<void*> records;
    const bool read = skeleton->ReadCollecting(atlasText, atlasLength, json, jsonLength, directory, &paths, &records);
    VH_FREE(atlasText);
    VH_FREE(json);
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(id);
    if (!r) {
        delete skeleton;
        return;
    }
    r->skeletal = skeleton;
    r->pagePaths = std::move(paths);
    r->pageRecords = std::move(records);
    r->state = read ? kSpriteLoadPages : kSpriteLoadFileFailed;
}

// Stores a text (or its absence) and counts it in; the lock is held.
void StoreText(SpriteLoadRequest& r, bool atlas, char* bytes, int32_t size) {
    if (bytes && size > 0) {
        VH_FREE((atlas ? r.atlasText : r.jsonText).exchange(bytes));
        (atlas ? r.atlasLength : r.jsonLength) = uint32_t(size);
    } else {
        VH_FREE(bytes);
    }
    SpriteLoad_Arrived(r, BuildJob, kSpriteLoadFileFailed);
}

void TextArrived(bool atlas, char* bytes, int32_t size, void* user) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(SpriteLoad_FromCookie(user));
    if (!r) {
        VH_FREE(bytes);
        return;
    }
    StoreText(*r, atlas, bytes, size);
}

void OnAtlasLoaded(char* bytes, int32_t size, void* user) { TextArrived(true, bytes, size, user); }
void OnJsonLoaded(char* bytes, int32_t size, void* user) { TextArrived(false, bytes, size, user); }

// The save area's file at once, the bundle's on a file job; a missing file arrives without data.
void StartText(SpriteLoadRequest& r, bool atlas, const std::string& path) {
    int32_t size = 0;
    if (LoadSave_SaveFileExists(path.c_str())) {
        StoreText(r, atlas, File_LoadFromSave(path.c_str(), &size), size);
        return;
    }
    if (!File_ExistsForRead(path.c_str())) {
        SkeletonFiles_ReportMissing(atlas, path.c_str());
        StoreText(r, atlas, nullptr, 0);
        return;
    }
    if (File_LoadAsync(path.c_str(), atlas ? OnAtlasLoaded : OnJsonLoaded, SpriteLoad_Cookie(r.id))) return;
    StoreText(r, atlas, File_LoadForRead(path.c_str(), &size), size);
}

}  // namespace

bool CSkeletonSprite::LoadFilesAsync(const std::string& name, const std::string& directory, int32_t requestId) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(requestId);
    if (!r) return false;
    SkeletonPages_InstallCallbacks();
    r->atlasFolder = directory;
    // One more for this call: no completion starts the job before both loads have started.
    r->pending = 3;
    StartText(*r, true, directory + name + ".atlas");
    StartText(*r, false, directory + name + ".json");
    SpriteLoad_Arrived(*r, BuildJob, kSpriteLoadFileFailed);
    return true;
}

bool CSkeletonSprite::ReadCollecting(const char* atlasText, uint32_t atlasLength, const char* json,
                                     uint32_t jsonLength, const std::string& directory,
                                     std::vector<std::string>* pagePaths, std::vector<void*>* pageRecords) {
    if (atlasLength > uint32_t(INT32_MAX) || jsonLength > uint32_t(INT32_MAX)) return false;
    SkeletonPageCollection collected;
    UseAtlas(spAtlas_create(atlasText, int(atlasLength), directory.c_str(), &collected));
    if (!atlas) {
        Console_PrintfDebug("Error: %s\n", spAtlas_getError());
        return false;
    }
    atlas->rendererObject = nullptr;
    *pagePaths = std::move(collected.paths);
    pageRecords->assign(collected.pages.begin(), collected.pages.end());
    reader = spSkeletonJson_create(atlas);
    data = spSkeletonJson_readSkeletonDataLength(reader, json, int(jsonLength));
    if (!data) {
        Console_PrintfDebug("Error: %s\n", reader->error.c_str());
        return false;
    }
    return true;
}

bool CSkeletonSprite::CompleteAsyncTextures(int32_t requestId) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(requestId);
    if (!r || r->skeletal != this || !atlas) return false;
    for (int32_t i = 0; i < r->pageCount && size_t(i) < r->pageRecords.size(); ++i) {
        SpriteLoadPage& p = r->pages[size_t(i)];
        auto* page = static_cast<spAtlasPage*>(r->pageRecords[size_t(i)]);
        // The texture takes the page file as its source; a refused file stays with the request.
        char* bytes = p.data.exchange(nullptr);
        const int32_t texture = bytes ? GR_Texture_CreateFromImage(bytes, p.length) : -1;
        if (texture < 0) {
            p.data = bytes;
            SkeletonPages_ReportUnread(r->pagePaths[size_t(i)].c_str(), bytes != nullptr);
        }
        auto* record = new SkeletonPageTexture();
        record->textureId = texture;
        page->rendererObject = record;
        if (uint8_t* pixels = p.pixels.exchange(nullptr)) {
            if (TexturePage* entry = texture >= 0 ? GR_Texture_GetEntry(texture) : nullptr; entry && entry->texture)
                GR_D3D_SyncTextureMipsFromPixels(entry->texture, pixels, p.width, p.height);
            Image_Free(pixels);
        }
    }
    return true;
}
