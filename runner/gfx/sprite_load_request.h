#pragma once
// A background sprite load (sprite_add_ext): the sprite exists at once, its file or download arrives
// on a worker or in the asynchronous pass, the image decodes on a job worker and is cut into frames
// there, and the texture load manager's per-frame pass builds the sprite and posts async event 60
// {"filename", "id", "http_status", "status"}. Worker completions find the request by id under
// "TextureLoadMutex" and only store results and a new state; the queue changes on the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/gfx/image/image_common.h"

struct TexturePageEntry;

// States of TextureLoadManager::ProcessSpriteRequest.
enum SpriteLoadState : int32_t {
    kSpriteLoadNew = 0,
    kSpriteLoadWaitFile = 1,  // the file, download or decode is under way
    kSpriteLoadPages = 2,  // a skeleton was read: load its atlas pages' image files
    kSpriteLoadWaitPages = 3,
    kSpriteLoadDecodePages = 4,  // with prefetch: decode the page images on jobs
    kSpriteLoadWaitPageDecodes = 5,
    kSpriteLoadBuild = 6,
    kSpriteLoadBuilt = 7,
    kSpriteLoadLost = 8,
    kSpriteLoadReported = 10,
    kSpriteLoadFinished = 11,
    kSpriteLoadNoSprite = 12,     // status -3
    kSpriteLoadFileFailed = 13,   // status -4
    kSpriteLoadDecodeFailed = 14, // status -5
    kSpriteLoadBuildFailed = 15,  // status -6
};

// One atlas page image of a skeleton load: its file, then (with prefetch) its decoded pixels.
struct SpriteLoadPage {
    std::atomic<char*> data{nullptr};  // memory manager block
    std::atomic<uint32_t> length{0};  // bytes of data
    std::atomic<uint8_t*> pixels{nullptr};  // Image_Free
    std::atomic<int32_t> width{0}, height{0};  // of pixels
};

struct SpriteLoadRequest {
    SpriteLoadRequest(const char* fileName, int32_t sprite, int32_t frames, int32_t xOrigin, int32_t yOrigin,
                      bool prefetch);
    // Frees what the sprite has not taken: file data, frames, kept pixels.
    ~SpriteLoadRequest();
    SpriteLoadRequest(const SpriteLoadRequest&) = delete;
    SpriteLoadRequest& operator=(const SpriteLoadRequest&) = delete;

    int32_t id;  // unique, wrapping; worker completions find the request by it
    int32_t sprite;  // the sprite slot the load fills
    int32_t frames;  // at least 1
    int32_t xOrigin, yOrigin;  // the origin the built sprite gets, in pixels
    bool prefetch;  // keep the decoded pixels and upload them when the sprite is built
    std::string fileName;  // as the game named it (a path or an http(s) URL)
    std::atomic<char*> data{nullptr};  // the loaded file (memory manager block)
    std::atomic<uint32_t> length{0};  // bytes of data
    std::atomic<uint8_t*> pixels{nullptr};  // decoded image, kept with prefetch (Image_Free)
    int32_t width = 0, height = 0;  // the decoded image's pixels
    std::atomic<int32_t> httpStatus{200};  // the download's status; 200 for a file
    // One owned entry per frame over the whole image, texture -1 until the sprite is built.
    TexturePageEntry** entries = nullptr;
    // The opaque pixels of every frame together, in frame pixels (inclusive).
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    int32_t decoderKind = -1;  // 1 PNG, 2 QIOF, 3 GIF, 4 JPEG
    bool decoding = false;     // a decode job reads the data
    std::atomic<int32_t> state{kSpriteLoadNew};  // a SpriteLoadState; workers set it under the manager's lock
    // The sprite was deleted: the load reports it lost (status -2) and builds nothing.
    bool spriteLost = false;
    bool succeeded = false;  // built and reported with status 0

    // A skeleton load (a ".json" file). The skeleton sprite object, owned until the sprite takes it
    // (freed through the hooks); the atlas folder and the two texts, stored by the file completions.
    void* skeletal = nullptr;
    std::string atlasFolder;  // the folder the atlas's page paths are relative to
    std::atomic<char*> atlasText{nullptr}, jsonText{nullptr};  // memory manager blocks, null until read
    std::atomic<uint32_t> atlasLength{0}, jsonLength{0};  // bytes of each
    // The atlas's pages, as the skeleton job read them: image path and the kit's page record.
    std::vector<std::string> pagePaths;
    std::vector<void*> pageRecords;  // the kit's page records, not owned
    // Made when the page files are asked for, one per collected page.
    std::unique_ptr<SpriteLoadPage[]> pages;
    int32_t pageCount = 0;  // entries of pages
    // Loads (texts, then page files) still to arrive; whoever takes it to 0 starts the next job.
    std::atomic<int32_t> pending{0};
};

// What the manager needs from the sprite table above it.
struct SpriteLoadHooks {
    bool (*exists)(int32_t sprite);  // the sprite slot still holds the sprite the load is for
    // Builds the sprite from the request, taking its file data and entries; false on failure.
    bool (*build)(SpriteLoadRequest& request);
    // Frees a skeleton object the sprite did not take.
    void (*freeSkeleton)(void* skeletal);
};
void SpriteLoad_Install(const SpriteLoadHooks& hooks);

// Posts the async events of the outcomes the manager's pass reported (called by it, unlocked).
void SpriteLoad_PostOutcomes();

// The file of request `id` arrived (a worker, or at once from the save area): bytes (owned by the
// callee; null or empty for none). Stores them and starts the decode, or fails the request.
void SpriteLoad_ReceiveFile(char* bytes, int32_t size, int32_t id);
// Starts the decode of the request's data by its first bytes (under the manager's lock); an unknown
// kind or a decoder that cannot start fails the request (state 14).
void SpriteLoad_Decode(SpriteLoadRequest& request);
// Frames cut from a decoded image: one owned entry per frame (texture -1), and the bounds over all.
struct SpriteFrameCut {
    TexturePageEntry** entries = nullptr;  // frames entries, owned by the caller
    int32_t frames = 0;  // at least 1
    int32_t left = 0, right = 0, top = 0, bottom = 0;  // frame pixels, inclusive
};
// Cuts a decoded width x height RGBA image into `frames` strips (at least 1, at most one a column),
// each entry trimmed to the pixels of non-zero alpha.
SpriteFrameCut SpriteLoad_CutFrames(const uint8_t* pixels, int32_t width, int32_t height, int32_t frames);
void SpriteLoad_FreeFrames(TexturePageEntry** entries, int32_t frames);

// The decoder kind of data by its first bytes: 1 PNG, 2 QIOF, 3 GIF, 4 JPEG; -1 for none.
int32_t SpriteLoad_KindOf(const uint8_t* data, uint32_t length);
// Starts the decoder of that kind on a job (holding `token`, -1 for none); false when it cannot start.
bool SpriteLoad_StartDecode(int32_t kind, const uint8_t* data, uint32_t length, ImageCallback done,
                            ImageCallbackExtra doneExtra, void* user, int32_t token);

// Skeleton loads. One more text or page file arrived (or will not): the caller holds the manager's
// lock; the last one starts `next` as a job with the request id, or fails the request.
void SpriteLoad_Arrived(SpriteLoadRequest& r, void (*next)(void* id), int32_t failState);
// States 2 and 4 of the manager's step (its lock held): start the page files' loads, or the page
// images' decodes.
void SpriteLoad_StartPageFiles(SpriteLoadRequest& r);
void SpriteLoad_StartPageDecodes(SpriteLoadRequest& r);
// The request id as the user data of a job or completion, and back.
void* SpriteLoad_Cookie(int32_t id);
int32_t SpriteLoad_FromCookie(void* user);
