// The atlas pages of a background skeleton load: their image files, loaded at once from the save
// area or on file jobs, then (with prefetch) their decodes on image jobs. Completions find the
// request by id under the manager's lock; the last arrival starts the job that moves the state on.
#include <cstdint>
#include <mutex>

#include "runner/core/base/job_manager.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/core/core_state.h"

namespace {

static_assert(sizeof(void*) >= 8, "a page cookie packs the request id and the page number");

void* PageCookie(int32_t id, int32_t page) {
    return reinterpret_cast<void*>((uintptr_t(uint32_t(id)) << 32) | uintptr_t(uint32_t(page)));
}
int32_t CookieId(void* user) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(user) >> 32)); }
int32_t CookiePage(void* user) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(user))); }

void PagesLoaded(void* user) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    if (SpriteLoadRequest* r = manager.FindSpriteRequest(SpriteLoad_FromCookie(user)))
        r->state = r->prefetch ? kSpriteLoadDecodePages : kSpriteLoadBuild;
}

// Stores a page file (or its absence) and counts it in; the lock is held.
void StorePage(SpriteLoadRequest& r, int32_t page, char* bytes, int32_t size) {
    if (bytes && size > 0 && page >= 0 && page < r.pageCount) {
        VH_FREE(r.pages[size_t(page)].data.exchange(bytes));
        r.pages[size_t(page)].length = uint32_t(size);
    } else {
        VH_FREE(bytes);
    }
    SpriteLoad_Arrived(r, PagesLoaded, kSpriteLoadFileFailed);
}

void PageFileArrived(char* bytes, int32_t size, void* user) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(CookieId(user));
    if (!r) {
        VH_FREE(bytes);
        return;
    }
    StorePage(*r, CookiePage(user), bytes, size);
}

void PageDecoded(uint8_t* pixels, int width, int height, void* user) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    SpriteLoadRequest* r = manager.FindSpriteRequest(CookieId(user));
    const int32_t page = CookiePage(user);
    if (!r || page < 0 || page >= r->pageCount) {
        Image_Free(pixels);
        return;
    }
    SpriteLoadPage& p = r->pages[size_t(page)];
    Image_Free(p.pixels.exchange(pixels));
    p.width = pixels ? width : 0;
    p.height = pixels ? height : 0;
}

void PageDecodedExtra(uint8_t* pixels, int width, int height, void* user, uint8_t) {
    PageDecoded(pixels, width, height, user);
}

// Runs once every page decode has called back (it waits for their token).
void PagesDecoded(void* user) {
    TextureLoadManager& manager = TextureLoadManager_Get();
    std::lock_guard<Mutex> hold(manager.Lock());
    const int32_t id = SpriteLoad_FromCookie(user);
    if (SpriteLoadRequest* r = manager.FindSpriteRequest(id)) r->state = kSpriteLoadBuild;
    else manager.FreeSpriteOrphan(id);  // dropped while decoding: the page files it left
}

}  // namespace

void* SpriteLoad_Cookie(int32_t id) { return reinterpret_cast<void*>(intptr_t(id)); }
int32_t SpriteLoad_FromCookie(void* user) { return int32_t(reinterpret_cast<intptr_t>(user)); }

void SpriteLoad_Arrived(SpriteLoadRequest& r, void (*next)(void* id), int32_t failState) {
    if (r.pending.fetch_sub(1) != 1) return;
    if (Jobs_SubmitOrRun(next, SpriteLoad_Cookie(r.id)) < 0) r.state = failState;
}

void SpriteLoad_StartPageFiles(SpriteLoadRequest& r) {
    const int32_t n = int32_t(r.pagePaths.size());
    if (!r.skeletal || n == 0) {
        r.state = kSpriteLoadNoSprite;
        return;
    }
    r.pages.reset(new SpriteLoadPage[size_t(n)]);
    r.pageCount = n;
    // One more for this step: no completion ends the wait before every load has started.
    r.pending = n + 1;
    r.state = kSpriteLoadWaitPages;
    for (int32_t i = 0; i < n; ++i) {
        const char* path = r.pagePaths[size_t(i)].c_str();
        int32_t size = 0;
        if (LoadSave_SaveFileExists(path)) {
            StorePage(r, i, File_LoadFromSave(path, &size), size);
            continue;
        }
        if (!File_ExistsForRead(path)) {
            StorePage(r, i, nullptr, 0);  // a missing page has no texture
            continue;
        }
        if (File_LoadAsync(path, PageFileArrived, PageCookie(r.id, i))) continue;
        StorePage(r, i, File_LoadForRead(path, &size), size);
    }
    SpriteLoad_Arrived(r, PagesLoaded, kSpriteLoadFileFailed);
}

void SpriteLoad_StartPageDecodes(SpriteLoadRequest& r) {
    if (!r.skeletal || !r.pages) {
        r.state = kSpriteLoadNoSprite;
        return;
    }
    // The decodes hold the token; the finishing job waits for it.
    const int32_t token = Core_State().jobManager ? Core_State().jobManager->CreateTaskToken() : -1;
    r.state = kSpriteLoadWaitPageDecodes;
    for (int32_t i = 0; i < r.pageCount; ++i) {
        const auto* d = reinterpret_cast<const uint8_t*>(r.pages[size_t(i)].data.load());
        const uint32_t n = r.pages[size_t(i)].length;
        // An image no decoder takes is left to the texture maker, which refuses it.
        SpriteLoad_StartDecode(SpriteLoad_KindOf(d, n), d, n, PageDecoded, PageDecodedExtra, PageCookie(r.id, i), token);
    }
    int64_t job = 0;
    if (Core_State().jobManager) job = Core_State().jobManager->Submit(PagesDecoded, 0, SpriteLoad_Cookie(r.id), -1, &token, 1, false);
    else PagesDecoded(SpriteLoad_Cookie(r.id));
    if (token >= 0) Core_State().jobManager->ReleaseTaskToken(token);
    if (job < 0) r.state = kSpriteLoadDecodeFailed;
}
