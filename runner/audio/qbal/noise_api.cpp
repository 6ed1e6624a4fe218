// The C interface of voices and of the per-sound properties that a voice can also answer.
#include <algorithm>
#include <cmath>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/audio_group.h"
#include "runner/audio/qbal/bus.h"
#include "runner/audio/qbal/emitter_link.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/audio/qbal/tracker.h"

using namespace qbal;

namespace {
// Splits the indices this interface takes: below 400000 they name a sound, from 400000 up a voice.
// The first id given out is 400001, so 399999 is looked up as a sound, while 400000 counts as an
// instance id that no voice holds. Sound indices must stay below this base, or they would be
// looked up as voices.
constexpr int kInstanceBase = 400000;

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NoAsset() { return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio asset\n"); }
int NoInstance() { return Fail(QBAL_INVALID_INSTANCE, "Index did not map to an existing sound instance\n"); }
int NoInstanceAsset() { return Fail(QBAL_FAILED, "Sound instance did not map to a valid audio asset\n"); }
bool IsInstance(int index) { return index >= kInstanceBase; }

// f also runs on idle voices: a freed voice keeps its last soundIndex, and one that has never
// played has 0. So f, or what it calls, must test the voice's state. It must not add voices to the
// pool or remove them, as that would invalidate the loop over the vector.
template <class F>
void ForVoicesOf(int soundIndex, F f) {
    for (CNoise* v : Noise_Pool())
        if (v->soundIndex == soundIndex) f(v);
}

// Resolves a sound index or a voice's sound; writes the code to return when there is none.
CSoundAsset* SoundOf(int index, CNoise** voice, int* code) {
    *voice = nullptr;
    // The code is written only when a lookup fails, so callers start it at QBAL_OK. Should Ready()
    // give null, they return that value with their output untouched.
    if (!IsInstance(index)) {
        CSoundAsset* s = Audio_GetSound(index);
        if (!s) *code = NoAsset();
        return s ? s->Ready() : nullptr;  // a decoded image gives the length
    }
    *voice = Noise_Find(index);
    if (!*voice) {
        *code = NoInstance();
        return nullptr;
    }
    CSoundAsset* s = Audio_GetSound((*voice)->soundIndex);
    if (!s) *code = NoInstanceAsset();
    return s;
}

// A value of the sound a sound index names or a voice plays.
template <class T, class S>
int ReadSound(int index, T* out, S fromSound) {
    if (!out) return NullArg();
    CNoise* v;
    int code = QBAL_OK;
    CSoundAsset* s = SoundOf(index, &v, &code);
    if (!s) return code;
    *out = fromSound(s);
    return QBAL_OK;
}

// A value of a voice (instance id) or of a sound (sound index).
template <class T, class V, class S>
int ReadSoundOrVoice(int index, T* out, V fromVoice, S fromSound) {
    // Unlike in ReadSound(), an instance id is answered from the voice's own fields, so its sound
    // need not exist any more, and a sound index is read without calling Ready().
    if (!out) return NullArg();
    if (IsInstance(index)) {
        CNoise* v = Noise_Find(index);
        if (!v) return NoInstance();
        *out = fromVoice(v);
        return QBAL_OK;
    }
    CSoundAsset* s = Audio_GetSound(index);
    if (!s) return NoAsset();
    *out = fromSound(s);
    return QBAL_OK;
}
}  // namespace

void Noise_ResetInstanceIds() { Qbal_State().voices.nextInstanceId = kInstanceBase + 1; }

// Runs between Audio_GetSoundSourceToPlay() and Audio_StartSoundNoise(). The fields must be filled
// before Noise_ConfigureSource() at the end, because the source's gain and pitch are worked out
// from soundIndex, gain, pitch and emitter. The voice is not marked active here; only a successful
// start does that.
void Noise_SetUp(CNoise* v, CSoundAsset* sound, const AudioPlayParams& r, CAudioEmitter* emitter) {
    // A stream's voice taken over during a soft stop can still be counting. Left running, the
    // count would reach 2 in Noise_TickGains() and hard-stop the new sound.
    v->countdown = 0;
    // A reused voice gets a fresh id, so an id the game kept from the voice's earlier sound no
    // longer finds it.
    v->id = Qbal_State().voices.nextInstanceId++;
    v->soundIndex = r.sound;
    v->priority = static_cast<float>(r.priority);
    v->loop = r.loop && !sound->isQueue;
    v->gain.Set(static_cast<float>(r.gain), 0);
    v->startOffset = static_cast<float>(r.offset);
    v->pitch = static_cast<float>(r.pitch);
    v->listenerMask = r.listenerMask;
    v->emitter = emitter;
    // The voice gets its own copy of the loop points, so changing them through an instance id
    // leaves the sound and its other voices alone.
    v->loopStart = sound->loopStart;
    v->loopEnd = sound->loopEnd;
    // Undone by Audio_StartSoundNoise() when the start fails, otherwise by
    // Audio_SetNoiseInactive() when the voice is freed.
    if (emitter) Emitter_AddVoice(emitter, v);
    CAudioBusMixer* mixer = BusMixer_Get();
    // The emitter's own bus comes first, then the mixer's main bus, and null when there is no
    // mixer.
    CAudioBus* bus = emitter && emitter->bus ? emitter->bus : mixer ? mixer->Main() : nullptr;
    Noise_ConfigureSource(v, sound, r, bus);
}

extern "C" {

// Only a null argument is an error. A missing sound, an unloaded group, a bad emitter, no voice to
// be had or a failed start all return QBAL_OK with *out at -1, so callers must look at *out to
// know whether anything plays.
int QBAL_AudioPlay(const AudioPlayParams* r, int* out) {
    if (!r || !out) return NullArg();
    *out = -1;
    CSoundAsset* sound = Audio_GetSound(r->sound);
    if (!sound) {
        QBAL_LOG(2, "Error: No sound found for asset index %d\n", r->sound);
        return QBAL_OK;
    }
    if (!Group_IsLoaded(sound->groupId)) {
        QBAL_LOG(2, "Error: Audio group for %s (%d) is not loaded\n", sound->name.c_str(), sound->groupId);
        return QBAL_OK;
    }
    sound->Ready();
    CAudioEmitter* emitter = nullptr;
    // The emitter is resolved before a voice is chosen, because choosing one may hard-stop a
    // lower-priority sound, which a refused request must not do. The table is looked at first only
    // to tell an inactive emitter from a missing one in the log.
    if (r->kind == 2) {
        auto& table = Emitter_Table();
        bool inTable = r->emitter >= 0 && static_cast<size_t>(r->emitter) < table.size() &&
                       table[static_cast<size_t>(r->emitter)];
        if (inTable && !table[static_cast<size_t>(r->emitter)]->active) {
            QBAL_LOG(2, "Error: Emitter %d is inactive\n", r->emitter);
            return QBAL_OK;
        }
        emitter = Emitter_Find(r->emitter);
        if (!emitter) {
            QBAL_LOG(2, "Error: No emitter found for index %d\n", r->emitter);
            return QBAL_OK;
        }
    }
    CNoise* v = Audio_GetSoundSourceToPlay(r->sound, static_cast<float>(r->priority));
    if (!v) return QBAL_OK;
    Noise_SetUp(v, sound, *r, emitter);
    if (!Audio_StartSoundNoise(sound, v)) return QBAL_OK;
    // Queues are left out here just as Audio_StopSoundNoise() leaves them out when it reports a
    // stop, so the tracker's starts and stops match.
    if (!sound->isQueue) Tracker_VoiceStarted(v->sourceIndex, v->id, v->soundIndex);
    *out = v->id;
    return QBAL_OK;
}

int QBAL_AudioStop(int index) {
    if (!IsInstance(index)) {
        ForVoicesOf(index, [](CNoise* v) {
            // A voice whose stream is still closing is active with a countdown of 0, so a soft
            // stop would report it stopped to the tracker a second time. For an instance id,
            // Noise_Find() already leaves such voices out.
            if (!v->beingStopped) Audio_StopSoundNoise(v, false);
        });
    } else if (CNoise* v = Noise_Find(index)) {
        Audio_StopSoundNoise(v, false);
    }
    return QBAL_OK;
}

int QBAL_AudioStopAll(bool hard) {
    Noise_StopAll(hard);
    return QBAL_OK;
}

int QBAL_AudioPause(int index) {
    // An unknown or stopped id needs no test: Noise_Find() gives null, which
    // Audio_PauseSoundNoise() ignores, and the call still returns QBAL_OK. Resuming works the same
    // way.
    if (!IsInstance(index)) ForVoicesOf(index, Audio_PauseSoundNoise);
    else Audio_PauseSoundNoise(Noise_Find(index));
    return QBAL_OK;
}

int QBAL_AudioPauseAll() {
    for (CNoise* v : Noise_Pool()) Audio_PauseSoundNoise(v);
    return QBAL_OK;
}

int QBAL_AudioResume(int index) {
    if (!IsInstance(index)) ForVoicesOf(index, Audio_ResumeSoundNoise);
    else Audio_ResumeSoundNoise(Noise_Find(index));
    return QBAL_OK;
}

int QBAL_AudioResumeAll() {
    for (CNoise* v : Noise_Pool()) Audio_ResumeSoundNoise(v);
    return QBAL_OK;
}

// A paused voice counts as playing. An id that finds no voice gives 0 with QBAL_OK, whereas
// QBAL_AudioIsPaused() returns an error for it.
int QBAL_AudioIsPlaying(int index, int* out) {
    if (!out) return NullArg();
    int playing = 0;
    if (!IsInstance(index)) {
        ForVoicesOf(index, [&](CNoise* v) {
            // ForVoicesOf() does not filter as Noise_Find() does, so voices in their soft stop or
            // with a closing stream are excluded here.
            if (!v->Stopped() && Audio_NoiseIsPlaying(v)) playing = 1;
        });
    } else {
        playing = Audio_NoiseIsPlaying(Noise_Find(index)) ? 1 : 0;
    }
    *out = playing;
    return QBAL_OK;
}

int QBAL_AudioIsPaused(int index, int* out) {
    if (!out) return NullArg();
    int paused = 0;
    if (!IsInstance(index)) {
        ForVoicesOf(index, [&](CNoise* v) {
            // One paused voice is enough to give 1, even while other voices of the sound play on.
            if (!v->Stopped() && Audio_NoiseIsPaused(v)) paused = 1;
        });
    } else {
        CNoise* v = Noise_Find(index);
        if (!v) return NoInstance();
        paused = Audio_NoiseIsPaused(v) ? 1 : 0;
    }
    *out = paused;
    return QBAL_OK;
}

int QBAL_AudioExists(int index, int* out) {
    if (!out) return NullArg();
    *out = IsInstance(index) ? Audio_NoiseIsPlaying(Noise_Find(index)) : Audio_GetSound(index) != nullptr;
    return QBAL_OK;
}

int QBAL_AudioGetAsset(int id, int* out) {
    if (!out) return NullArg();
    CNoise* v = Noise_Find(id);
    if (!v) return NoInstance();
    *out = v->soundIndex;
    return QBAL_OK;
}

int QBAL_AudioGetDuration(int index, float* out) {
    return ReadSound(index, out, [](CSoundAsset* s) { return s->duration; });
}

int QBAL_AudioGetGroup(int index, int* out) {
    return ReadSound(index, out, [](CSoundAsset* s) { return s->groupId; });
}

int QBAL_AudioGetGain(int index, float* out) {
    // Gives the voice's or the sound's own factor at this moment of a fade, not the product the
    // source gets. A voice at 0.5 on a sound at 0.5 reads 0.5, though its source is given 0.25
    // before the group's and emitter's factors.
    return ReadSoundOrVoice(
        index, out, [](CNoise* v) { return v->gain.current; },
        [](CSoundAsset* a) { return a->gain.current; });
}

int QBAL_AudioGetPitch(int index, float* out) {
    return ReadSoundOrVoice(
        index, out, [](CNoise* v) { return v->pitch; },
        [](CSoundAsset* a) { return a->pitch; });
}

int QBAL_AudioGetName(int index, const char** out) {
    if (!out) return NullArg();
    if (IsInstance(index)) {
        CNoise* v = Noise_Find(index);
        if (!v) return NoInstance();
        index = v->soundIndex;
    }
    // The string belongs to the name table, so the caller must not free it. An index outside the
    // table or an empty name gives null with QBAL_OK.
    auto& names = Asset_Names();
    *out = index >= 0 && static_cast<size_t>(index) < names.size() && !names[static_cast<size_t>(index)].empty()
               ? names[static_cast<size_t>(index)].c_str()
               : nullptr;
    return QBAL_OK;
}

int QBAL_AudioSetGain(int index, float gain, int ms) {
    // Written as a negation so that NaN becomes 0 along with negative values. There is no upper
    // limit.
    if (!(gain >= 0)) gain = 0;
    if (!IsInstance(index)) {
        CSoundAsset* s = Audio_GetSound(index);
        if (!s) return NoAsset();
        s->gain.Set(gain, ms);
        // A change without a fade goes to the sources at once. With a fade, Noise_TickGains()
        // writes the moving gain on each tick. HasSource() skips idle voices that merely keep this
        // soundIndex.
        if (ms == 0)
            ForVoicesOf(index, [](CNoise* v) {
                if (v->HasSource()) {
                    qbalSourcef(v->Source(), AL_GAIN, v->EffectiveGain());
                    QBAL_CHECK("Setting source gain");
                }
            });
        return QBAL_OK;
    }
    CNoise* v = Noise_Find(index);
    if (!v) return NoInstance();
    v->gain.Set(gain, ms);
    if (ms == 0 && v->HasSource()) {
        qbalSourcef(v->Source(), AL_GAIN, v->EffectiveGain());
        QBAL_CHECK("Setting source gain");
    }
    return QBAL_OK;
}

int QBAL_AudioSetPitch(int index, float pitch) {
    pitch = std::clamp(pitch, 0.0039f, 256.0f);
    // Pitch has to be pushed here because the tick rewrites only gains. With a sound at 2, a voice
    // at 1.5 and no emitter, the source gets 3.
    auto push = [](CNoise* v) {
        if (!v->HasSource()) return;
        qbalSourcef(v->Source(), AL_PITCH, v->EffectivePitch());
        QBAL_CHECK("Setting source pitch");
    };
    if (!IsInstance(index)) {
        CSoundAsset* s = Audio_GetSound(index);
        if (!s) return NoAsset();
        s->pitch = pitch;
        ForVoicesOf(index, push);
        return QBAL_OK;
    }
    CNoise* v = Noise_Find(index);
    if (!v) return NoInstance();
    v->pitch = pitch;
    push(v);
    return QBAL_OK;
}

int QBAL_AudioSetListenerMask(int id, uint32_t mask) {
    CNoise* v = IsInstance(id) ? Noise_Find(id) : nullptr;
    if (!v) return NoInstance();
    // Kept in the voice as well as on the source, since Audio_ResumeSoundNoise() makes it the
    // current mask again before playing.
    v->listenerMask = mask;
    qbalSourceSetListenerMask(v->Source(), mask);
    QBAL_CHECK("Setting source listener mask");
    return QBAL_OK;
}

int QBAL_AudioGetListenerMask(int index, uint32_t* out) {
    if (!out) return NullArg();
    // A sound index has no mask: the call succeeds and leaves *out as it was.
    if (!IsInstance(index)) return QBAL_OK;
    CNoise* v = Noise_Find(index);
    if (!v) return NoInstance();
    *out = v->listenerMask;
    return QBAL_OK;
}

int QBAL_AudioGetPlaybackPosition(int index, float* out) {
    if (!out) return NullArg();
    // A sound index gives the stored start position, not that of a voice playing it. A queue's
    // index and negative values skip this branch and end as a missing instance.
    if (index >= 0 && !IsInstance(index) && !Audio_IsQueueIndex(index)) {
        CSoundAsset* s = Audio_GetSound(index);
        if (!s) return NoAsset();
        *out = s->startPosition;
        return QBAL_OK;
    }
    CNoise* v = index >= 0 && IsInstance(index) ? Noise_Find(index) : nullptr;
    if (!v) return NoInstance();
    CSoundAsset* s = Audio_GetSound(v->soundIndex);
    if (!s) return NoInstanceAsset();
    if (s->PlaysThroughOgg()) {
        Ogg_GetPosition(v, s->GetSampleRate(), out);  // no channel or rate: out stays
        return QBAL_OK;
    }
    qbalGetSourcef(v->Source(), AL_SEC_OFFSET, out);
    QBAL_CHECK("Getting source offset");
    return QBAL_OK;
}

int QBAL_AudioSetPlaybackPosition(int index, float seconds) {
    seconds = std::max(seconds, 0.0f);
    if (Audio_IsQueueIndex(index))
        return Fail(QBAL_INVALID_HANDLE, "Audio queues do not support seek operations\n");
    if (!IsInstance(index)) {
        CSoundAsset* s = Audio_GetSound(index);
        if (!s) return NoAsset();
        s->Ready();
        // The end itself is refused: with a duration of 3, 2.9 is accepted and 3 is not. The
        // negated test also refuses NaN.
        if (!(s->duration > seconds))
            return Fail(QBAL_OUT_OF_RANGE, "Audio playback position cannot be greater than its duration\n");
        s->startPosition = seconds;
        return QBAL_OK;
    }
    CNoise* v = Noise_Find(index);
    if (!v) return NoInstance();
    CSoundAsset* s = Audio_GetSound(v->soundIndex);
    if (!s) return QBAL_OK;
    if (s->PlaysThroughOgg()) {
        Ogg_SetPosition(v, seconds);
        return QBAL_OK;
    }
    // A buffer voice whose source has run out stays active until Noise_TickStopped() frees it;
    // seeking it in that gap does nothing.
    if (!Audio_NoiseIsPlaying(v)) return QBAL_OK;
    qbalSourcef(v->Source(), AL_SEC_OFFSET, seconds);
    QBAL_CHECK("Setting source offset");
    return QBAL_OK;
}

int QBAL_AudioGetLoop(int id, int* out) {
    if (!out) return NullArg();
    CNoise* v = IsInstance(id) ? Noise_Find(id) : nullptr;
    if (!v) return NoInstance();
    *out = v->HasSource() && v->loop;
    return QBAL_OK;
}

int QBAL_AudioSetLoop(int id, int loop) {
    CNoise* v = IsInstance(id) ? Noise_Find(id) : nullptr;
    if (!v) return NoInstance();
    CSoundAsset* s = Audio_GetSound(v->soundIndex);
    if (!s) return NoInstanceAsset();
    if (s->isQueue) return Fail(QBAL_INVALID_HANDLE, "Audio queues do not support looping operations\n");
    Noise_SetLoopState(v, loop != 0);
    return QBAL_OK;
}

int QBAL_AudioGetLoopStart(int index, double* out) {
    // These getters return the stored points, so a loop end of 0 comes back as 0 and not as the
    // sound's length; Noise_EffectiveLoopEnd() makes that translation.
    return ReadSoundOrVoice(
        index, out, [](CNoise* v) { return v->HasSource() ? v->loopStart : 0.0; },
        [](CSoundAsset* a) { return a->loopStart; });
}

int QBAL_AudioGetLoopEnd(int index, double* out) {
    return ReadSoundOrVoice(
        index, out, [](CNoise* v) { return v->HasSource() ? v->loopEnd : 0.0; },
        [](CSoundAsset* a) { return a->loopEnd; });
}

}  // extern "C"

namespace {
// Checks shared by both loop setters; null with the code written when the call is refused.
CSoundAsset* LoopTarget(int index, CNoise** voice, int* code) {
    CSoundAsset* s = SoundOf(index, voice, code);
    if (!s) return nullptr;
    if (s->isQueue) {
        *code = Fail(QBAL_INVALID_HANDLE, "Audio queues do not support looping operations\n");
        return nullptr;
    }
    // Only a sound index needs a duration here, as its setters limit the value by it. SoundOf()
    // has already called Ready() on that path.
    if (!*voice && !(s->duration > 0)) {
        *code = Fail(QBAL_FAILED, "Audio asset did not have a valid duration\n");
        return nullptr;
    }
    return s;
}
}  // namespace

extern "C" {

int QBAL_AudioSetLoopStart(int index, double seconds) {
    CNoise* v;
    int code = QBAL_OK;
    CSoundAsset* s = LoopTarget(index, &v, &code);
    if (!s) return code;
    if (v) {
        Noise_SetLoopStart(v, seconds);
        return QBAL_OK;
    }
    double d = s->duration;
    // Limited to 0 and the loop end. With a duration of 10 and a loop end of 4, asking for 6
    // stores 4; with a loop end of 0 it stores 6. To move a loop from 1-2 to 3-4, set the end
    // first, or the start is cut to 2.
    double value = std::min(std::max(seconds, 0.0), s->loopEnd > 0 ? s->loopEnd : d);
    s->loopStart = value;
    // Replaces the start each live voice had, even one set through its id, and each voice limits
    // the value again by its own loop end.
    ForVoicesOf(index, [value](CNoise* n) { Noise_SetLoopStart(n, value); });
    return QBAL_OK;
}

int QBAL_AudioSetLoopEnd(int index, double seconds) {
    CNoise* v;
    int code = QBAL_OK;
    CSoundAsset* s = LoopTarget(index, &v, &code);
    if (!s) return code;
    if (v) {
        Noise_SetLoopEnd(v, seconds);
        return QBAL_OK;
    }
    // Zero or less stores 0, meaning the sound's end, so the loop start must not raise it. A
    // positive end is kept between loop start and duration: with a start of 2 and a duration of 5,
    // 1 becomes 2 and 8 becomes 5.
    double lower = seconds > 0 ? s->loopStart : 0.0;
    double value = std::min(std::max(seconds, lower), static_cast<double>(s->duration));
    s->loopEnd = value;
    ForVoicesOf(index, [value](CNoise* n) { Noise_SetLoopEnd(n, value); });
    return QBAL_OK;
}

}  // extern "C"
