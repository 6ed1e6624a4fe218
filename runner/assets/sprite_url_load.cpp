#include "runner/assets/sprite_url_load.h"

#include <cstring>
#include <mutex>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/sprite_table_slots.h"
#include "runner/core/base/console.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/event_codes.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/net/http_client.h"

namespace {


// What the download carries for the completion; the request owns it.
struct SpriteURLRequest {
    int32_t index;
    int32_t frames;
    int32_t xOrigin;
    int32_t yOrigin;
    int32_t flags;
};

// The data begins with the magic bytes.
bool Starts(const uint8_t* data, int32_t size, const char* magic, int32_t length) {
    return size >= length && std::memcmp(data, magic, size_t(length)) == 0;
}

// JPEG, GIF and PNG by their first bytes; the first loader that accepts the data wins.
bool Decode(CSprite& sprite, const uint8_t* data, int32_t size, const SpriteURLRequest& r) {
    const int32_t kind = (r.flags & kSpriteUrlPrecise) ? SPRITE_COLLISION_PRECISE : SPRITE_COLLISION_BOX;
    const BitmapImport import =
        KeyedImport((r.flags & kSpriteUrlRemoveBackground) != 0, (r.flags & kSpriteUrlSmooth) != 0);
    const size_t n = size_t(size);
    if (Starts(data, size, "\xFF\xD8\xFF", 3) &&
        sprite.LoadFromJPEGData(data, n, r.frames, kind, import, r.xOrigin, r.yOrigin))
        return true;
    if (Starts(data, size, "GIF8", 4) &&
        sprite.LoadFromGIFData(data, n, r.frames, kind, import, r.xOrigin, r.yOrigin))
        return true;
    return Starts(data, size, "\x89PNG", 4) &&
           sprite.LoadFromPNGData(data, n, r.frames, kind, import, r.xOrigin, r.yOrigin);
}

// A finished download of sprite_add: the event's map (status -1 when nothing arrived, else 0) and
// the sprite built from the bytes.
int32_t Sprite_OnURLLoaded(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad) {
    const auto& r = *static_cast<SpriteURLRequest*>(userData);
    const int32_t received = request->received;
    const int32_t status = request->statusCode;
    *asyncLoad = DsMap_CreateFromList({{"filename", 0, request->url.c_str()},
                                       {"id", double(r.index), nullptr},
                                       {"http_status", double(status), nullptr},
                                       {"status", received <= 0 ? -1.0 : 0.0, nullptr}});
    // A sprite deleted while it downloaded gets nothing.
    CSprite* sprite = Sprite_Get(r.index);
    if (status != 200 || received <= 0 || !sprite) return kAsyncImageLoaded;
    if (!Decode(*sprite, request->data.get(), received, r))
        Console_PrintfDebug("Failed to decode data in Sprite_Add %s\n", request->url.c_str());
    Sprite_SetIdentity(r.index);
    Sprite_MarkInstancesDirty(r.index);
    return kAsyncImageLoaded;
}

// The download failed: the sprite becomes the disc, and no result map is made.
int32_t OnURLLoadedOrPlaceholder(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad) {
    if (request->statusCode == 200) return Sprite_OnURLLoaded(request, userData, asyncLoad);
    Sprite_MakeCircle(static_cast<SpriteURLRequest*>(userData)->index);
    return kAsyncImageLoaded;
}

void FreeRecord(HTTP_REQ_CONTEXT* request) {
    delete static_cast<SpriteURLRequest*>(request->userData);
    request->userData = nullptr;
}

// The download of a background load request: its bytes go to the request's decode; a failure is
// the request's (state 13 with the HTTP status). The manager posts the event, so none comes from here.
int32_t OnRequestURLLoaded(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(*static_cast<int32_t*>(userData));
    if (!r) return -1;
    const int32_t received = request->received;
    if (request->statusCode != 200 || received <= 0 || !Sprite_Get(r->sprite)) {
        r->httpStatus = request->statusCode.load();
        r->state = kSpriteLoadFileFailed;
        return -1;
    }
    auto* bytes = static_cast<char*>(VH_ALLOC_NOCLEAR(size_t(received)));
    std::memcpy(bytes, request->data.get(), size_t(received));
    VH_FREE(r->data.exchange(bytes));
    r->length = uint32_t(received);
    *asyncLoad = -1;
    SpriteLoad_Decode(*r);
    return -1;
}

void FreeRequestId(HTTP_REQ_CONTEXT* request) {
    delete static_cast<int32_t*>(request->userData);
    request->userData = nullptr;
}

}  // namespace

// Only http and https names are downloaded; anything else is a file.
bool Sprite_IsURL(const char* name) {
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

bool Sprite_LoadFromURL(int32_t index, const char* url, int32_t frames, int32_t xOrigin, int32_t yOrigin,
                        int32_t flags, bool placeholder) {
    HTTP_SetLogErrors(true);
    auto* record = new SpriteURLRequest{index, frames, xOrigin, yOrigin, flags};
    if (HTTP_Get(url, placeholder ? OnURLLoadedOrPlaceholder : Sprite_OnURLLoaded, FreeRecord, record,
                 HTTP_ConnectTimeout()) >= 0)
        return true;
    delete record;
    return false;
}

bool Sprite_LoadFromURLAsync(int32_t index, const char* url, int32_t frames, int32_t xOrigin, int32_t yOrigin,
                             bool prefetch) {
    auto* request = new SpriteLoadRequest(url, index, frames, xOrigin, yOrigin, prefetch);
    auto* id = new int32_t(request->id);
    // Queued before the download starts: its completion always finds it.
    TextureLoadManager_Get().ProcessSpriteRequest(request, true);
    if (HTTP_Get(url, OnRequestURLLoaded, FreeRequestId, id, HTTP_ConnectTimeout()) >= 0) return true;
    delete id;
    request->state = kSpriteLoadFileFailed;
    return true;
}
