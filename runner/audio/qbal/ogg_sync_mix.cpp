// The decoding and mixing half of a sync group, all on the group's thread: opening the tracks,
// decoding each in 16 KB steps and summing the blocks with their gain ramps.
#include <algorithm>
#include <mutex>

#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/ogg_sync_group.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

namespace {
// Carries the track into the file callbacks and the outcome back. It lives on OpenTracks' stack
// and ok is read as soon as open returns, so the callback has to run before that.
struct FileOpen {
    SOggChannel* track;
    bool ok = false;
};
int TrackFileOpened(void* file, void* context) {
    auto* f = static_cast<FileOpen*>(context);
    // When the decoder does not accept the file, nothing else will close it. On success it stays
    // open, as the decoder goes on reading from it.
    if (Ogg_OpenFile(&f->track->vf, file) != 0) {
        Services().files.close(file);
        return 0;
    }
    f->ok = true;
    return 0;
}
int TrackFileFailed(void*) { return 0; }
}  // namespace

// The ramp stops one step short of g1, where the next block begins: 8 bytes from 0 to 1 use gains
// 0, 0.25, 0.5 and 0.75. Clamping happens per track, so order matters at the limit: 30000 + 10000
// becomes 32767, and a following -10000 gives 22767.
void SyncGroup_MixBlock(int16_t* dst, const int16_t* src, int bytes, float g0, float g1) {
    const int m = bytes / 2;
    for (int i = 0; i < m; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(m) * (g1 - g0) + g0;
        const int v = static_cast<int>(gain * static_cast<float>(src[i]) + static_cast<float>(dst[i]));
        dst[i] = static_cast<int16_t>(std::clamp(v, -32767, 32767));
    }
}

// vfOpen guards ov_clear, so closing a closed track is harmless. The asset, length and position
// stay, so the track still counts in the group's position after it ended.
void COggSyncGroup::CloseTrack(SOggChannel* t) {
    if (t->vfOpen) ov_clear(&t->vf);
    t->vfOpen = false;
    t->state = 0;
    std::lock_guard<TableMutex> hold(lock);
    t->active = false;
}

// The passes themselves write the track values, so only the result needs the lock. If a track of
// 60000 frames has ended while one of 100000 is at 81920, the position is 81920.
void COggSyncGroup::UpdatePosition() {
    int64_t longest = 0, furthest = 0;
    for (auto& t : tracks) {
        if (!t->asset) continue;
        longest = std::max(longest, t->trackLength);
        furthest = std::max(furthest, t->trackPos);
    }
    std::lock_guard<TableMutex> hold(lock);
    position = std::min(longest, furthest);
}

// Fills one block, across the loop seam if needed, and mixes it; returns the bytes mixed. 0 tells
// MixTracks to close the track. A read error drops what this call had already decoded.
int COggSyncGroup::DecodeTrack(SOggChannel* t) {
    char* block = t->memory + t->block * kOggBlockBytes;
    int sum = 0;
    bool seamWithoutData = false;
    while (sum < kOggBlockBytes) {
        int section = 0;
        const long n = ov_read(&t->vf, block + sum, kOggBlockBytes - sum, &section);
        if (n < 0) {
            AddError("ov_read returned %d -> %s\n", static_cast<int>(n), Ogg_ErrorText(static_cast<int>(n)));
            t->block ^= 1;
            return 0;
        }
        if (n == 0) {
            if (!loop) break;
            // At the end ov_pcm_tell equals the length, so the remainder is 0 and the track
            // restarts. The minimum of 1 avoids dividing by zero for an empty track.
            const int64_t length = std::max<int64_t>(t->trackLength, 1);
            const int r = ov_pcm_seek(&t->vf, ov_pcm_tell(&t->vf) % length);
            if (r != 0) {
                AddError("ov_pcm_seek returned %d -> %s\n", r, Ogg_ErrorText(r));
                break;
            }
            if (seamWithoutData) break;  // nothing after the seam either: do not spin
            seamWithoutData = true;
            continue;
        }
        // A loop shorter than a block crosses the seam several times in one call, so any data
        // clears the flag.
        seamWithoutData = false;
        sum += static_cast<int>(n);
    }
    if (sum == 0) {
        t->block ^= 1;
        return 0;
    }
    const float now = t->asset ? t->asset->gain.Load() : 1.0f;
    // Starting from the gain the last block ended on avoids a jump between blocks when the asset's
    // gain changes.
    SyncGroup_MixBlock(mix[mixIndex], reinterpret_cast<const int16_t*>(block), sum, t->prevGain, now);
    t->prevGain = now;
    const int channels = t->info ? t->info->channels : 1;
    int64_t pos = t->trackPos + sum / (channels * 2);
    // A full stereo block is 4096 frames: from 8192 in a loop of 10000 the sum 12288 becomes 2288.
    // That is also where the decoder stands after the seam, so MixTracks need not seek.
    if (loop && t->trackLength > 0) pos %= t->trackLength;
    {
        std::lock_guard<TableMutex> hold(lock);
        t->trackPos = pos;
    }
    t->block ^= 1;
    return sum;
}

void COggSyncGroup::MixTracks() {
    for (auto& t : tracks) {
        bool active;
        {
            std::lock_guard<TableMutex> hold(lock);
            // A newly added track is active before it is opened, hence the second test on vfOpen.
            active = t->active;
        }
        if (!active || !t->vfOpen) continue;
        // Brings the decoder back to the track's own position, above all after OpenTracks' probe
        // has read ahead. A position beyond the length is not sought.
        if (ov_pcm_tell(&t->vf) != t->trackPos && t->trackLength >= t->trackPos) ov_pcm_seek(&t->vf, t->trackPos);
        if (DecodeTrack(t.get()) <= 0) t->state = 5;
        if (t->state == 5) CloseTrack(t.get());
    }
    UpdatePosition();
}

bool COggSyncGroup::OpenTracks() {
    for (auto& t : tracks) {
        CSoundAsset* a = t->asset;
        if (!a) continue;
        t->prevGain = a->gain.Load();
        bool opened;
        if (a->streamed && !a->path.empty()) {
            FileOpen f{t.get()};
            Services().files.open(a->path.c_str(), &f, TrackFileOpened, TrackFileFailed);
            opened = f.ok;
        } else {
            t->reader = OggMemoryReader{a->compressedData, a->compressedSize};
            opened = Ogg_OpenMemory(&t->vf, &t->reader) == 0;
        }
        if (!opened) {
            // Tracks opened earlier in the loop stay open here; the pass that sees failed closes
            // them.
            t->state = 0;
            AddError("failed to open stream file!");
            return false;
        }
        t->vfOpen = true;
        {
            std::lock_guard<TableMutex> hold(lock);
            t->active = true;
        }
        // 3 plays once and 4 loops; Pass counts both as open. CloseTrack sets 0 again if the probe
        // below gives nothing.
        t->state = 3 + (loop ? 1 : 0);
        t->info = ov_info(&t->vf, -1);
        const int64_t length = ov_pcm_total(&t->vf, -1);
        {
            std::lock_guard<TableMutex> hold(lock);
            t->trackLength = length;
        }
        t->block = 0;
        // A track that gives nothing is closed now. The probe's samples are not mixed: MixTracks
        // seeks the track back to the group's clock, so every track is heard from its first sample
        // after the block of silence.
        char* probe = t->memory;
        int section = 0;
        if (!t->info || ov_read(&t->vf, probe, kOggBlockBytes, &section) <= 0) CloseTrack(t.get());
    }
    SOggChannel* first = tracks.empty() ? nullptr : tracks.front().get();
    std::lock_guard<TableMutex> hold(lock);
    // Slot 0 decides for the whole group. The samples of the other tracks are added as they are,
    // with no conversion, so they need the same rate and channel count.
    if (first && first->info) {
        format = first->info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        rate = static_cast<int>(first->info->rate);
    }
    return true;
}

