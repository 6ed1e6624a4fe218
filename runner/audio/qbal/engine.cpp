// Start-up, the per-frame tick, shut-down and the engine-level settings.
#include "runner/audio/qbal/engine.h"

#include "runner/audio/qbal/emitter_link.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "runner/audio/qbal/audio_group.h"
#include "runner/audio/qbal/audio_input.h"
#include "runner/audio/qbal/buffer_sound.h"
#include "runner/audio/qbal/bus.h"
#include "runner/audio/qbal/device.h"
#include "runner/audio/qbal/listener.h"
#include "runner/audio/qbal/mixer.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/audio/qbal/tracker.h"

using namespace qbal;

namespace {

QbalVoiceSources& Sources() { return Qbal_State().sources; }

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }

// One source per voice, and the stream threads sized for them.
void CreateSources(int count) {
    QbalVoiceSources& sources = Sources();
    sources.count = count;
    sources.names = static_cast<ALuint*>(Alloc(sizeof(ALuint) * static_cast<size_t>(count)));
    std::memset(sources.names, 0, sizeof(ALuint) * static_cast<size_t>(count));
    qbalGenSources(count, sources.names);
    QBAL_CHECK("Generating sources");
    COggAudio::Init(count);
}

void DeleteSources() {
    QbalVoiceSources& sources = Sources();
    if (!sources.names) return;
    qbalDeleteSources(sources.count, sources.names);
    QBAL_CHECK("Deleting sources");
    Free(sources.names);
    sources.names = nullptr;
}

// The effects' format word: (channels << 32) | rate.
uint64_t FormatWord(const ALCdevice_struct* d) {
    return (static_cast<uint64_t>(d->outputChannels) << 32) | static_cast<uint32_t>(d->frequency);
}

}  // namespace

ALuint Engine_SourceName(int i) {
    const QbalVoiceSources& sources = Sources();
    return sources.names && i >= 0 && i < sources.count ? sources.names[i] : 0;
}
int Engine_NumVoices() { return Sources().count; }
int Engine_FalloffModel() { return Sources().falloffModel; }

// The game's falloff models 1..8 are the AL-style models in order; 0 is none.
ALenum Engine_FalloffToDistanceModel(int model) {
    if (model == 0) return AL_NONE;
    if (model >= 1 && model <= 8) return AL_DISTANCE_MODEL_QB + model;
    QBAL_LOG(2, "Audio falloff is an unknown model\n");
    return -1;
}

extern "C" {

// Opens the default device and its context (unless one is current already), then the bus mixer, the
// listener, 128 voices and the tracker.
int QBAL_Init() {
    if (!qbalcGetCurrentContext()) {
        ALCdevice_struct* device = qbalcOpenDevice(nullptr);
        qbalcMakeContextCurrent(qbalcCreateContext(device));
    }
    BusMixer_Create();
    Listener_Create();
    if (!Sources().names) CreateSources(128);
    qbalDistanceModel(AL_INVERSE_DISTANCE);
    QBAL_CHECK("Setting distance model");
    QBAL_ListenerSetPosition(0, 0, 0, 0);
    QBAL_ListenerSetOrientation(0, 0, 0, 1, 0, 1, 0);
    Group_DeferDefault();
    Tracker_Create();
    return QBAL_OK;
}

// Stops everything, closes the device first (its thread must not mix what is freed next), then
// frees in dependency order and resets the counters, so the library can start again.
int QBAL_Shutdown() {
    Noise_StopAll(true);
    Ogg_StopAll();
    ALCcontext_struct* context = qbalcGetCurrentContext();
    // No lock is held here: closing waits for the device thread, which takes them.
    if (context) {
        qbalcCloseDevice(qbalcGetContextsDevice(context));
        qbalcSetContextDevice(context, nullptr);
    }
    Input_DeleteAll();
    DeleteSources();
    Sources().count = 0;
    Listener_Destroy();
    Group_DeleteAll();
    Emitter_DeleteAll();
    Asset_DeleteAll();
    Streams_DeleteAll();
    BufferSounds_DeleteAll();
    Noise_DeleteAll();
    Noise_ResetInstanceIds();
    FadeList_Clear();
    qbalcMakeContextCurrent(nullptr);
    qbalcDestroyContext(context);
    BusMixer_Destroy();
    Tracker_Destroy();
    Sources().falloffModel = 0;
    Qbal_State().clock.tickNs.store(0);
    Mixer_ResetClocks();
    Mixer_ResetOutputBlocks();
    return QBAL_OK;
}

// Once per game frame on the library's thread: reopen the device after a default-device change,
// turn ended voices into events, free finished voices, then move groups, the listener, streams,
// fades, gains, emitters and queues on.
int QBAL_Tick() {
    ALCcontext_struct* context = qbalcGetCurrentContext();
    if (context && DeviceChange_TestAndReset()) {
        qbalcCloseDevice(qbalcGetContextsDevice(context));
        ALCdevice_struct* device = qbalcOpenDevice(nullptr);
        qbalcSetContextDevice(context, device);
        if (CAudioBusMixer* m = BusMixer_Get()) m->SetFormat(FormatWord(device));
    }
    if (PlaybackTracker* t = Tracker_Get()) t->Process();
    Noise_TickStopped();
    int64_t now = NowNs();
    Qbal_State().clock.tickNs.store(now);
    Mixer_StartClock(now);
    Group_Tick(now);
    Listener_SendIfUnsent();
    Ogg_Tick(Noise_Pool());
    FadeList_Step(now);
    Noise_TickGains();
    Emitter_Tick();
    Queue_Tick();
    return QBAL_OK;
}

// Every voice stops and the sources are made again: meant for start-up, not for a running game.
int QBAL_EngineSetNumVoices(int n) {
    if (n < 2) n = 2;
    n += n % 4;
    QbalVoiceSources& sources = Sources();
    if (n == sources.count) return QBAL_OK;
    QBAL_LOG(4, "Audio setting channel count to %d\n", n);
    Noise_StopAll(true);
    Ogg_StopAll();
    for (int i = 0; sources.names && i < sources.count; ++i) {
        qbalSourceStop(sources.names[i]);
        qbalSourcei(sources.names[i], AL_BUFFER, 0);
        QBAL_CHECK("Detaching source buffer");
    }
    DeleteSources();
    Noise_DeleteAll();
    if (PlaybackTracker* t = Tracker_Get()) t->Flush();
    CreateSources(n);
    return QBAL_OK;
}

int QBAL_EngineSetFalloffModel(uint32_t model) {
    if (model > 8) return Fail(QBAL_OUT_OF_RANGE, "Value does not map to an audio falloff model\n");
    qbalDistanceModel(Engine_FalloffToDistanceModel(static_cast<int>(model)));
    QBAL_CHECK("Setting distance model");
    Sources().falloffModel = static_cast<int>(model);
    return QBAL_OK;
}

int QBAL_EngineIsAvailable(int* out) {
    if (!out) return NullArg();
    *out = 1;
    return QBAL_OK;
}

int QBAL_EngineGetSampleRate(int* out) {
    if (!out) return NullArg();
    ALCdevice_struct* d = qbalcGetContextsDevice(qbalcGetCurrentContext());
    if (!d) return Fail(QBAL_NOT_INITIALISED, "Audio output device has not been initialised\n");
    *out = d->frequency;
    return QBAL_OK;
}

int QBAL_DbToLin(double db, double* out) {
    if (!out) return NullArg();
    *out = std::pow(10.0, db / 20.0);
    return QBAL_OK;
}

int QBAL_LinToDb(double lin, double* out) {
    if (!out) return NullArg();
    *out = 20.0 * std::log10(lin);
    return QBAL_OK;
}

int QBAL_PollPlaybackEnded(QBAL_PlaybackEnded* out) {
    if (!out) return NullArg();
    PlaybackTracker* t = Tracker_Get();
    PlayRecord r;
    if (!t || !t->Poll(&r)) return QBAL_NOTHING_PENDING;
    *out = {r.soundInstanceId, r.soundIndex, r.wasStopped};
    return QBAL_OK;
}

int QBAL_DebugGetSourceCount(int* out) {
    if (!out) return NullArg();
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return Fail(QBAL_NOT_INITIALISED, "Audio context has not been initialised\n");
    std::lock_guard<TableMutex> hold(c->lock);
    int n = 0;
    for (ALSourceRecord* s = c->sourceHead; s; s = s->next) ++n;
    *out = n;
    return QBAL_OK;
}

// Ten words per source for the debug overlay: name, buffer, the buffer's name pointer (two words),
// processed and queued buffers, gain x 65535, position, the played fraction (a float) and the state.
int QBAL_DebugGetSources(int32_t* out) {
    if (!out) return NullArg();
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return Fail(QBAL_NOT_INITIALISED, "The audio context has not been initialised\n");
    static const char kNone[] = "none";
    std::lock_guard<TableMutex> hold(c->lock);
    for (ALSourceRecord* s = c->sourceHead; s; s = s->next, out += 10) {
        const ALBufferRecord* b = s->currentBuffer;
        out[0] = static_cast<int32_t>(s->name);
        out[1] = b ? static_cast<int32_t>(b->name) : -1;
        const char* text = b && !b->nameText.empty() ? b->nameText.c_str() : kNone;
        uint64_t pointer = reinterpret_cast<uintptr_t>(text);
        std::memcpy(out + 2, &pointer, sizeof pointer);
        out[4] = s->buffersProcessed;
        out[5] = s->buffersQueued;
        out[6] = static_cast<int32_t>(s->currentGain * 65535.0f);
        out[7] = static_cast<int32_t>(s->playPosition);
        float ratio = b && b->length ? static_cast<float>(s->playPosition) / static_cast<float>(b->length) : 0.0f;
        std::memcpy(out + 8, &ratio, sizeof ratio);
        out[9] = s->state == AL_PLAYING ? 1 : s->state == AL_PAUSED ? 2 : s->state == AL_STOPPED ? 3 : 0;
    }
    return QBAL_OK;
}

int QBAL_EmitterGetStats(int* highest, int* size, int* active) {
    if (!highest || !size || !active) return NullArg();
    const auto& table = Emitter_Table();
    *highest = -1;
    *active = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) continue;
        *highest = static_cast<int>(i);
        *active += table[i]->active;
    }
    *size = static_cast<int>(table.size());
    return QBAL_OK;
}

}  // extern "C"
