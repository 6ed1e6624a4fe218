// The sprite side of a background load (sprite_add_ext): starting the file's read for a request of
// the texture load manager, and building the sprite once its image is decoded and cut into frames.
// The sprite keeps no bitmaps: one texture holds the whole strip, the request's entries cut it.
#include <cstring>
#include <strings.h>
#include <utility>

#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"

namespace {

// A file read on a worker hands its bytes to the request it was read for.
void FileArrived(char* bytes, int32_t size, void* user) {
    SpriteLoad_ReceiveFile(bytes, size, SpriteLoad_FromCookie(user));
}

// What the texture load manager asks of the sprite table: whether the sprite still exists, to build
// it from a finished request, and to free a skeleton a load could not hand over.
bool Exists(int32_t index) { return Sprite_Get(index) != nullptr; }
bool Build(SpriteLoadRequest& request) { return Sprite_Get(request.sprite)->CompleteAsyncLoad(request); }
void FreeSkeleton(void* skeletal) { delete static_cast<CSkeletonSprite*>(skeletal); }

[[maybe_unused]] const bool g_installed = [] {
    SpriteLoad_Install({Exists, Build, FreeSkeleton});
    return true;
}();

}  // namespace

bool CSprite::LoadFromFileAsync(const char* path, int32_t frames, int32_t originX, int32_t originY,
                                SpriteFileLoad how) {
    auto* request = new SpriteLoadRequest(path, index, frames, originX, originY, how.prefetch);
    const int32_t id = request->id;
    // Queued before any file work starts: a completion always finds it.
    TextureLoadManager_Get().ProcessSpriteRequest(request, true);
    const size_t n = std::strlen(path);
    if (n > 5 && strcasecmp(path + n - 5, ".json") == 0) {
        // The request holds the skeleton until the sprite is built; its texts, then its pages load
        // in the background.
        auto* skeleton = new CSkeletonSprite();
        request->skeletal = skeleton;
        skeleton->LoadFromFile(path, id);
        return true;
    }
    if (how.bundlePath) {
        if (!File_LoadAsync(path, FileArrived, SpriteLoad_Cookie(id))) SpriteLoad_ReceiveFile(nullptr, 0, id);
        return true;
    }
    int32_t size = 0;
    char* bytes = File_LoadFromSave(path, &size);
    SpriteLoad_ReceiveFile(bytes, size, id);
    return true;
}

bool CSprite::CompleteAsyncLoad(SpriteLoadRequest& request) {
    const char* keptName = name;
    const int32_t keptIndex = index;
    Clear();
    name = keptName;
    index = keptIndex;
    if (request.skeletal) {
        auto* skeleton = static_cast<CSkeletonSprite*>(request.skeletal);
        if (!skeleton->CompleteAsyncTextures(request.id) || !skeleton->IsLoaded()) return false;
        request.skeletal = nullptr;
        TakeSkeleton(skeleton);
        Sprite_MarkInstancesDirty(index);
        return true;
    }
    transparent = smooth = false;
    numFrames = request.frames;
    width = request.width / request.frames;
    height = request.height;
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    preload = true;
    collisionKind = SPRITE_COLLISION_BOX;
    xOrigin = request.xOrigin, yOrigin = request.yOrigin;

    // The texture takes the file data as its source; a refused image leaves it with the request.
    char* data = request.data.exchange(nullptr);
    const int32_t texture = GR_Texture_CreateFromImage(data, request.length);
    if (texture < 0) {
        request.data = data;
        return false;
    }
    if (uint8_t* pixels = request.pixels.exchange(nullptr)) {
        if (TexturePage* page = GR_Texture_GetEntry(texture); page && page->texture)
            GR_D3D_SyncTextureMipsFromPixels(page->texture, pixels, request.width, request.height);
        Image_Free(pixels);
    }
    textures = new int32_t[1]{texture};
    numTextures = 1;
    tpes = std::exchange(request.entries, nullptr);
    ownsTPEs = true;
    numTPEs = numFrames;
    for (int32_t i = 0; i < numTPEs; ++i) tpes[i]->texture = texture;
    ComputeBoundingRadius();
    bbox = {float(request.left), float(request.top), float(request.right), float(request.bottom)};
    Sprite_MarkInstancesDirty(index);
    return true;
}
