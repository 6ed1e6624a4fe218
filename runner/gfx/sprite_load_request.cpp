// The sprite queue of the texture load manager: the request's life, its state machine and the event
// that reports its outcome.
#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/gfx_state.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "runner/core/async/async_events.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/event_codes.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"

namespace {
SpriteLoadQueue& Loads() { return Gfx_State().spriteLoads; }


// Wraps from INT32_MAX to 0, since signed overflow would be undefined behaviour.
int32_t NextId() {
    const int32_t id = Loads().nextId;
    Loads().nextId = Loads().nextId == INT32_MAX ? 0 : Loads().nextId + 1;
    return id;
}

// Only queues the outcome, because steps run under the manager's lock and events are posted
// without it. The outcome carries its own values, so the request may be deleted before the event
// goes out.
void Report(const SpriteLoadRequest& r, int32_t status) {
    Loads().outcomes.push_back({r.fileName, r.sprite, r.httpStatus.load(), status});
}

}  // namespace

void SpriteLoad_PostOutcomes() {
    std::vector<SpriteLoadQueue::Outcome> outcomes;
    {
        std::lock_guard<Mutex> hold(TextureLoadManager_Get().Lock());
        // The swap keeps the lock short and empties the queue in one go; outcomes reported while
        // the events are being posted wait for the next call.
        outcomes.swap(Loads().outcomes);
    }
    for (const SpriteLoadQueue::Outcome& o : outcomes)
        AsyncEvent_Post(DsMap_CreateFromList({{"filename", 0, o.fileName.c_str()},
                                              {"id", double(o.sprite), nullptr},
                                              {"http_status", double(o.httpStatus), nullptr},
                                              {"status", double(o.status), nullptr}}),
                        kAsyncImageLoaded);
}

void SpriteLoad_Install(const SpriteLoadHooks& hooks) { Loads().hooks = hooks; }

// A frame count of 0 or less becomes 1, and a null name becomes an empty string.
SpriteLoadRequest::SpriteLoadRequest(const char* name, int32_t spriteIndex, int32_t frameCount, int32_t x, int32_t y,
                                     bool keepPixels)
    : id(NextId()), sprite(spriteIndex), frames(std::max(frameCount, 1)), xOrigin(x), yOrigin(y),
      prefetch(keepPixels), fileName(name ? name : "") {}

// Whatever the build hook took over must have been set to null in the request by then, or it would
// be freed a second time here.
SpriteLoadRequest::~SpriteLoadRequest() {
    VH_FREE(data.exchange(nullptr));
    Image_Free(pixels.exchange(nullptr));
    SpriteLoad_FreeFrames(entries, frames);
    VH_FREE(atlasText.exchange(nullptr));
    VH_FREE(jsonText.exchange(nullptr));
    for (int32_t i = 0; i < pageCount; ++i) {
        VH_FREE(pages[size_t(i)].data.exchange(nullptr));
        Image_Free(pages[size_t(i)].pixels.exchange(nullptr));
    }
    if (skeletal && Loads().hooks.freeSkeleton) Loads().hooks.freeSkeleton(skeletal);
}

bool TextureLoadManager::ProcessSpriteRequest(SpriteLoadRequest* r, bool async) {
    std::lock_guard<Mutex> hold(lock_);
    // The previous mode is put back at the end, so a synchronous run nested in another step leaves
    // the outer one's mode intact.
    const bool wasSync = synchronousStep_;
    synchronousStep_ = !async;
    // Becomes true once a step reports a built or lost sprite. In the loop the step stands left of
    // the ||, so it still runs when result is already true.
    bool result = StepSprite(r);
    // A synchronous run steps until the request has finished; the waiting states have nothing to
    // step, so they end the loop rather than spin.
    while (!async && r->state != kSpriteLoadFinished && r->state != kSpriteLoadWaitFile &&
           r->state != kSpriteLoadWaitPages && r->state != kSpriteLoadWaitPageDecodes)
        result = StepSprite(r) || result;
    synchronousStep_ = wasSync;
    return result;
}

bool TextureLoadManager::StepSprite(SpriteLoadRequest* r) {
    const int32_t state = r->state.load();
    // A deletion takes effect only in states about to start new work. Waiting states are left to
    // their completions, and a sprite already built still reports status 0.
    if (r->spriteLost &&
        (state == kSpriteLoadPages || state == kSpriteLoadDecodePages || state == kSpriteLoadBuild)) {
        r->state = kSpriteLoadLost;
        return false;
    }
    switch (state) {
        case kSpriteLoadNew:
            r->state = kSpriteLoadWaitFile;
            // Completions find a request by searching sprites_, so one that is not queued here is
            // invisible to them. A synchronous run leaves the queue alone.
            if (!synchronousStep_) sprites_.push_back(r);
            return false;
        case kSpriteLoadPages:
            SpriteLoad_StartPageFiles(*r);
            return false;
        case kSpriteLoadDecodePages:
            SpriteLoad_StartPageDecodes(*r);
            return false;
        case kSpriteLoadBuild:
            // A missing exists hook counts as a missing sprite, and a missing build hook as a
            // failed build.
            if (!Loads().hooks.exists || !Loads().hooks.exists(r->sprite)) {
                r->state = kSpriteLoadNoSprite;
                return false;
            }
            r->state = Loads().hooks.build && Loads().hooks.build(*r) ? kSpriteLoadBuilt : kSpriteLoadBuildFailed;
            return false;
        case kSpriteLoadBuilt:
            Report(*r, 0);
            r->succeeded = true;
            r->state = kSpriteLoadFinished;
            return true;
        case kSpriteLoadLost:
            Report(*r, -2);
            r->state = kSpriteLoadFinished;
            return true;
        case kSpriteLoadNoSprite:
        case kSpriteLoadFileFailed:
        case kSpriteLoadDecodeFailed:
        case kSpriteLoadBuildFailed:
            // The order of the enum fixes the status the game sees: state 12 gives -3, and state
            // 14 gives -3 - 2 = -5.
            Report(*r, -3 - (state - kSpriteLoadNoSprite));
            r->state = kSpriteLoadReported;
            return false;
        // A failure takes one more step to finish, without a second event: a missing sprite goes
        // through states 6, 12, 10 and 11.
        case kSpriteLoadReported:
            r->state = kSpriteLoadFinished;
            return false;
        default:  // waiting, or finished
            return false;
    }
}

// The pointer is only good while the caller itself holds the lock, since a drop deletes the
// request under it.
SpriteLoadRequest* TextureLoadManager::FindSpriteRequest(int requestId) {
    std::lock_guard<Mutex> hold(lock_);
    for (SpriteLoadRequest* r : sprites_)
        if (r->id == requestId) return r;
    return nullptr;
}

// Only marks the requests; StepSprite later moves them to the lost state, so work under way is not
// cut off.
void TextureLoadManager::SpriteDeleted(int sprite) {
    std::lock_guard<Mutex> hold(lock_);
    for (SpriteLoadRequest* r : sprites_)
        if (r->sprite == sprite) r->spriteLost = true;
}

int TextureLoadManager::SpriteRequestCount() {
    std::lock_guard<Mutex> hold(lock_);
    return int(sprites_.size());
}

// Gives the state of the first queued request for the sprite, or -1 when there is none.
int TextureLoadManager::SpriteRequestState(int sprite) {
    std::lock_guard<Mutex> hold(lock_);
    for (const SpriteLoadRequest* r : sprites_)
        if (r->sprite == sprite) return r->state;
    return -1;
}

void TextureLoadManager::DropSpriteRequests() {
    std::lock_guard<Mutex> hold(lock_);
    for (SpriteLoadRequest* r : sprites_) {
        // A decode still reading the data frees it when it finds the request gone; page decodes
        // leave theirs to the job that waits for them all.
        if (r->decoding) spriteOrphans_.emplace(r->id, r->data.exchange(nullptr));
        // One id can hold several blocks: a load with 3 pages parks three. Exchanging in null
        // keeps the destructor below from freeing data that a decode still reads.
        if (r->state == kSpriteLoadWaitPageDecodes)
            for (int32_t i = 0; i < r->pageCount; ++i) spriteOrphans_.emplace(r->id, r->pages[size_t(i)].data.exchange(nullptr));
        delete r;
    }
    sprites_.clear();
    // Outcomes not yet posted are dropped too, so no event follows for them.
    Loads().outcomes.clear();
}

// Called once the decodes that read the blocks are over. An id with nothing parked gives an empty
// range, and nothing happens.
void TextureLoadManager::FreeSpriteOrphan(int requestId) {
    std::lock_guard<Mutex> hold(lock_);
    const auto [first, last] = spriteOrphans_.equal_range(requestId);
    for (auto it = first; it != last; ++it) VH_FREE(it->second);
    spriteOrphans_.erase(first, last);
}
