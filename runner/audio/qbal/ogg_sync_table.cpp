/*
 * Turns integer handles into sync groups and the game's calls into queued commands. Start, stop,
 * pause and resume only add to a group's queue; the change happens in the group's next pass, while
 * the state queries already answer as if it had. Destroying a group empties its slot without
 * moving the others, so other handles stay valid. The tick reports errors and removes failed
 * groups, and the device pass drives the groups that have no thread.
 */
#include "runner/audio/qbal/ogg_sync_table.h"

#include <algorithm>
#include <mutex>

#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/ogg_sync_group.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

namespace {
std::vector<COggSyncGroup*>& SyncGroups() { return Qbal_State().ogg.syncGroups; }

// Null for an index outside the table or a freed slot.
COggSyncGroup* Find(int index) {
    const std::vector<COggSyncGroup*>& groups = SyncGroups();
    if (index < 0 || static_cast<size_t>(index) >= groups.size()) return nullptr;
    return groups[static_cast<size_t>(index)];
}

// The state as the game will see it once the queued commands have run.
int Seen(COggSyncGroup* g) {
    std::lock_guard<TableMutex> hold(g->lock);
    return g->SeenState();
}

// Commands that would not change the seen state are dropped, so repeated calls queue nothing.
void QueueWhen(int index, bool (*when)(int state), uint32_t command) {
    COggSyncGroup* g = Find(index);
    if (!g) return;
    // The test and the queueing share one lock, so no pass can change the state between them. A
    // second pause in a row sees state 2 and is dropped.
    std::lock_guard<TableMutex> hold(g->lock);
    if (when(g->SeenState())) g->Queue(command);
}
}  // namespace

// Takes the highest free slot, else appends; the group's thread starts at once.
int Ogg_CreateSyncGroup(bool loop) {
    auto* g = New<COggSyncGroup>(loop);
    std::vector<COggSyncGroup*>& groups = SyncGroups();
    size_t slot = groups.size();
    // Searches from the end: with slots 1 and 3 free out of four, slot 3 is taken. If none is
    // free, slot keeps the table's size and the group is appended.
    for (size_t i = groups.size(); i-- > 0;)
        if (!groups[i]) {
            slot = i;
            break;
        }
    if (slot == groups.size()) groups.push_back(g);
    else groups[slot] = g;
    g->Create(static_cast<int>(slot), Ogg_ChannelsPerThread(), Ogg_DevicePassesStreams());
    return static_cast<int>(slot);
}

void Ogg_DestroySyncGroup(int index) {
    COggSyncGroup* g = Find(index);
    if (!g) return;
    // The slot is emptied first, so the table no longer leads to the group while its destructor
    // ends the passes and frees it.
    SyncGroups()[static_cast<size_t>(index)] = nullptr;
    Delete(g);
}

void Ogg_DestroyAllSyncGroups() {
    for (size_t i = 0; i < SyncGroups().size(); ++i) Ogg_DestroySyncGroup(static_cast<int>(i));
    SyncGroups().clear();
    Qbal_State().ogg.debugGroup = -1;
}

COggSyncGroup* Ogg_SyncGroup(int index) { return Find(index); }

// A group with no track, or one already started, ignores the start.
void Ogg_StartSyncGroup(int index) {
    COggSyncGroup* g = Find(index);
    if (!g) return;
    std::lock_guard<TableMutex> hold(g->lock);
    // A paused group sees 2 and ignores the start; it needs a resume. Right after a queued stop
    // the seen state is 0, so stop then start queues both and restarts the music.
    if (g->trackCount > 0 && g->SeenState() == 0) g->Queue(kSyncPlay);
}
void Ogg_StopSyncGroup(int index) { QueueWhen(index, [](int s) { return s != 0; }, kSyncStop); }
void Ogg_PauseSyncGroup(int index) { QueueWhen(index, [](int s) { return s == 1; }, kSyncPause); }
void Ogg_ResumeSyncGroup(int index) { QueueWhen(index, [](int s) { return s == 2; }, kSyncResume); }

bool Ogg_SyncGroupIsPlaying(int index) {
    COggSyncGroup* g = Find(index);
    // A paused group counts as playing too, since only state 0 is stopped.
    return g && Seen(g) != 0;
}
bool Ogg_SyncGroupIsPaused(int index) {
    COggSyncGroup* g = Find(index);
    return g && Seen(g) == 2;
}

float Ogg_GetSyncGroupTrackPos(int index) {
    COggSyncGroup* g = Find(index);
    return g ? g->TrackPosition() : -1.0f;
}

int Ogg_GetSyncGroupRate(int index) {
    COggSyncGroup* g = Find(index);
    if (!g) return -1;
    std::lock_guard<TableMutex> hold(g->lock);
    return g->rate;
}

int Ogg_GetSyncGroupChannels(int index) {
    COggSyncGroup* g = Find(index);
    if (!g) return -1;
    std::lock_guard<TableMutex> hold(g->lock);
    return g->format == AL_FORMAT_MONO16 ? 1 : g->format == AL_FORMAT_STEREO16 ? 2 : 0;
}

int Ogg_AddSyncTrack(int group, CSoundAsset* asset) {
    COggSyncGroup* g = Find(group);
    // 0 is also the number of a group's first track, so the result alone does not show that the
    // group was missing.
    return g ? g->AddTrack(asset) : 0;
}

bool Ogg_SyncGroupsUse(const CSoundAsset* asset) {
    for (COggSyncGroup* g : SyncGroups()) {
        if (!g) continue;
        std::lock_guard<TableMutex> hold(g->lock);
        // Both pointers count: a play still decodes asset while pendingAsset waits for the next
        // one. Stopping clears neither, so a group holds on to its assets until it is destroyed.
        for (auto& t : g->tracks)
            if (t->asset == asset || t->pendingAsset == asset) return true;
    }
    return false;
}

void Ogg_SetDebugSyncGroup(int index) { Qbal_State().ogg.debugGroup = index; }

int Ogg_GetDebugSyncGroupTrackCount() {
    COggSyncGroup* g = Find(Qbal_State().ogg.debugGroup);
    if (!g) return 0;
    std::lock_guard<TableMutex> hold(g->lock);
    return g->trackCount;
}

int Ogg_SyncGroupDebugGetInfo(QBAL_SyncGroupDebugInfo* out) {
    const int debugGroup = Qbal_State().ogg.debugGroup;
    // Filled before the lookup, so the caller gets the slot count even when the call fails.
    out->slotCount = static_cast<int32_t>(SyncGroups().size());
    COggSyncGroup* g = Find(debugGroup);
    if (!g) return Fail(QBAL_INVALID_HANDLE, "Index does not map to an existing audio sync group\n");
    out->group = debugGroup;
    ALint s = 0, queued = 0, offset = 0;
    qbalGetSourcei(g->source, AL_SOURCE_STATE, &s);
    QBAL_CHECK("Getting source state");
    qbalGetSourcei(g->source, AL_BUFFERS_QUEUED, &queued);
    QBAL_CHECK("Getting source buffers queued");
    qbalGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
    QBAL_CHECK("Getting source frame offset");
    out->sourceState = s == AL_PLAYING ? 1 : s == AL_PAUSED ? 2 : s == AL_STOPPED ? 3 : 0;
    out->buffersQueued = queued;
    // Taken only after the source queries, as the lock is not held across calls into the source
    // layer.
    std::lock_guard<TableMutex> hold(g->lock);
    out->position = g->position;
    out->underruns = static_cast<int32_t>(g->underruns);
    const CSoundAsset* first = g->trackCount > 0 ? g->tracks[0]->pendingAsset : nullptr;
    const int firstChannels = first ? first->channels : 1;
    // Frames to bytes, as a share of one 16384-byte block: stereo at offset 2048 is 2 * 2048 * 2 =
    // 8192 bytes, or 0.5.
    out->playFraction = queued > 0 ? static_cast<float>(firstChannels * offset * 2) / 16384.0f : 0.0f;
    // On entry trackCount is the room in the caller's array, on return the number of tracks
    // described. With a null array only the number is given.
    const int n = std::min(out->trackCount, g->trackCount);
    out->trackCount = n;
    for (int i = 0; i < n && out->tracks; ++i) {
        const SOggChannel* t = g->tracks[static_cast<size_t>(i)].get();
        const CSoundAsset* a = t->asset ? t->asset : t->pendingAsset;
        QBAL_SyncGroupDebugTrack& d = out->tracks[i];
        d.track = i;
        // Points into the asset's own string, so it is good only as long as the asset and its name
        // last.
        d.name = a ? a->name.c_str() : "NULL";
        d.channels = a ? a->channels : 1;
        d.rate = a ? a->sampleRate : 44100;
        // Reported as 0 while the source has not played yet, or when the length is still
        // INT64_MAX.
        d.length = out->sourceState != 0 && t->trackLength != INT64_MAX ? t->trackLength : 0;
        d.position = t->trackPos;
        d.muted = a && a->gain.Load() == 0.0f;
    }
    return QBAL_OK;
}

// The library's tick: each group's thread errors are logged, and failed groups destroyed.
void Ogg_SyncGroupsTick() {
    std::vector<COggSyncGroup*>& groups = SyncGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        COggSyncGroup* g = groups[i];
        if (!g) continue;
        // Errors are reported before the failed check, so the reason is logged while the group
        // still exists.
        g->Report(static_cast<int>(i));
        bool failed;
        {
            std::lock_guard<TableMutex> hold(g->lock);
            failed = g->failed;
        }
        // The lock belongs to the group, so it is released before the group is deleted. The slot
        // turns null but stays in the table, which keeps this loop's index right.
        if (failed) Ogg_DestroySyncGroup(static_cast<int>(i));
    }
}

// On the output device's thread when it makes the passes (no group threads).
void Ogg_SyncGroupsPass() {
    for (COggSyncGroup* g : SyncGroups())
        if (g && g->byDevice) g->DevicePass();
}
