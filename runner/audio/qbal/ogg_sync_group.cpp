/*
 * Keeps a group's source fed, one pass at a time. Callers queue commands under the group's lock; a
 * pass applies at most the oldest one to the source and, while playing, refills the AL buffers
 * that have been played. Two buffers circulate, filled in turn from the two mix blocks, and the
 * first block after a play is silence. Create has to come before any pass, and the passes have to
 * be over before CleanUp frees the source and buffers. When a track cannot be opened, failed is
 * set and the following pass closes the tracks and ends the group's passes.
 */
#include "runner/audio/qbal/ogg_sync_group.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

namespace {
constexpr int kMixBytes = 32895;  // two 16 KB blocks and room to align the first to 128 bytes
constexpr int64_t kPeriodNs = 16000000;

void SyncThreadMain(void* argument) {
    auto* g = static_cast<COggSyncGroup*>(argument);
    for (;;) {
        const int64_t start = NowNs();
        bool again = false;
        if (g->Pass(&again)) return;
        if (again) continue;
        // The pass's own time comes off the period: after 0.6 ms of work 15.4 ms are left, and the
        // sleep is 15 whole milliseconds. A pass longer than the period is followed at once by the
        // next.
        const int64_t left = kPeriodNs - (NowNs() - start);
        if (left > 0) Services().threads.sleep(static_cast<uint32_t>(left / 1000000));
    }
}
}  // namespace

void COggSyncGroup::Create(int groupIndex, int trackCapacity, bool passedByDevice) {
    capacity = trackCapacity;
    for (int i = 0; i < capacity; ++i) {
        tracks.push_back(std::make_unique<SOggChannel>());
        tracks.back()->owner = this;
    }
    failed = quit = ended = false;
    index = groupIndex;
    mixMemory = static_cast<char*>(Alloc(kMixBytes));
    // Rounds up to the next multiple of 128: memory at 0x1010 gives 0x1080. At most 127 bytes are
    // skipped, so both blocks still fit. mixMemory keeps the unrounded address because that is the
    // one to free.
    const uintptr_t at = (reinterpret_cast<uintptr_t>(mixMemory) + 127) & ~uintptr_t(127);
    mix[0] = reinterpret_cast<int16_t*>(at);
    mix[1] = reinterpret_cast<int16_t*>(at + kOggBlockBytes);
    qbalGenSources(1, &source);
    QBAL_CHECK("Generating source");
    qbalSourcef(source, AL_GAIN, 0.0f);
    QBAL_CHECK("Setting source gain");
    qbalSourcei(source, AL_DISTANCE_MODEL_QB, AL_NONE);
    QBAL_CHECK("Setting source distance model");
    qbalSourcei(source, AL_DRY_MIX_QB, 1);
    QBAL_CHECK("Setting source dry mix");
    qbalGenBuffers(2, buffers);
    QBAL_CHECK("Generating buffers");
    mixIndex = 0;
    for (auto& t : tracks) {
        t->Init(0);
        t->voiceIndex = -1;
    }
    byDevice = passedByDevice;
    // A pass may begin before start returns, so the source, buffers, mix blocks and tracks must
    // all be ready here.
    if (!byDevice && !Services().threads.start(&thread, SyncThreadMain, this)) thread = nullptr;
    created = true;
}

void COggSyncGroup::CleanUp() {
    // The destructor calls this too; after an explicit CleanUp that second call ends here.
    if (!created) return;
    {
        std::lock_guard<TableMutex> hold(lock);
        quit = true;
    }
    if (byDevice) {
        bool again = false;
        if (!ended) Pass(&again);  // the quit pass closes the tracks
    } else if (thread) {
        // The frees below need the thread gone. If it never started, no pass ran either, so no
        // decoder was opened and there is nothing to close.
        Services().threads.stop(thread);
        thread = nullptr;
    }
    {
        std::lock_guard<TableMutex> hold(lock);
        if (errorFlag) QBAL_LOG(2, "%s", error);
        error[0] = 0;
        errorFlag = false;
    }
    if (mixMemory) {
        // AL refuses to delete a buffer that is still queued; the quit pass has unqueued both by
        // now.
        qbalDeleteBuffers(2, buffers);
        QBAL_CHECK("Deleting buffers");
        qbalDeleteSources(1, &source);
        QBAL_CHECK("Deleting source");
    }
    tracks.clear();
    Free(mixMemory);
    mixMemory = nullptr;
    created = false;
}

// The asset only becomes pending: the next play command moves it into the track and opens it, so
// adding to a playing group is not heard until then. The first track sets rate and format
// provisionally, and OpenTracks replaces them with what the decoder reports.
int COggSyncGroup::AddTrack(CSoundAsset* asset) {
    std::lock_guard<TableMutex> hold(lock);
    const int number = trackCount;
    if (trackCount >= capacity) {
        QBAL_LOG(2, "Error: Audio sync groups cannot contain more than %d tracks.\n", capacity);
        return number;
    }
    ++trackCount;
    if (rate == 0) rate = asset->GetSampleRate();
    if (format == 0) format = asset->GetNumChannels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    SOggChannel* t = tracks[static_cast<size_t>(number)].get();
    t->pendingAsset = asset;
    t->pendingMask = 1;
    t->pendingStart = 0;
    t->active = true;
    return number;
}

// The caller holds the lock. Only the newest command counts: with state 1 and a pause then a
// resume waiting, the result is 1. A waiting stop gives 0.
int COggSyncGroup::SeenState() {
    if (commands.empty()) return state;
    const uint32_t last = commands.back();
    if (last == kSyncPlay || last == kSyncResume) return 1;
    if (last == kSyncPause) return 2;
    return 0;
}

void COggSyncGroup::Queue(uint32_t command) { commands.push_back(command); }

// Takes the source state read at the start of the pass. A source has to be stopped first, since AL
// only gives back buffers it has finished with, and stopping marks the whole queue as processed.
void COggSyncGroup::StopSource(ALint s) {
    if (s == AL_PLAYING || s == AL_PAUSED) {
        qbalSourceStop(source);
        QBAL_CHECK("Stopping source");
    }
    for (ALint i = 0, n = SourceCount(AL_BUFFERS_QUEUED); i < n; ++i) UnqueueOne();
}

ALint COggSyncGroup::SourceCount(ALenum what) {
    ALint n = 0;
    qbalGetSourcei(source, what, &n);
    QBAL_CHECK(what == AL_BUFFERS_QUEUED ? "Getting source buffers queued" : "Getting source buffers processed");
    return n;
}

ALuint COggSyncGroup::UnqueueOne() {
    ALuint b = 0;
    qbalSourceUnqueueBuffers(source, 1, &b);
    QBAL_CHECK("Unqueueing source buffer");
    return b;
}

// Each played buffer is taken off, filled with a new mix and queued again at the end, so the
// number in circulation stays the same. If both ran out, both are refilled here in order.
void COggSyncGroup::Refill() {
    const ALint processed = SourceCount(AL_BUFFERS_PROCESSED);
    if (processed > 0) {
        std::lock_guard<TableMutex> hold(lock);
        // The silent block is first in the queue, so the first processed buffer means it has been
        // played.
        m_leadIn = false;
    }
    for (ALint i = 0; i < processed; ++i) {
        const ALuint b = UnqueueOne();
        // The tracks are added onto the block, so it must start at zero; whatever no track fills
        // stays silence.
        std::memset(mix[mixIndex], 0, kOggBlockBytes);
        MixTracks();
        qbalBufferData(b, format, mix[mixIndex], kOggBlockBytes, rate);
        QBAL_CHECK("Buffering data");
        qbalSourceQueueBuffers(source, 1, &b);
        QBAL_CHECK("Queueing source buffer");
        mixIndex ^= 1;
    }
}

bool COggSyncGroup::Pass(bool* again) {
    *again = false;
    bool stop;
    uint32_t cmd;
    {
        std::lock_guard<TableMutex> hold(lock);
        stop = quit || failed;
    }
    {
        std::lock_guard<TableMutex> hold(lock);
        // The command is only read here and removed after it has run. Until then SeenState still
        // counts it, so callers never see the old state in between.
        cmd = commands.empty() ? 0 : commands.front();
    }
    ALint s = 0;
    qbalGetSourcei(source, AL_SOURCE_STATE, &s);
    QBAL_CHECK("Getting source state");

    if (stop) {
        StopSource(s);
        for (auto& t : tracks)
            if (t->state != 0) CloseTrack(t.get());
        ended = true;
        return true;
    }
    if (cmd == kSyncPlay && (s == AL_INITIAL || s == AL_STOPPED)) {
        std::memset(mix[0], 0, kOggBlockBytes);
        std::memset(mix[1], 0, kOggBlockBytes);
        {
            std::lock_guard<TableMutex> hold(lock);
            for (auto& t : tracks) {
                // The previous asset stays in use up to this point; from here the pass decodes the
                // pending one from its start.
                if (t->pendingAsset) t->asset = t->pendingAsset;
                t->trackPos = 0;
            }
            position = 0;
            m_leadIn = true;
        }
        mixIndex = 0;
        if (!OpenTracks()) {
            std::lock_guard<TableMutex> hold(lock);
            // The next pass, asked for at once, finds failed set and closes the tracks that did
            // open before this one.
            failed = true;
            *again = true;
            return false;
        }
        qbalBufferData(buffers[0], format, mix[0], kOggBlockBytes, rate);
        QBAL_CHECK("Buffering data");
        // Block 0 stays silent and the first music goes into block 1. Buffer 0 is the first to
        // come back, so mixIndex returns to 0 afterwards.
        mixIndex = 1;
        MixTracks();
        qbalBufferData(buffers[1], format, mix[1], kOggBlockBytes, rate);
        QBAL_CHECK("Buffering data");
        qbalSourceQueueBuffers(source, 2, buffers);
        QBAL_CHECK("Queueing source buffers");
        qbalSourcef(source, AL_GAIN, 1.0f);
        QBAL_CHECK("Setting source gain");
        qbalSourcePlay(source);
        QBAL_CHECK("Playing source");
        mixIndex = 0;
        std::lock_guard<TableMutex> hold(lock);
        state = 1;
    } else if (cmd == kSyncStop) {
        StopSource(s);
        for (auto& t : tracks)
            if (t->state != 0) CloseTrack(t.get());
        std::lock_guard<TableMutex> hold(lock);
        for (auto& t : tracks) t->trackPos = 0;
        position = 0;
        state = 0;
    } else if (cmd == kSyncPause || cmd == kSyncResume) {
        // The group is paused or playing from here on, however its source stands: a source that ran
        // dry between two blocks is not refilled while paused, and the refill after the resume starts
        // it again.
        if (cmd == kSyncPause && s == AL_PLAYING) {
            qbalSourcePause(source);
            QBAL_CHECK("Pausing source");
        } else if (cmd == kSyncResume && s == AL_PAUSED) {
            qbalSourcePlay(source);
            QBAL_CHECK("Playing source");
        }
        std::lock_guard<TableMutex> hold(lock);
        // The tracks may have run out after the pause was queued; a group already at 0 then stays
        // stopped.
        if (state != 0) state = cmd == kSyncPause ? 2 : 1;
    }
    int now;
    {
        std::lock_guard<TableMutex> hold(lock);
        // With more commands waiting, the pass ends here without refilling and the next one begins
        // at once, so a run of commands is worked off without a sleep between them.
        if (cmd != 0 && !commands.empty()) commands.pop_front();
        if (!commands.empty()) {
            *again = true;
            return false;
        }
        now = state;
    }
    if (now != 1) {
        // A pass that ends stopped or paused excuses the next restart of the source from counting
        // as an underrun.
        m_grace = true;
        return false;
    }
    bool anyOpen = false;
    for (auto& t : tracks) anyOpen |= t->state >= 1 && t->state <= 4;
    if (anyOpen) {
        Refill();
        // s dates from the start of the pass, so the pass that ran a play or resume also gets
        // here. m_grace covers that case; a later restart means the source ran dry.
        if (s != AL_PLAYING) {
            qbalSourcePlay(source);
            QBAL_CHECK("Playing source");
            if (!m_grace) {
                std::lock_guard<TableMutex> hold(lock);
                ++underruns;
            }
            m_grace = false;
        }
        return false;
    }
    // Every track has ended, but mixed blocks may still be queued. They play out, and only an
    // empty queue makes the group stopped.
    for (ALint i = 0, n = SourceCount(AL_BUFFERS_PROCESSED); i < n; ++i) UnqueueOne();
    if (SourceCount(AL_BUFFERS_QUEUED) == 0) {
        std::lock_guard<TableMutex> hold(lock);
        state = 0;
    }
    return false;
}

void COggSyncGroup::DevicePass() {
    if (ended) return;
    bool again = true;
    // The limit keeps a long command queue from holding up the device: at most 64 passes run per
    // call, and the rest wait for the next one.
    for (int i = 0; again && i < 64; ++i)
        if (Pass(&again)) return;
}

float COggSyncGroup::TrackPosition() {
    int r;
    ALenum f;
    int64_t pos, longest = 0;
    bool leadIn;
    {
        std::lock_guard<TableMutex> hold(lock);
        r = rate;
        f = format;
        pos = position;
        leadIn = m_leadIn;
        for (auto& t : tracks)
            if (t->asset) longest = std::max(longest, t->trackLength);
    }
    const int c = f == AL_FORMAT_MONO16 ? 1 : f == AL_FORMAT_STEREO16 ? 2 : 0;
    if (r <= 0 || c == 0) return -1.0f;
    ALint offset = 0, queued = 0, processed = 0;
    qbalGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    QBAL_CHECK("Getting source frame offset");
    qbalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    QBAL_CHECK("Getting source buffers queued");
    qbalGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    QBAL_CHECK("Getting source buffers processed");
    // position counts frames already mixed, so the unplayed blocks are taken off and the source's
    // offset is added. In stereo a block is 4096 frames: position 12288 with two blocks queued,
    // none processed and offset 1000 gives 5096.
    pos = pos - std::max(queued - processed, 0) * (8192 / c) + offset;
    if (pos < 0 && leadIn) {
        pos = 0;  // the block of silence before the tracks
    } else if (pos < 0 && loop) {
        // With a longest track of 100000 frames and position wrapped to 3000, two stereo blocks
        // queued and offset 1000 give -4192, which becomes 95808. The lead-in is tested first, or
        // a fresh loop would report its end.
        pos += longest;  // just after the tracks wrapped the queue still plays the end of the loop
    }
    return static_cast<float>(static_cast<double>(pos) / r);
}
