// The C interface of streams and sync groups: the checks made before the Ogg layer is asked.
#include "runner/audio/qbal/audio_group.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/ogg_sync_table.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

namespace {
constexpr int kStreamBase = 300000;

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }

// The stream at a sound index, destroyed or not; null outside 300000..399999 or for an empty slot.
CSoundAsset* StreamAt(int sound) {
    const int slot = sound - kStreamBase;
    auto& table = Stream_Table();
    if (slot < 0 || slot >= 100000 || static_cast<size_t>(slot) >= table.size()) return nullptr;
    return table[static_cast<size_t>(slot)];
}

// The asset table's name for a sound index; null outside the table.
const char* AssetName(int sound) {
    const auto& names = Asset_Names();
    return sound >= 0 && static_cast<size_t>(sound) < names.size() ? names[static_cast<size_t>(sound)].c_str()
                                                                   : nullptr;
}
}  // namespace

std::vector<CSoundAsset*>& Stream_Table() { return Qbal_State().sounds.streams; }

void Streams_DeleteAll() {
    for (CSoundAsset*& a : Stream_Table()) delete a;
    Stream_Table().clear();
}

extern "C" {

// A stream is named by its path; its format is read from the file now, its samples while it plays.
int QBAL_StreamCreate(const char* path, int* out) {
    if (!path || !out) return NullArg();
    auto* a = new CSoundAsset;
    a->alBuffer.store(0);
    a->channels = 1;
    a->streamed = a->compressed = true;
    a->name = a->path = path;
    auto& table = Stream_Table();
    size_t slot = table.size();
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) {
            slot = i;
            break;
        }
    if (slot == table.size()) table.push_back(a);
    else table[slot] = a;
    Ogg_ReadStreamInfo(a);
    *out = kStreamBase + static_cast<int>(slot);
    return QBAL_OK;
}

// Only marks the stream: the Ogg tick deletes it once no channel or sync group plays it.
int QBAL_StreamDestroy(int sound) {
    CSoundAsset* a = StreamAt(sound);
    if (!a || a->destroyed) return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio stream\n");
    for (CNoise* v : Noise_Pool())
        if (v->active && v->soundIndex == sound) Audio_StopSoundNoise(v, true);
    a->destroyed = true;
    return QBAL_OK;
}

int QBAL_StreamUpdate() { return QBAL_OK; }

int QBAL_SyncGroupCreate(int loop, int* out) {
    if (!out) return NullArg();
    *out = Ogg_CreateSyncGroup(loop != 0);
    return QBAL_OK;
}

int QBAL_SyncGroupDestroy(int index) {
    Ogg_DestroySyncGroup(index);
    return QBAL_OK;
}

// Adds the sound as the group's next track: Ogg sounds only, of one rate and channel count per group.
int QBAL_SyncGroupPlay(int group, int sound, int* out) {
    if (!out) return NullArg();
    CSoundAsset* a = Audio_GetSound(sound);
    if (!a) return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio asset\n");
    if (!a->PlaysThroughOgg()) return Fail(QBAL_NOT_ALLOWED, "Cannot play uncompressed sounds in an audio sync group\n");
    if (!Group_IsLoaded(a->groupId)) return Fail(QBAL_NOT_ALLOWED, "Audio group for asset has not been loaded\n");
    const int groupRate = Ogg_GetSyncGroupRate(group), groupChannels = Ogg_GetSyncGroupChannels(group);
    const int rate = a->GetSampleRate(), channels = a->GetNumChannels();
    const char* name = AssetName(sound);
    if (groupRate > 0 && groupRate != rate) {
        QBAL_LOG(2, "Note: Sync group %d uses assets with a sample rate of %dHz, but asset %s has a sample rate of %dHz\n",
                 group, groupRate, name ? name : "(null)", rate);
        return Fail(QBAL_NOT_ALLOWED, "Cannot mix assets of differing sample rates in a sync group.\n");
    }
    if (groupChannels > 0 && groupChannels != channels) {
        QBAL_LOG(2, "Note: Sync group %d uses assets with %d channel(s), but asset %s has %d channel(s)\n", group,
                 groupChannels, name ? name : "(null)", channels);
        return Fail(QBAL_NOT_ALLOWED, "Cannot mix assets of differing channel formats in a sync group.\n");
    }
    if (a->streamed && a->path.empty()) {
        QBAL_LOG(2, "COggAudio::PlaySound- could not find audio file for sound %s\n", a->name.c_str());
        *out = -1;
        return QBAL_OK;
    }
    *out = Ogg_AddSyncTrack(group, a);
    return QBAL_OK;
}

int QBAL_SyncGroupStart(int index) {
    Ogg_StartSyncGroup(index);
    return QBAL_OK;
}
int QBAL_SyncGroupStop(int index) {
    Ogg_StopSyncGroup(index);
    return QBAL_OK;
}
int QBAL_SyncGroupPause(int index) {
    Ogg_PauseSyncGroup(index);
    return QBAL_OK;
}
int QBAL_SyncGroupResume(int index) {
    Ogg_ResumeSyncGroup(index);
    return QBAL_OK;
}

int QBAL_SyncGroupIsPlaying(int index, int* out) {
    if (!out) return NullArg();
    *out = Ogg_SyncGroupIsPlaying(index);
    return QBAL_OK;
}

int QBAL_SyncGroupIsPaused(int index, int* out) {
    if (!out) return NullArg();
    *out = Ogg_SyncGroupIsPaused(index);
    return QBAL_OK;
}

int QBAL_SyncGroupGetTrackPos(int index, float* out) {
    if (!out) return NullArg();
    *out = Ogg_GetSyncGroupTrackPos(index);
    return QBAL_OK;
}

int QBAL_SyncGroupSetDebug(int index) {
    Ogg_SetDebugSyncGroup(index);
    return QBAL_OK;
}

int QBAL_SyncGroupGetDebugTrackCount(int* out) {
    if (!out) return NullArg();
    *out = Ogg_GetDebugSyncGroupTrackCount();
    return QBAL_OK;
}

int QBAL_SyncGroupGetDebugInfo(QBAL_SyncGroupDebugInfo* out) {
    if (!out) return NullArg();
    return Ogg_SyncGroupDebugGetInfo(out);
}

}  // extern "C"
