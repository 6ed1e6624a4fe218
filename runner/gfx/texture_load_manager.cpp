// The texture load manager's requests: RequestTexture, group load and unload, the two state
// machines and the per-frame pass.
#include "runner/gfx/texture_load_manager.h"

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_heap.h"
#include "runner/gfx/texture_predecode.h"

#include "runner/gfx/sprite_load_request.h"

#include "runner/core/memory_manager.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gfx_state.h"
#include "runner/gfx/image/gif_reader.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/image/qiof.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_pages.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {
enum TexState { kNew, kRead, kWaitFile, kDecode, kWaitDecode, kFromData, kFromPixels, kUpload, kLoaded, kCancelled,
                kFinished, kNoEntry, kFileFailed, kDecodeFailed };
enum GroupState { gNew, gWaiting, gComplete, gCancelled, gFinished, gBadGroup, gFailed, gHeld };

int32_t NextId(int32_t& counter) {
    const int32_t id = counter;
    counter = counter == INT32_MAX ? 0 : counter + 1;
    return id;
}

void* Cookie(int id) { return reinterpret_cast<void*>(intptr_t(id)); }
int FromCookie(void* user) { return int(reinterpret_cast<intptr_t>(user)); }

void FileDone(char* bytes, int32_t size, void* user) {
    TextureLoadManager_Get().OnFileLoaded(bytes, size, FromCookie(user));
}
void Decoded(uint8_t* pixels, int w, int h, void* user) {
    TextureLoadManager_Get().OnImageDecoded(pixels, w, h, FromCookie(user));
}
void DecodedExtra(uint8_t* pixels, int w, int h, void* user, uint8_t) { Decoded(pixels, w, h, user); }

bool Resident(const TexturePage* e) { return e && e->texture && !e->fallback; }

// A page's pixels (RGBA8, one level), known from the game data before it loads.
size_t PageBytes(const TexturePage* e) {
    return size_t(std::max<int>(e->width, 0)) * size_t(std::max<int>(e->height, 0)) * 4;
}

// Makes the entry's device texture from the request's encoded data (states 5 and 6).
GRTexture* CreateFromData(TextureLoadRequest* r) {
    int w = 0, h = 0;
    GRTexture* t = TextureLoad_FromData(r, &w, &h);
    if (t) TextureLoad_Attach(r, t, w, h);
    return t;
}
}  // namespace

TextureLoadRequest::~TextureLoadRequest() {
    GR_D3D_FreeTexture(made);
    VH_FREE(data);
    Image_Free(pixels);
}

TextureLoadManager& TextureLoadManager_Get() {
    static TextureLoadManager manager;
    return manager;
}

TextureLoadRequest* TextureLoadManager::NewTextureRequest(int textureId, bool fetch) {
    auto* r = new TextureLoadRequest;
    r->id = NextId(nextTextureId_);
    r->textureId = textureId;
    r->fetch = fetch;
    return r;
}

bool TextureLoadManager::FindQueuedTextureRequest(int textureId) {
    for (TextureLoadRequest* r : textures_)
        if (r->textureId == textureId && r->fetch) return true;
    return false;
}

bool TextureLoadManager::RequestTexture(int id, TextureFetch how) { return RequestSlot(id, GR_Texture_GetEntry(id), how); }

bool TextureLoadManager::RequestSlot(int id, TexturePage* e, TextureFetch how) {
    if (!e) return false;
    // Every draw asks, and nearly always for a resident page: that answer needs no lock, since
    // entries and group status change only on the main thread, the one that draws. A page of a
    // dynamic group not loaded whole goes on to load the group.
    TextureGroup* g = how.viaGroup ? TextureGroup_Get(e->group) : nullptr;
    const bool wholeGroup = g && g->type == 1 && !g->status[0];
    if (Resident(e) && !wholeGroup) return true;
    std::lock_guard<Mutex> hold(lock_);
    // With the manager set synchronous, a fetch a draw starts completes before the draw, as
    // texturegroup_load does: nothing is left to a worker's timing.
    const bool synchronous = how.synchronous || !asynchronous;
    bool resident = Resident(e);
    if (!how.force && !e->internalGroup && !automatic) return how.pendingOk || resident;
    if (g && g->type == 1) {
        if (g->status[0]) return true;
        if (FindGroupRequest(e->group, true) >= 0) return how.pendingOk || resident;
        auto* r = new TextureGroupLoadRequest;
        r->id = NextId(nextGroupId_);
        r->group = e->group;
        r->fetch = true;
        ProcessGroupRequest(r, !synchronous);
        resident = Resident(e);
        if (synchronous) delete r;
        return how.pendingOk || resident;
    }
    if (resident) return true;
    if (FindQueuedTextureRequest(id)) return how.pendingOk;
    TextureLoadRequest* r = NewTextureRequest(id, true);
    ProcessTextureRequest(r, !synchronous);
    resident = Resident(e);
    if (synchronous) delete r;
    return how.pendingOk || resident;
}

bool TextureLoadManager::LoadGroup(int index, bool fetch, bool async) {
    TextureGroup* g = TextureGroup_Get(index);
    if (!g) {
        Console_PrintfDebug("TextureLoadManager::LoadGroup(): Texture group with index %d not found\n", index);
        return false;
    }
    if (g->type == 0) {
        Console_PrintfDebug(
            "TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with texturegroup_load() - \"%s\" is "
            "of type Default\n",
            g->name);
        return true;
    }
    if (g->status[0] && (!fetch || g->status[1])) return true;
    std::lock_guard<Mutex> hold(lock_);
    if (FindGroupRequest(index, fetch) >= 0) return false;
    auto* r = new TextureGroupLoadRequest;
    r->id = NextId(nextGroupId_);
    r->group = index;
    r->fetch = fetch;
    const bool result = ProcessGroupRequest(r, async);
    if (async) return result;
    delete r;
    return g->status[0] && (!fetch || g->status[1]);
}

bool TextureLoadManager::UnloadGroup(int index) {
    TextureGroup* g = TextureGroup_Get(index);
    if (!g) {
        Console_PrintfDebug("TextureLoadManager::UnloadGroup(): Texture group with index %d not found\n", index);
        return false;
    }
    if (g->type == 0) {
        Console_PrintfDebug("TextureLoadManager::UnloadGroup(): Texture group %s is in WAD and can't be unloaded\n",
                            g->name);
        return false;
    }
    CancelGroupLoads(index, true);
    VertexBuilder_Flush();
    for (int32_t id : g->textures)
        if (GR_Texture_GetEntry(id)) GR_Texture_Free(id);
    TextureGroup_RefreshStatus(index);
    // The pages' device storage just freed would otherwise stay resident in the heap; that of pages
    // the frames in flight draw is freed by the driver only once they are done, and given back after.
    GpuHeap_GiveBackFree();
    loadsAfterFrame_ = Gfx_State().presentedFrames + 1;
    uint64_t drawn = 0;
    if (GpuDevice* device = GR_D3D_Device()) device->PresentedFrames(&unloadedAfterFrame_, &drawn);
    giveBackDue_ = true;
    heldPasses_ = kHeldPasses;
    return true;
}

void TextureLoadManager::CancelGroupLoads(int group, bool withTextures) {
    std::lock_guard<Mutex> hold(lock_);
    for (TextureGroupLoadRequest* r : groups_)
        if (r->group == group) r->cancelled = true;
    if (!withTextures) return;
    if (TextureGroup* g = TextureGroup_Get(group))
        for (int32_t id : g->textures)
            for (TextureLoadRequest* r : textures_)
                if (r->textureId == id) r->cancelled = true;
}

void TextureLoadManager::CancelTextureLoads(int textureId, bool withGroups) {
    std::lock_guard<Mutex> hold(lock_);
    for (TextureLoadRequest* r : textures_)
        if (r->textureId == textureId) r->cancelled = true;
    if (!withGroups) return;
    if (TexturePage* e = GR_Texture_GetEntry(textureId))
        for (TextureGroupLoadRequest* r : groups_)
            if (r->group == e->group && e->group >= 0) r->cancelled = true;
}

int TextureLoadManager::FindGroupRequest(int group, bool fetch) {
    std::lock_guard<Mutex> hold(lock_);
    for (TextureGroupLoadRequest* r : groups_)
        if (r->group == group && (!fetch || r->fetch)) return r->id;
    return -1;
}

TextureLoadRequest* TextureLoadManager::FindTextureRequest(int requestId) {
    std::lock_guard<Mutex> hold(lock_);
    for (TextureLoadRequest* r : textures_)
        if (r->id == requestId) return r;
    return nullptr;
}

// A cancelled request (the group was unloaded) loads nothing more: it only waits for the pass that
// deletes it, so the group reads unloaded at once.
bool TextureLoadManager::GroupLoading(int group) {
    std::lock_guard<Mutex> hold(lock_);
    for (const TextureGroupLoadRequest* r : groups_)
        if (r->group == group && !r->cancelled) return true;
    return false;
}

int TextureLoadManager::TextureRequestCount() {
    std::lock_guard<Mutex> hold(lock_);
    return int(textures_.size());
}
int TextureLoadManager::TextureRequestState(int textureId) {
    std::lock_guard<Mutex> hold(lock_);
    for (TextureLoadRequest* r : textures_)
        if (r->textureId == textureId) return r->state;
    return -1;
}

int TextureLoadManager::OrphanCount() {
    std::lock_guard<Mutex> hold(lock_);
    return int(orphans_.size());
}

int TextureLoadManager::GroupRequestCount() {
    std::lock_guard<Mutex> hold(lock_);
    return int(groups_.size());
}

template <typename Request, typename Step>
bool TextureLoadManager::Run(Request* r, bool async, int finished, Step step) {
    std::lock_guard<Mutex> hold(lock_);
    const bool wasSync = synchronousStep_;
    synchronousStep_ = !async;
    bool result = step(r);
    while (!async && r->state != finished) result = step(r);
    synchronousStep_ = wasSync;
    return result;
}

bool TextureLoadManager::ProcessGroupRequest(TextureGroupLoadRequest* r, bool async) {
    return Run(r, async, gFinished, [this](TextureGroupLoadRequest* q) { return StepGroup(q); });
}

// Until a frame is presented after an unload and the memory it freed is given back, for a few passes
// at most (a game that presents nothing is not held up).
bool TextureLoadManager::LoadsHeld() const {
    return heldPasses_ > 0 && (giveBackDue_ || GpuHeap_GivingBack());
}

bool TextureLoadManager::UnloadedFreed() const {
    if (Gfx_State().presentedFrames < loadsAfterFrame_) return false;
    // The driver frees the storage once the frames that drew the pages are done: a give-back before
    // that left it resident beside the pages loaded next (some 10 MiB at the board's), on a loaded
    // machine three frames after the unload.
    uint64_t presented = 0, drawn = 0;
    if (GpuDevice* device = GR_D3D_Device()) device->PresentedFrames(&presented, &drawn);
    return drawn >= unloadedAfterFrame_;
}

bool TextureLoadManager::RoomForPage(TextureLoadRequest* r) {
    if (r->roomWaits >= kRoomWaitPasses) return true;
    if (!LoadsHeld()) {  // else the unloaded pages' storage is not freed yet
        size_t taken = 0;
        for (int i = 0; i < TextureGroup_Count(); ++i)
            if (const TextureGroup* g = TextureGroup_Get(i); g && g->type == 1)
                for (int32_t id : g->textures)
                    if (const TexturePage* e = GR_Texture_GetEntry(id); Resident(e)) taken += PageBytes(e);
        for (const TextureLoadRequest* q : textures_)
            if (q->made) taken += size_t(q->width) * size_t(q->height) * 4;
        if (taken == 0 || taken + PageBytes(r->entry) <= pagesBound) return true;
    }
    ++r->roomWaits;
    return false;
}

bool TextureLoadManager::StepGroup(TextureGroupLoadRequest* r) {
    TextureGroup* g = TextureGroup_Get(r->group);
    switch (r->state.load()) {
        case gNew:
        case gHeld: {
            const bool held = r->state == gHeld;
            // Asked for right after an unload: the pages start once a frame has let go of the
            // unloaded ones, so that they take the memory those held.
            if (g && !r->cancelled && !synchronousStep_ && LoadsHeld()) {
                if (!held) groups_.push_back(r);
                r->state = gHeld;
                return !held;
            }
            if (r->cancelled) {
                r->state = gCancelled;
            } else if (!g) {
                r->state = gBadGroup;
            } else {
                for (int32_t id : std::vector<int32_t>(g->textures)) {
                    if (id < 0 || id >= GR_Texture_SlotCount()) continue;
                    TextureLoadRequest* t = NewTextureRequest(id, r->fetch);
                    const bool asyncTexture = !synchronousStep_;
                    ProcessTextureRequest(t, asyncTexture);
                    if (!asyncTexture) delete t;
                }
                r->state = gWaiting;
            }
            if (!synchronousStep_ && !held) groups_.push_back(r);
            return true;
        }
        case gWaiting:
            if (r->cancelled) r->state = gCancelled;
            else if (!g) r->state = gBadGroup;
            else if (g->status[2]) r->state = gFailed;
            else if (g->status[0] && (!r->fetch || g->status[1])) r->state = gComplete;
            return false;
        case gComplete: GpuHeap_GiveBackFree(); [[fallthrough]];  // what the group's reads and decodes freed
        case gCancelled: r->state = gFinished; return true;
        case gBadGroup:
        case gFailed: r->state = gFinished; return false;
        default: return false;
    }
}

namespace {
// The entry's first failure names its group and file on the console; the group's status then
// never reaches loaded, so a game that waits for it would otherwise wait in silence.
void MarkFailed(const TextureLoadRequest* r) {
    TexturePage* e = r->entry;
    if (!e) return;
    if (!e->loadFailed) {
        const TextureGroup* g = TextureGroup_Get(e->group);
        Console_Printf("Texture group %s: texture page \"%s\" could not be loaded\n", g ? g->name : "?",
                       r->fileName.c_str());
    }
    e->loadFailed = -1;
}
}  // namespace

bool TextureLoadManager::ProcessTextureRequest(TextureLoadRequest* r, bool async) {
    return Run(r, async, kFinished, [this](TextureLoadRequest* q) { return StepTexture(q); });
}

bool TextureLoadManager::StepTexture(TextureLoadRequest* r) {
    const bool async = !synchronousStep_;
    TexturePage* e = r->entry;
    auto failed = [&](int state) {
        MarkFailed(r);
        r->state = state;
    };
    switch (r->state.load()) {
        case kNew:
            r->entry = GR_Texture_GetEntry(r->textureId);
            r->state = r->entry ? kRead : kNoEntry;
            // A page in the game data decodes on a worker from now on, so the later step that makes
            // its device texture finds the pixels ready (or waits for the rest of the decode) instead
            // of decoding on the main thread. The request's steps stay as many as before.
            if (async && r->fetch && Resident(r->entry)) TexturePredecode_Queue(r->entry->texture);
            if (async) textures_.push_back(r);
            return false;
        case kRead: {
            if (r->cancelled) { r->state = kCancelled; return false; }
            if (!e) { r->state = kNoEntry; return false; }
            if (Resident(e)) { r->state = r->fetch ? kUpload : kLoaded; return false; }
            char name[260];
            TextureGroup_FileName(r->textureId, name, sizeof name);
            r->fileName = name;
            int32_t size = 0;
            char* data = nullptr;
            if (LoadSave_SaveFileExists(name)) {
                data = File_LoadFromSave(name, &size);
            } else if (async) {
                r->state = kWaitFile;  // before the read: a read without workers completes at once
                if (!File_LoadAsync(name, FileDone, Cookie(r->id))) failed(kFileFailed);
                return false;
            } else {
                data = File_LoadForRead(name, &size);
            }
            if (!data) { failed(kFileFailed); return false; }
            r->data = data;
            r->length = uint32_t(size);
            r->state = async && r->fetch ? kDecode : kFromData;
            return false;
        }
        case kDecode: {
            if (r->cancelled) { VH_FREE(r->data); r->data = nullptr; r->state = kCancelled; return false; }
            if (!e) { r->state = kNoEntry; return false; }
            if (Resident(e)) { VH_FREE(r->data); r->data = nullptr; r->state = r->fetch ? kUpload : kLoaded; return false; }
            if (!r->data) { failed(kFileFailed); return false; }
            if (async && !RoomForPage(r)) return false;  // decodes in a later pass
            const auto* d = reinterpret_cast<const uint8_t*>(r->data);
            const uint32_t n = r->length;
            int kind = -1;
            if (n >= 4 && d[0] == 0x89 && std::memcmp(d + 1, "PNG", 3) == 0) kind = 1;
            else if (n >= 4 && (std::memcmp(d, "fioq", 4) == 0 || std::memcmp(d, "2zoq", 4) == 0)) kind = 2;
            else if (n >= 4 && std::memcmp(d, "GIF8", 4) == 0) kind = 3;
            else if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) kind = 4;
            if (kind < 0) { r->state = kFromData; return false; }
            if (kind == 1 && TextureLoad_ToPageDecoders(r)) { r->state = kWaitDecode; return false; }
            r->decoderKind = kind;
            r->state = kWaitDecode;  // before the submit: a decode without workers completes at once
            bool started = false;
            switch (kind) {
                case 1: started = ReadPNG_Async(d, n, Decoded, Cookie(r->id), -1, true); break;
                case 2: started = QIOF_ReadAsync(d, n, DecodedExtra, Cookie(r->id), -1, 1); break;
                case 3: started = ReadGIF_Async(d, n, Decoded, Cookie(r->id), -1, 1); break;
                default: started = ReadJPEG_Async(d, n, DecodedExtra, Cookie(r->id), -1, 1); break;
            }
            if (!started && r->state == kWaitDecode) r->state = kFromData;
            return false;
        }
        case kWaitDecode:
            if (r->made) {
                const PageStep step = TextureLoad_StepOnPageDecoders(r);
                if (step != PageStep::Waiting)
                    r->state = step == PageStep::Cancelled ? kCancelled : step == PageStep::NoEntry ? kNoEntry : kUpload;
                return false;
            }
            // A decode job still reads the data: the late completion frees it with its pixels.
            if (r->cancelled) {
                if (r->data) orphans_[r->id] = r->data;
                r->data = nullptr;
                r->state = kCancelled;
            }
            return false;
        case kFromData:
        case kFromPixels: {
            const bool pixels = r->state == kFromPixels;
            auto drop = [&] {
                VH_FREE(r->data);
                r->data = nullptr;
                Image_Free(r->pixels);
                r->pixels = nullptr;
            };
            if (r->cancelled) { drop(); r->state = kCancelled; return false; }
            if (!e) { r->state = kNoEntry; return false; }
            if (Resident(e)) { drop(); r->state = !pixels && r->fetch ? kUpload : kLoaded; return false; }
            if (!r->data) { failed(kFileFailed); return false; }
            GRTexture* t = CreateFromData(r);
            if (!t) { drop(); failed(kFileFailed); return false; }
            if (pixels && r->pixels) {
                GR_D3D_SyncTextureMipsFromPixels(t, r->pixels, r->width, r->height);
                Image_Free(r->pixels);
                r->pixels = nullptr;
                GpuHeap_GiveBackFree();  // not only once the group is done: no page is resident twice
            }
            r->state = !pixels && r->fetch ? kUpload : kLoaded;
            return false;
        }
        case kUpload:
            if (r->cancelled) { r->state = kCancelled; return false; }
            if (Resident(e)) GR_D3D_SyncTextureMips(e->texture);
            r->state = kLoaded;
            return false;
        case kLoaded:
        case kCancelled:
            if (e) TextureGroup_RefreshStatus(e->group);
            r->state = kFinished;
            return e != nullptr;
        case kFileFailed:
        case kDecodeFailed:
            MarkFailed(r);  // also for failures a worker reported
            [[fallthrough]];
        case kNoEntry:
            if (e) TextureGroup_RefreshStatus(e->group);
            r->state = kFinished;
            return false;
        default: return false;
    }
}

void TextureLoadManager::OnFileLoaded(char* data, int32_t length, int requestId) {
    std::lock_guard<Mutex> hold(lock_);
    TextureLoadRequest* r = FindTextureRequest(requestId);
    if (!r || r->state != kWaitFile) {
        VH_FREE(data);
        return;
    }
    if (!data) {
        r->state = kFileFailed;
        return;
    }
    r->data = data;
    r->length = uint32_t(length);
    r->state = r->fetch ? kDecode : kFromData;
}

void TextureLoadManager::OnImageDecoded(uint8_t* pixels, int width, int height, int requestId) {
    std::lock_guard<Mutex> hold(lock_);
    TextureLoadRequest* r = FindTextureRequest(requestId);
    if (!r || r->state != kWaitDecode) {
        Image_Free(pixels);
        if (auto it = orphans_.find(requestId); it != orphans_.end()) {
            VH_FREE(it->second);
            orphans_.erase(it);
        }
        return;
    }
    if (!pixels) {
        r->state = kDecodeFailed;
        return;
    }
    r->pixels = pixels;
    r->width = width;
    r->height = height;
    r->state = kFromPixels;
}

void TextureLoadManager::Update() {
    UpdateLocked();
    SpriteLoad_PostOutcomes();
}

void TextureLoadManager::UpdateLocked() {
    std::lock_guard<Mutex> hold(lock_);
    if (heldPasses_ > 0) --heldPasses_;
    if (giveBackDue_ && (UnloadedFreed() || heldPasses_ == 0)) {
        giveBackDue_ = false;
        GpuHeap_GiveBackFree();
    }
    for (size_t i = 0; i < textures_.size(); ++i) ProcessTextureRequest(textures_[i], true);
    std::erase_if(textures_, [](TextureLoadRequest* r) {
        if (r->state != kFinished) return false;
        delete r;
        return true;
    });
    // A sprite built here may start loads of its own: index, do not iterate.
    for (size_t i = 0; i < sprites_.size(); ++i) ProcessSpriteRequest(sprites_[i], true);
    std::erase_if(sprites_, [](SpriteLoadRequest* r) {
        if (r->state != kSpriteLoadFinished) return false;
        delete r;
        return true;
    });
    for (size_t i = 0; i < groups_.size(); ++i) ProcessGroupRequest(groups_[i], true);
    std::erase_if(groups_, [](TextureGroupLoadRequest* r) {
        if (r->state != gFinished) return false;
        delete r;
        return true;
    });
    // A burst of loads freed its file data and decoded pixels: given back to the system once it ends,
    // else they stay resident beside the textures made of them.
    if (!textures_.empty() || !groups_.empty()) {
        loadsRan_ = true;
    } else if (loadsRan_) {
        loadsRan_ = false;
        GpuHeap_GiveBackFree();
    }
}

void TextureLoadManager::Clear() {
    std::lock_guard<Mutex> hold(lock_);
    for (TextureLoadRequest* r : textures_) delete r;
    for (TextureGroupLoadRequest* r : groups_) delete r;
    DropSpriteRequests();
    textures_.clear();
    groups_.clear();
    for (auto& [id, data] : orphans_) VH_FREE(data);
    orphans_.clear();
    giveBackDue_ = false;
    heldPasses_ = 0;
    automatic = true;
    debug = false;
    asynchronous = true;
    drawsWaitForPages = true;
    fallbackSprite = -1;
    pagesBound = kPagesBound;
}
