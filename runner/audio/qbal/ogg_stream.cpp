#include "runner/audio/qbal/ogg_stream.h"

#include <memory>
#include <mutex>

#include "runner/audio/qbal/device.h"
#include "runner/audio/qbal/engine.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_channel.h"
#include "runner/audio/qbal/ogg_sync_table.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

// One stream thread: its channels and their lock (OggOwner's).
struct COggThread : OggOwner {
    std::vector<std::unique_ptr<SOggChannel>> channels;  // voices index, index + 4, ...; made at start
    bool stopRequest = false;     // set under the lock; the thread's next pass closes and ends
    bool started = false;         // the channels exist and the thread runs (or the device passes)
    bool passedByDevice = false;  // no thread: the output device makes its passes
    int index = -1;               // 0..3: serves the voices whose index leaves this remainder by 4
    void* handle = nullptr;       // from the thread table; null when none runs
};

OggStreams::OggStreams() = default;
OggStreams::~OggStreams() = default;

namespace {

constexpr int kThreads = 4;
constexpr int64_t kPeriodNs = 16000000;

OggStreams& Streams() { return Qbal_State().ogg.streams; }

// One pass over a thread's channels; true when the thread is to end.
bool InnerLoop(COggThread* t) {
    struct Pass {
        size_t count;
        CSoundAsset* asset;
        int64_t ms;
    };
    std::vector<Pass> passes;
    bool stop;
    {
        std::lock_guard<TableMutex> hold(t->lock);
        stop = t->stopRequest;
        for (auto& c : t->channels)
            passes.push_back({c->commands.size(), c->pendingAsset, static_cast<int64_t>(c->pendingStart * 1000.0f)});
    }
    if (stop) {
        for (auto& c : t->channels) {
            if (c->state == 0) continue;
            c->Close();
            std::lock_guard<TableMutex> hold(t->lock);
            c->active = false;
        }
        return true;
    }
    for (size_t k = 0; k < t->channels.size(); ++k) {
        SOggChannel* c = t->channels[k].get();
        if (c->state == 1) continue;
        if (c->state == 2) {
            c->Primed();
            continue;
        }
        for (size_t i = 0; i < passes[k].count; ++i) {
            uint8_t cmd;
            {
                std::lock_guard<TableMutex> hold(t->lock);
                cmd = c->commands.empty() ? 0 : c->commands.front();
                if (!c->commands.empty()) c->commands.pop_front();
                if (cmd & 1) {
                    c->mask = c->pendingMask;
                    c->voiceLoopStart = c->pendingLoopStart;
                    c->voiceLoopEnd = c->pendingLoopEnd;
                    // Playing from the moment the play is taken: a stop asked for while the
                    // asset opens is queued, and the pass after the open honours it.
                    c->playState = 1;
                }
            }
            if (cmd == 0) continue;
            if (((cmd & 1) || cmd == 8) && c->state != 0) c->Close();
            if (cmd == 8) {
                std::lock_guard<TableMutex> hold(t->lock);
                c->active = false;
                c->playState = 0;
            } else if (cmd & 1) {
                c->startMs = (cmd & 4) ? passes[k].ms : 0;
                c->state = 1;
                c->loop = (cmd & 2) != 0;
                c->OpenAsset(passes[k].asset);
                std::lock_guard<TableMutex> hold(t->lock);
                if (c->state == 0) c->playState = 0;
            } else if (cmd == 4) {
                c->Seek(passes[k].ms);
            } else if (cmd == 16 || cmd == 32) {
                // The voice is paused or playing from here on, whatever the source is doing now:
                // a source stopped between two buffers is started again by Update only while the
                // voice plays, and a paused voice's source left stopped that way starts on resume.
                std::lock_guard<TableMutex> hold(t->lock);
                ALint s = 0;
                qbalGetSourcei(c->source, AL_SOURCE_STATE, &s);
                QBAL_CHECK("Getting source state");
                if (cmd == 16 && s == AL_PLAYING) {
                    qbalSourcePause(c->source);
                    QBAL_CHECK("Pausing source");
                } else if (cmd == 32 && s != AL_PLAYING && c->state != 0) {
                    qbalSetCurrentListenerMask(c->mask);
                    qbalSourcePlay(c->source);
                    QBAL_CHECK("Playing source");
                }
                c->playState = cmd == 16 ? 2 : 1;
            }
        }
        if (c->state != 0) c->Update();
    }
    return false;
}

// A stream thread: one pass over its channels every 16 ms until a pass says to end.
void ThreadMain(void* argument) {
    auto* t = static_cast<COggThread*>(argument);
    for (;;) {
        int64_t start = NowNs();
        if (InnerLoop(t)) return;
        int64_t left = kPeriodNs - (NowNs() - start);
        if (left > 0) Services().threads.sleep(static_cast<uint32_t>(left / 1000000));
    }
}

// Starts thread t with its channels unless it runs; false when it cannot.
bool StartThread(int t) {
    OggStreams& streams = Streams();
    if (t < 0 || t >= static_cast<int>(streams.threads.size())) return false;
    COggThread* th = streams.threads[static_cast<size_t>(t)].get();
    if (th->started) return true;
    const int n = streams.channelTotal / kThreads;
    if (n <= 0 || t + kThreads * (n - 1) >= Engine_NumVoices()) return false;
    for (int k = 0; k < n; ++k) {
        auto c = std::make_unique<SOggChannel>();
        c->owner = th;
        c->Init(Engine_SourceName(t + kThreads * k));
        c->voiceIndex = t + kThreads * k;
        th->channels.push_back(std::move(c));
    }
    th->error[0] = 0;
    th->errorFlag = false;
    th->stopRequest = false;
    th->index = t;
    th->passedByDevice = Ogg_DevicePassesStreams();
    if (th->passedByDevice) {
        th->started = true;
        return true;
    }
    if (!Services().threads.start(&th->handle, ThreadMain, th)) {
        th->channels.clear();
        return false;
    }
    th->started = true;
    return true;
}

// The voice's channel (its thread started first); null when the voice has none.
SOggChannel* ChannelOf(int voice, COggThread** thread) {
    if (voice < 0 || !StartThread(voice % kThreads)) return nullptr;
    COggThread* t = Streams().threads[static_cast<size_t>(voice % kThreads)].get();
    size_t row = static_cast<size_t>(voice / kThreads);
    if (row >= t->channels.size()) return nullptr;
    *thread = t;
    return t->channels[row].get();
}

// The channel's state as the library sees it (the thread's lock held).
int SeenState(const SOggChannel* c) {
    if (c->commands.empty()) return c->playState;
    uint8_t last = c->commands.back();
    if ((last & 1) || last == 32) return 1;
    if (last == 16) return 2;
    return 0;
}

// Whether an active channel of a started thread plays the asset.
bool ChannelsUse(const CSoundAsset* asset) {
    for (auto& t : Streams().threads) {
        if (!t->started) continue;
        std::lock_guard<TableMutex> hold(t->lock);
        for (auto& c : t->channels)
            if (c->active && (c->asset == asset || c->pendingAsset == asset)) return true;
    }
    return false;
}

}  // namespace

bool Ogg_DevicePassesStreams() {
    ALCdevice_struct* device = qbalcGetContextsDevice(qbalcGetCurrentContext());
    return device && device->RendersStreams();
}

void COggAudio::Init(int voiceCount) {
    OggStreams& streams = Streams();
    streams.threads.clear();
    for (int i = 0; i < kThreads; ++i) streams.threads.push_back(std::make_unique<COggThread>());
    streams.channelTotal = voiceCount - voiceCount % kThreads;
    // With no thread to start, every channel is made now: the heap does not grow at the first
    // stream of each quarter of the voices, whenever a run happens to reach it.
    if (Ogg_DevicePassesStreams())
        for (int t = 0; t < kThreads; ++t) StartThread(t);
}

void Ogg_StopAll() {
    Ogg_DestroyAllSyncGroups();
    OggStreams& streams = Streams();
    for (auto& t : streams.threads) {
        if (!t->started) continue;
        {
            std::lock_guard<TableMutex> hold(t->lock);
            t->stopRequest = true;
        }
        if (t->passedByDevice)
            InnerLoop(t.get());  // the stop pass closes its channels
        else
            Services().threads.stop(t->handle);
        t->channels.clear();
        t->started = false;
    }
    streams.threads.clear();
    streams.channelTotal = 0;
}

void Ogg_StreamPass() {
    for (auto& t : Streams().threads)
        if (t->started && t->passedByDevice) InnerLoop(t.get());
    Ogg_SyncGroupsPass();
}

int Ogg_ThreadCount() { return static_cast<int>(Streams().threads.size()); }
int Ogg_ChannelsPerThread() { return Streams().channelTotal / kThreads; }

bool Ogg_PlayVoice(CSoundAsset* sound, CNoise* voice) {
    if (sound->streamed && sound->path.empty()) {
        QBAL_LOG(2, "COggAudio::PlaySound- could not find audio file for sound %s\n", sound->name.c_str());
        return false;
    }
    COggThread* t = nullptr;
    SOggChannel* c = ChannelOf(voice->sourceIndex, &t);
    if (!c) return false;  // a voice without a stream channel does not start
    std::lock_guard<TableMutex> hold(t->lock);
    c->pendingMask = voice->listenerMask;
    c->pendingStart = voice->startOffset != -1.0f ? voice->startOffset : sound->startPosition;
    c->pendingLoopStart = voice->loopStart;
    c->pendingLoopEnd = voice->loopEnd;
    c->pendingAsset = sound;
    c->active = true;
    c->commands.push_back(static_cast<uint8_t>(1 | (voice->loop ? 2 : 0) | (c->pendingStart > 0 ? 4 : 0)));
    for (ALuint b : c->buffers) {
        qbalBufferSetName(b, sound->name.c_str());
        QBAL_CHECK("Setting buffer name");
    }
    return true;
}

// The stop is queued for the thread's pass, which closes the channel; a voice without a channel is
// freed at once.
void Ogg_StopVoice(CNoise* voice) {
    COggThread* t = nullptr;
    SOggChannel* c = ChannelOf(voice->sourceIndex, &t);
    if (!c) return Audio_SetNoiseInactive(voice);
    std::lock_guard<TableMutex> hold(t->lock);
    if (SeenState(c) != 0) c->commands.push_back(8);
}

// Pausing and resuming go through the stream's thread, so the voice's state changes once, in order
// with its other commands, however the source stands (it may be stopped between two buffers). A
// source that is playing or paused is switched at once as well, so the sound stops or goes on now.
void Ogg_PauseVoice(CNoise* voice) {
    COggThread* t = nullptr;
    SOggChannel* c = ChannelOf(voice->sourceIndex, &t);
    if (!c) return;
    std::lock_guard<TableMutex> hold(t->lock);
    if (SeenState(c) != 1) return;
    c->commands.push_back(16);
    ALint s = 0;
    qbalGetSourcei(voice->Source(), AL_SOURCE_STATE, &s);
    QBAL_CHECK("Getting source state");
    if (s == AL_PLAYING) {
        qbalSourcePause(voice->Source());
        QBAL_CHECK("Pausing source");
    }
}

void Ogg_ResumeVoice(CNoise* voice) {
    COggThread* t = nullptr;
    SOggChannel* c = ChannelOf(voice->sourceIndex, &t);
    if (!c) return;
    std::lock_guard<TableMutex> hold(t->lock);
    if (SeenState(c) != 2) return;
    c->commands.push_back(32);
    ALint s = 0;
    qbalGetSourcei(voice->Source(), AL_SOURCE_STATE, &s);
    QBAL_CHECK("Getting source state");
    if (s == AL_PAUSED) {
        qbalSetCurrentListenerMask(voice->listenerMask);
        qbalSourcePlay(voice->Source());
        QBAL_CHECK("Playing source");
    }
}

bool Ogg_VoiceIsPaused(CNoise* voice) {
    COggThread* t = nullptr;
    SOggChannel* c = ChannelOf(voice->sourceIndex, &t);
    if (!c) return false;
    std::lock_guard<TableMutex> hold(t->lock);
    return SeenState(c) == 2;
}

// A seek is queued for the thread; a stopped stream ignores it.
void Ogg_SetPosition(CNoise* voice, float seconds) {
    COggThread* t = nullptr;
    SOggChannel* c = ChannelOf(voice->sourceIndex, &t);
    if (!c) return;
    std::lock_guard<TableMutex> hold(t->lock);
    if (SeenState(c) == 0) return;
    c->pendingStart = seconds;
    c->commands.push_back(4);
}

void Ogg_SetLoopStart(CNoise* voice, double seconds) {
    COggThread* t = nullptr;
    if (SOggChannel* c = ChannelOf(voice->sourceIndex, &t)) {
        std::lock_guard<TableMutex> hold(t->lock);
        c->SetLoopStart(seconds);
    }
}

void Ogg_SetLoopEnd(CNoise* voice, double seconds) {
    COggThread* t = nullptr;
    if (SOggChannel* c = ChannelOf(voice->sourceIndex, &t)) {
        std::lock_guard<TableMutex> hold(t->lock);
        c->SetLoopEnd(seconds);
    }
}

void Ogg_SetLoopState(CNoise* voice, bool loop) {
    COggThread* t = nullptr;
    if (SOggChannel* c = ChannelOf(voice->sourceIndex, &t)) {
        std::lock_guard<TableMutex> hold(t->lock);
        c->loop = loop;
        if (c->state == 3 || c->state == 4) c->state = 3 + (loop ? 1 : 0);
    }
}

bool Ogg_GetPosition(CNoise* voice, int rate, float* seconds) {
    COggThread* t = nullptr;
    SOggChannel* c = ChannelOf(voice->sourceIndex, &t);
    if (!c || rate <= 0) return false;
    std::deque<std::vector<OggMarker>> lists;
    ALint offset = 0, queued = 0, processed = 0;
    {
        std::lock_guard<TableMutex> hold(t->lock);
        lists = c->markers;
        qbalGetSourcei(c->source, AL_SAMPLE_OFFSET, &offset);
        QBAL_CHECK("Getting source frame offset");
        qbalGetSourcei(c->source, AL_BUFFERS_QUEUED, &queued);
        QBAL_CHECK("Getting source buffers queued");
        qbalGetSourcei(c->source, AL_BUFFERS_PROCESSED, &processed);
        QBAL_CHECK("Getting source buffers processed");
    }
    if (lists.empty()) {
        *seconds = 0;
        return true;
    }
    const auto& list = static_cast<size_t>(processed) < lists.size() ? lists[static_cast<size_t>(processed)] : lists.back();
    OggMarker m{0, 0};
    for (const OggMarker& k : list)
        if (k.offset <= offset) m = k;
    *seconds = static_cast<float>(static_cast<double>(m.position + offset - m.offset) / rate);
    return true;
}

void Ogg_Tick(const std::vector<CNoise*>& pool) {
    for (auto& t : Streams().threads) {
        if (!t->started) continue;
        t->Report(t->index);
        for (auto& c : t->channels) {
            if (c->voiceIndex < 0 || static_cast<size_t>(c->voiceIndex) >= pool.size()) break;
            CNoise* v = pool[static_cast<size_t>(c->voiceIndex)];
            bool active;
            {
                std::lock_guard<TableMutex> hold(t->lock);
                active = c->active;
            }
            if (v->active && v->streamed && !active) Audio_SetNoiseInactive(v);
        }
    }
    auto& streams = Stream_Table();
    for (size_t i = streams.size(); i-- > 0;) {
        CSoundAsset* a = streams[i];
        if (!a || !a->destroyed || ChannelsUse(a) || Ogg_SyncGroupsUse(a)) continue;
        delete a;
        streams[i] = nullptr;
    }
    Ogg_SyncGroupsTick();
}
