#pragma once
// The texture load manager: turns a request to make a texture drawable into file reads, decodes on
// job workers, device texture creation and optional upload, through queues of requests that advance
// one state step per frame under "TextureLoadMutex". Worker completions find their request by id
// under the lock and only store results and a new state; queues and entries change on the main
// thread only.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runner/core/mutex.h"
#include "runner/gfx/texture_fetch.h"

struct GRTexture;
struct TexturePage;
struct SpriteLoadRequest;

// A texture group to load: each of its pages gets a texture request.
struct TextureGroupLoadRequest {
    int32_t id = 0;      // unique among group requests, wrapping
    int32_t group = -1;  // the texture group's index
    bool fetch = false;  // the pages are also uploaded, not only decoded
    std::atomic<int32_t> state{0};  // the step it is at (the manager's group states, 0 new)
    bool cancelled = false;         // unload or cancel came first: it finishes without loading
};

// One page to make drawable: read its file (or the game data's bytes), decode, make and upload.
struct TextureLoadRequest {
    int32_t id = 0;          // unique among texture requests, wrapping; workers find the request by it
    int32_t textureId = -1;  // the texture it loads
    bool fetch = false;      // uploaded to the device too, not only decoded
    std::string fileName;    // the page's external file; empty for pages inside the game data
    char* data = nullptr;  // owned until handed to the device texture
    uint32_t length = 0;  // bytes of data
    uint8_t* pixels = nullptr;  // owned decoded pixels (Image_Free)
    int width = 0, height = 0;  // of pixels
    int decoderKind = -1;  // 1 PNG, 2 QIOF, 3 GIF, 4 JPEG
    GRTexture* made = nullptr;  // owned: a PNG page decoded and made on the decode workers, until it is ready
    // The step it is at (the manager's texture states, 0 new); workers set it under the lock.
    std::atomic<int32_t> state{0};
    bool cancelled = false;        // cancelled while a worker ran: it finishes without a texture
    TexturePage* entry = nullptr;  // the texture's slot; null when the texture is gone
    int roomWaits = 0;             // passes its decode waited for room beside the dynamic pages (RoomForPage)
    ~TextureLoadRequest();
};

class TextureLoadManager {
public:
    bool automatic = true;  // pages load when first drawn; off: only forced loads and the runner's own pages
    bool debug = false;     // texturegroup_set_mode's debug switch: the texture group panel shows
    bool asynchronous = true;  // requests step once per frame; off: a request runs to its end at once
    // A draw of a page still decoded or made on a worker waits for it. The game's graphics start-up
    // turns this off: such a draw then acts as one of a texture not loaded yet (texture_draw_wait.h).
    bool drawsWaitForPages = true;
    int fallbackSprite = -1;  // drawn in place of a page not loaded yet; -1: nothing is drawn
    // The bound on the dynamic pages resident and decoding when a page's decode begins, in bytes of
    // pixels (below); tests lower it.
    static constexpr size_t kPagesBound = size_t(24) << 20;
    size_t pagesBound = kPagesBound;

    void CreateMutex() {}  // the lock exists with the manager
    Mutex& Lock() { return lock_; }

    bool RequestTexture(int id, TextureFetch how);
    // RequestTexture for a caller that has just looked up the slot of id (e, which may be null).
    bool RequestSlot(int id, TexturePage* e, TextureFetch how);
    bool LoadGroup(int group, bool fetch, bool asynchronous);
    bool UnloadGroup(int group);
    void CancelGroupLoads(int group, bool withTextures);
    void CancelTextureLoads(int textureId, bool withGroups);
    int FindGroupRequest(int group, bool fetch);
    TextureLoadRequest* FindTextureRequest(int requestId);
    bool ProcessGroupRequest(TextureGroupLoadRequest* r, bool asynchronous);
    bool ProcessTextureRequest(TextureLoadRequest* r, bool asynchronous);
    void Update();
    // Worker completions.
    void OnFileLoaded(char* data, int32_t length, int requestId);
    void OnImageDecoded(uint8_t* pixels, int width, int height, int requestId);

    // Background sprite loads (sprite_load_request.h): one step (asynchronous) or steps until done;
    // true once the request finished with a built or a lost sprite.
    bool ProcessSpriteRequest(SpriteLoadRequest* r, bool asynchronous);
    SpriteLoadRequest* FindSpriteRequest(int requestId);
    // sprite_delete: every request of the sprite reports it lost instead of building.
    void SpriteDeleted(int sprite);
    int SpriteRequestCount();
    // The state of the sprite's queued load, -1 without one.
    int SpriteRequestState(int sprite);
    // The sprite table starts again (game start, restart, end): every sprite request and every
    // outcome not yet posted is dropped.
    void DropSpriteRequests();
    // The decode of sprite request `id` found no request: frees the file data it was reading.
    void FreeSpriteOrphan(int requestId);

    // Queue sizes and a request's state (tests and the info panel).
    int TextureRequestCount();
    int GroupRequestCount();
    bool GroupLoading(int group);
    // State of the first queued request for a texture, -1 without one.
    int TextureRequestState(int textureId);
    // File data still held for decodes whose request was cancelled.
    int OrphanCount();
    // Drops every request and every orphaned buffer (shutdown, tests).
    void Clear();

private:
    bool StepTexture(TextureLoadRequest* r);
    bool StepGroup(TextureGroupLoadRequest* r);
    bool LoadsHeld() const;
    bool UnloadedFreed() const;
    bool RoomForPage(TextureLoadRequest* r);
    bool StepSprite(SpriteLoadRequest* r);
    void UpdateLocked();
    // One step (asynchronous) or steps until `finished`, with the lock held.
    template <typename Request, typename Step>
    bool Run(Request* r, bool async, int finished, Step step);
    TextureLoadRequest* NewTextureRequest(int textureId, bool fetch);
    bool FindQueuedTextureRequest(int textureId);

    Mutex lock_{"TextureLoadMutex"};  // held by every step and every worker completion
    // The queues, oldest first (owned): a request leaves its queue when it finishes.
    std::vector<TextureLoadRequest*> textures_;
    std::vector<TextureGroupLoadRequest*> groups_;  // likewise for groups
    std::vector<SpriteLoadRequest*> sprites_;       // likewise for background sprite loads
    // File data of requests cancelled while their decode ran, freed by the late completion.
    std::map<int, char*> orphans_;
    // File data of sprite requests dropped while their decode ran.
    std::multimap<int, char*> spriteOrphans_;
    bool synchronousStep_ = false;  // the request being stepped runs synchronously
    bool loadsRan_ = false;  // texture or group loads were queued at the last pass
    // After an unload: the driver frees the storage of pages drawn lately only once the frames in
    // flight that draw them are done (UnloadedFreed); then the heap's free memory is given back, and
    // group loads asked for meanwhile wait for that (LoadsHeld), for kHeldPasses passes at most.
    static constexpr int kHeldPasses = 4;
    // A dynamic page's decode begins while the dynamic pages resident and under way stay within
    // pagesBound with it: the pages a room asks for ahead of a room change, while the room left still
    // draws its own, then wait for the unload that lets go of those instead of being resident beside
    // them. The bound holds the largest room's pages (the menu's, the kitchen's: some 21 MiB) but not
    // two rooms' at once. A page waits kRoomWaitPasses passes at most, so a game that keeps more
    // loaded only loads later; a page with no other dynamic page resident or under way starts at once.
    static constexpr int kRoomWaitPasses = 60;
    int loadsAfterFrame_ = 0;  // the presented frame count the unloaded pages are freed by
    bool giveBackDue_ = false;
    int heldPasses_ = 0;
    uint64_t unloadedAfterFrame_ = 0;  // the device's frames presented at the last unload (the last to draw its pages)
    int32_t nextTextureId_ = 0;  // the next texture request's id
    int32_t nextGroupId_ = 0;    // the next group request's id
};

TextureLoadManager& TextureLoadManager_Get();
