#include "runner/audio/qbal/audio_group.h"

#include <deque>
#include <map>

#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_pcm.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

namespace {

std::map<int, CAudioGroup*>& Groups() { return Qbal_State().groups.byId; }

const char* const kStateText[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NoGroup() { return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio group\n"); }

void SetState(CAudioGroup* g, int state) {
    g->state = state;
    QBAL_LOG(5, "Audio group %d -> %s\n", g->id, kStateText[state]);
}

// Joins the loader thread (a finished one, or one cut short by a new load or shut-down).
void StopThread(CAudioGroup* g) {
    if (g->thread) Services().threads.stop(g->thread);
    g->thread = nullptr;
    g->threadStarted = false;
}

// The assets' pointers into a group file must not outlive it.
void ReleaseData(CAudioGroup* g) {
    for (CSoundAsset* a : g->assets) {
        a->FreeALBuffer();
        a->data = nullptr;
        a->compressedData = nullptr;
        a->compressedSize = 0;
        OggPcm_Drop(a);
    }
    if (g->data) Qbal_State().groups.released.push_back(g->data);
    g->data = nullptr;
}

// On the group's loader thread: prepares every asset of the group (decoding Ogg images loaded
// whole), then raises loadFinished for the tick.
void LoaderThread(void* argument) {
    int id = static_cast<int>(reinterpret_cast<intptr_t>(argument));
    CAudioGroup* g = Group_Find(id);
    if (!g) return;
    for (CSoundAsset* a : Asset_Table())
        if (a && a->groupId == id) a->Prepare();
    g->loadFinished.store(true, std::memory_order_release);
}

}  // namespace

CAudioGroup* Group_Find(int id) {
    auto it = Groups().find(id);
    return it == Groups().end() ? nullptr : it->second;
}

bool Group_IsLoaded(int id) {
    if (id == 0) return true;
    CAudioGroup* g = Group_Find(id);
    return g && g->state == 2;
}

float Group_Gain(int id) {
    CAudioGroup* g = Group_Find(id);
    return g ? g->gain.current : 1.0f;
}

void Group_AttachAsset(CSoundAsset* asset) {
    CAudioGroup* g = Group_Find(asset->groupId);
    if (!g) return;
    if (g->state == 1 || g->state == 2) asset->Prepare();
    g->assets.push_back(asset);
}

void Group_DeferDefault() {
    if (CAudioGroup* g = Group_Find(0))
        for (CSoundAsset* a : g->assets) a->preparePending = true;
}

bool Group_AnyLoading() {
    for (auto& [id, g] : Groups())
        if (g->state == 1 && !g->loadFinished.load(std::memory_order_acquire)) return true;
    return false;
}

// An unloading group lets go of its data once none of its voices plays; a loaded one is reported to
// the game's poll.
void Group_Tick(int64_t now) {
    for (auto& [id, g] : Groups()) {
        g->gain.Step(now);
        if (id == 0) continue;
        if (g->state == 3 && !Noise_AnyActiveInGroup(id)) {
            ReleaseData(g);
            SetState(g, 0);
        } else if (g->state == 1 && g->loadFinished.load(std::memory_order_acquire)) {
            SetState(g, 2);
            StopThread(g);
            Qbal_State().groups.loaded.push_back(id);
        }
    }
}

void Group_DeleteAll() {
    for (auto& [id, g] : Groups()) {
        StopThread(g);
        ReleaseData(g);
        delete g;
    }
    Groups().clear();
    Qbal_State().groups.nextId = 0;
    // Released blocks belong to the runner: the poll hands them back even after shut-down.
}

extern "C" {

int QBAL_GroupCreate(const char* name, int* out) {
    if (!name || !out) return NullArg();
    CAudioGroup* g = new CAudioGroup;  // created before the service tables are installed
    g->id = Qbal_State().groups.nextId++;
    g->name = name;
    Groups()[g->id] = g;
    for (CSoundAsset* a : Asset_Table())
        if (a && a->groupId == g->id) g->assets.push_back(a);
    *out = g->id;
    return QBAL_OK;
}

int QBAL_GroupGetCount(int* out) {
    if (!out) return NullArg();
    *out = static_cast<int>(Groups().size());
    return QBAL_OK;
}

int QBAL_GroupGetName(int id, const char** out) {
    if (!out) return NullArg();
    CAudioGroup* g = Group_Find(id);
    *out = g ? g->name.c_str() : "";
    return QBAL_OK;
}

int QBAL_GroupGetState(int id, int* out) {
    if (!out) return NullArg();
    CAudioGroup* g = Group_Find(id);
    if (!g) return NoGroup();
    *out = g->state;
    return QBAL_OK;
}

int QBAL_GroupGetLoadProgress(int id, int* out) {
    if (!out) return NullArg();
    CAudioGroup* g = Group_Find(id);
    *out = id == 0 || (g && g->state == 2) ? 100 : g && g->state == 1 ? g->progress.load() : 0;
    return QBAL_OK;
}

int QBAL_GroupGetAssetCount(int id, int* out) {
    if (!out) return NullArg();
    CAudioGroup* g = Group_Find(id);
    if (!g) return NoGroup();
    *out = static_cast<int>(g->assets.size());
    return QBAL_OK;
}

int QBAL_GroupGetAssets(int id, int32_t* out) {
    if (!out) return NullArg();
    auto& table = Asset_Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] && table[i]->groupId == id) *out++ = static_cast<int32_t>(i);
    return QBAL_OK;
}

int QBAL_GroupGetGain(int id, float* out) {
    if (!out) return NullArg();
    CAudioGroup* g = Group_Find(id);
    if (!g) return NoGroup();
    *out = g->gain.current;
    return QBAL_OK;
}

int QBAL_GroupSetGain(int id, float gain, int ms) {
    CAudioGroup* g = Group_Find(id);
    if (!g) return NoGroup();
    g->gain.Set(gain > 0 ? gain : 0.0f, ms > 0 ? ms : 0);
    return QBAL_OK;
}

int QBAL_GroupSetAssetData(int id, int groupIndex, const void* data) {
    for (CSoundAsset* a : Asset_Table())
        if (a && a->groupId == id && a->groupIndex == groupIndex) {
            a->FreeALBuffer();
            a->data = data;
            return QBAL_OK;
        }
    return Fail(QBAL_INVALID_HANDLE,
                "An audio asset from the given audio group with the given index could not be found\n");
}

// Takes the group file's block (the runner's until released) and prepares its assets on a thread
// of their own; only an unloaded group with assets loads.
int QBAL_GroupLoad(int id, void* data) {
    CAudioGroup* g = Group_Find(id);
    if (!g || g->assets.empty() || g->state != 0) return Fail(QBAL_NOT_ALLOWED, "Failed to load audio group\n");
    SetState(g, 1);
    g->data = data;
    g->work = 0;
    g->progress.store(0);
    g->threadStarted = false;
    g->loadFinished.store(false);
    StopThread(g);
    if (Services().threads.start(&g->thread, LoaderThread, reinterpret_cast<void*>(static_cast<intptr_t>(id))))
        g->threadStarted = true;
    return QBAL_OK;
}

// Voices of the group stop softly; the data goes at a later tick (Group_Tick).
int QBAL_GroupUnload(int id) {
    CAudioGroup* g = Group_Find(id);
    if (id == 0 || !g || g->state != 2) return Fail(QBAL_NOT_ALLOWED, "Failed to unload audio group\n");
    SetState(g, 3);
    Noise_SoftStopGroup(id);
    return QBAL_OK;
}

int QBAL_GroupStopAll(int id) {
    Noise_SoftStopGroup(id);
    return QBAL_OK;
}

int QBAL_GroupPollLoaded(int* out) {
    if (!out) return NullArg();
    std::deque<int>& loaded = Qbal_State().groups.loaded;
    if (loaded.empty()) return QBAL_NOTHING_PENDING;
    *out = loaded.front();
    loaded.pop_front();
    return QBAL_OK;
}

int QBAL_GroupPollReleasedData(void** out) {
    if (!out) return NullArg();
    std::deque<void*>& released = Qbal_State().groups.released;
    if (released.empty()) return QBAL_NOTHING_PENDING;
    *out = released.front();
    released.pop_front();
    return QBAL_OK;
}

}  // extern "C"
