// The sprite table's run-time adds: sprites from image files, replaces, copies, the disc sprite, and
// refreshing the instances that show a changed sprite.
#include <cstring>
#include <strings.h>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/sprite_table_slots.h"
#include "runner/assets/sprite_url_load.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/event_codes.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/instance.h"
#include "runner/core/async/async_events.h"
#include "runner/draw/shapes.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/image/tbitmap.h"
#include "runner/shell/room_instances.h"

namespace {

constexpr int32_t kSurfaceFormatRGBA8 = 6;

// A case-blind match of the name's end.
bool HasExtension(const char* name, const char* extension) {
    const size_t n = std::strlen(name), e = std::strlen(extension);
    return n >= e && strcasecmp(name + n - e, extension) == 0;
}

enum class Found { None, SaveArea, Bundle };

// The save area is looked at before the game's own files, so a game can replace its images.
Found Locate(const char* name) {
    if (LoadSave_SaveFileExists(name)) return Found::SaveArea;
    return File_ExistsForRead(name) ? Found::Bundle : Found::None;
}

// The image-loaded asynchronous event (60) of a load that failed or finished.
void PostImageEvent(const char* name, int32_t status) {
    AsyncEvent_Post(DsMap_CreateFromList({{"filename", 0, name}, {"id", -1, nullptr}, {"http_status", 0, nullptr},
                                          {"status", double(status), nullptr}}),
                    kAsyncImageLoaded);
}

// Instances showing the sprite get their boxes and collision entries again at the next use.
void MarkAll(std::vector<CInstance*>& list, int32_t index) {
    for (CInstance* inst : list) {
        if (!inst || inst->spriteIndex != index) continue;
        inst->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        inst->MarkCollisionDirty();
    }
}

}  // namespace

void Sprite_MarkInstancesDirty(int32_t index) {
    RoomInstances* room = RoomInstances_Current();
    if (!room) return;
    MarkAll(room->active, index);
    MarkAll(room->deactivated, index);
}

// A URL loads through the network; a ".qbs" file is a skeleton; anything else an image strip.
// A failed load takes its slot back, so the next sprite gets the index.
int32_t Sprite_AddFromFile(const char* name, int32_t frames, bool removeBackground, bool smooth, int32_t xOrigin,
                           int32_t yOrigin) {
    if (!name) return -1;
    const int32_t index = Sprite_Append();
    CSprite& sprite = *Sprite_Get(index);
    bool loaded = false;
    if (Sprite_IsURL(name)) {
        const int32_t flags = (removeBackground ? kSpriteUrlRemoveBackground : 0) | (smooth ? kSpriteUrlSmooth : 0);
        loaded = Sprite_LoadFromURL(index, name, frames, xOrigin, yOrigin, flags);
    } else if (Locate(name) != Found::None) {
        loaded = HasExtension(name, ".qbs")
                     ? sprite.LoadSkeletonFile(name, xOrigin, yOrigin)
                     : sprite.LoadFromFile(name, frames, SPRITE_COLLISION_BOX,
                                           KeyedImport(removeBackground, smooth), xOrigin, yOrigin);
    }
    if (!loaded) {
        Sprite_TakeBack(index);
        return -1;
    }
    Sprite_SetIdentity(index);
    return index;
}

// Any failure known at once posts the event now (status -3 for a missing file, -4 otherwise).
int32_t Sprite_AddFromFileAsync(const char* name, int32_t frames, int32_t xOrigin, int32_t yOrigin, bool prefetch) {
    if (!name) return -1;
    if (frames == 0) frames = 1;
    const int32_t index = Sprite_Append();
    CSprite& sprite = *Sprite_Get(index);
    int32_t status = -4;
    bool loaded = false;
    if (Sprite_IsURL(name)) {
        loaded = Sprite_LoadFromURLAsync(index, name, frames, xOrigin, yOrigin, prefetch);
    } else if (const Found found = Locate(name); found == Found::None) {
        status = -3;
    } else {
        // A ".qbs" skeleton loads at once and posts no event unless it fails.
        loaded = HasExtension(name, ".qbs")
                     ? sprite.LoadSkeletonFile(name, xOrigin, yOrigin)
                     : sprite.LoadFromFileAsync(name, frames, xOrigin, yOrigin,
                                               {.prefetch = prefetch, .bundlePath = found == Found::Bundle});
    }
    if (!loaded) {
        PostImageEvent(name, status);
        Sprite_TakeBack(index);
        return -1;
    }
    Sprite_SetIdentity(index);
    return index;
}

// A URL replacement loads later and answers false now.
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool removeBackground, bool smooth,
                    int32_t xOrigin, int32_t yOrigin) {
    if (!name || index < 0 || index >= Sprite_Count()) return false;
    if (Sprite_IsURL(name)) {
        Sprite_GetOrMake(index);
        const int32_t flags = kSpriteUrlPrecise | kSpriteUrlPreload | (removeBackground ? kSpriteUrlRemoveBackground : 0) |
                              (smooth ? kSpriteUrlSmooth : 0);
        Sprite_LoadFromURL(index, name, frames, xOrigin, yOrigin, flags);
        return false;
    }
    if (Locate(name) == Found::None) return false;
    CSprite* sprite = Sprite_GetOrMake(index);
    const bool loaded = sprite->LoadFromFile(name, frames, SPRITE_COLLISION_PRECISE,
                                             KeyedImport(removeBackground, smooth), xOrigin, yOrigin);
    Sprite_SetIdentity(index);
    Sprite_MarkInstancesDirty(index);
    return loaded;
}

int32_t Sprite_Duplicate(int32_t index) {
    const CSprite* source = Sprite_Get(index);
    if (!source) return -1;
    const int32_t copyIndex = Sprite_Append();
    CSprite* copy = Sprite_Get(copyIndex);
    copy->Assign(*source);
    // A copy of a game-data sprite would draw from the shared page: it gets textures and entries of
    // its own from its frames read back at their displayed size, so a page stored at a reduced size
    // changes nothing, and it can be changed as any run-time sprite.
    copy->TakeOwnFrames();
    Sprite_SetIdentity(copyIndex);
    return copyIndex;
}

// Draws the disc on a surface and takes the picture back as the sprite's one frame.
int32_t Sprite_MakeCircle(int32_t index) {
    const int32_t surface = GR_Surface_Create(64, 64, -1, kSurfaceFormatRGBA8);
    if (surface < 0) return -1;
    if (!GR_Surface_SetTargetExt(0, surface, -1)) {
        GR_Surface_Free(surface, true);
        return -1;
    }
    GR_Draw_Circle(32, 32, 32, false);
    TBitmap* picture = GR_Surface_Screenshot_Part(surface, 0, 0, 64, 64);
    GR_Surface_ResetTarget();
    GR_Surface_Free(surface, true);
    CSprite* sprite = Sprite_Get(index);
    if (picture && sprite)
        sprite->CreateFromBitmap(picture, SPRITE_COLLISION_PRECISE, {.removeBackground = true}, 0, 0);
    delete picture;
    return index;
}
