#include "runner/audio/qbal/noise.h"

#include <algorithm>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/audio_group.h"
#include "runner/audio/qbal/buffer_sound.h"
#include "runner/audio/qbal/emitter_link.h"
#include "runner/audio/qbal/engine.h"
#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/audio/qbal/tracker.h"

using namespace qbal;

std::vector<CNoise*>& Noise_Pool() { return Qbal_State().voices.pool; }

uint32_t CNoise::Source() const { return Engine_SourceName(sourceIndex); }

// What the source is told: the voice's gain times its sound's, its group's and its emitter's.
float CNoise::EffectiveGain() const {
    float g = gain.current;
    if (CSoundAsset* s = Audio_GetSound(soundIndex)) g *= s->gain.current * Group_Gain(s->groupId);
    if (emitter) g *= emitter->gain;
    return g;
}

// The sound's pitch times the voice's and the emitter's.
float CNoise::EffectivePitch() const {
    CSoundAsset* s = Audio_GetSound(soundIndex);
    return (s ? s->pitch : 1.0f) * pitch * (emitter ? emitter->pitch : 1.0f);
}

// A stopped voice no longer answers to its id, through its soft stop's ticks and while a stream's
// channel closes after them: to the game it stopped at the call.
CNoise* Noise_Find(int32_t id) {
    for (CNoise* v : Noise_Pool())
        if (v->active && !v->Stopped() && v->id == id) return v;
    return nullptr;
}

namespace {
ALint SourceInt(CNoise* v, ALenum parameter, const char* step) {
    ALint value = 0;
    qbalGetSourcei(v->Source(), parameter, &value);
    QBAL_CHECK(step);
    return value;
}
}  // namespace

// The voice a new sound plays on: a queue's own voice, else a free voice, else a new one while the
// pool is below the voice count, else the lowest-priority voice below `priority` (stopped hard).
// Null when every voice outranks the request.
CNoise* Audio_GetSoundSourceToPlay(int soundIndex, float priority) {
    CSoundAsset* sound = Audio_GetSound(soundIndex);
    if (!sound) return nullptr;
    auto& pool = Noise_Pool();
    if (sound->isQueue) {
        // A queue has one voice: its blocks are queued on that voice's source.
        for (CNoise* v : pool) {
            if (v->soundIndex != soundIndex || v->countdown != 0) continue;
            if (!Audio_NoiseIsPlaying(v)) return v;
            QBAL_LOG(3, "Warning: Can only play one instance of each audio queue.\n");
            return nullptr;
        }
    }
    for (CNoise* v : pool) {
        // A queue's voice keeps its source while blocks wait on it, even before it plays.
        if (Audio_IsQueueIndex(v->soundIndex) && SourceInt(v, AL_BUFFERS_QUEUED, "Getting buffers queued") > 0) continue;
        if (!v->active && v->countdown == 0) return v;
    }
    if (static_cast<int>(pool.size()) < Engine_NumVoices()) {
        CNoise* v = New<CNoise>();
        v->sourceIndex = static_cast<int>(pool.size());
        pool.push_back(v);
        return v;
    }
    CNoise* taken = nullptr;
    float bar = priority;
    for (CNoise* v : pool) {
        if (v->beingStopped) continue;
        if (bar > v->priority && (!v->streamed || sound->PlaysThroughOgg())) {
            taken = v;
            bar = v->priority;
        }
    }
    if (taken) Audio_StopSoundNoise(taken, true);
    return taken;
}

bool Audio_StartSoundNoise(CSoundAsset* sound, CNoise* voice) {
    bool started = false;
    if (sound->PlaysThroughOgg()) {
        started = Ogg_PlayVoice(sound, voice);
    } else if (sound->isQueue) {
        qbalSetCurrentListenerMask(voice->listenerMask);
        qbalSourcePlay(voice->Source());
        QBAL_CHECK("Playing source");
        started = true;
    } else if (sound->alBuffer.load() > 0) {
        qbalBufferSetName(static_cast<ALuint>(sound->alBuffer.load()), sound->name.c_str());
        QBAL_CHECK("Setting source buffer name");
        qbalSourcePlay(voice->Source());
        QBAL_CHECK("Playing source");
        started = true;
    }
    if (started) {
        voice->beingStopped = false;
        voice->streamed = sound->PlaysThroughOgg();
        voice->active = true;
    } else if (voice->emitter) {
        Emitter_RemoveVoice(voice->emitter, voice);
        voice->emitter = nullptr;
    }
    return started;
}

// Frees the voice: off its emitter, its queue's blocks handed back, its source emptied.
void Audio_SetNoiseInactive(CNoise* v) {
    v->active = false;
    v->countdown = 0;
    v->beingStopped = false;
    if (v->emitter) Emitter_RemoveVoice(v->emitter, v);
    v->emitter = nullptr;
    Audio_Unqueue_Processed_Buffers(v, v->soundIndex, true);
    qbalSourcei(v->Source(), AL_BUFFER, 0);
    QBAL_CHECK("Detaching source buffer");
}

// Hard: the source stops now (a stream's channel closes at its thread's next pass). Soft: the gain
// drops to 0 now and the hard stop follows two ticks later (Noise_TickGains), so the stop does not
// click; the voice is reported stopped at once.
void Audio_StopSoundNoise(CNoise* v, bool hard) {
    // A queue's voice holds its blocks before it plays, so it is stopped even while inactive.
    const bool queue = v && Audio_IsQueueIndex(v->soundIndex);
    if (!v || (!v->active && !queue)) return;
    CSoundAsset* sound = Audio_GetSound(v->soundIndex);
    if (hard) {
        if (!queue && v->countdown == 0) Tracker_VoiceStopped(v->sourceIndex);
        v->beingStopped = true;
        if (!sound) return;
        if (sound->PlaysThroughOgg()) {
            Ogg_StopVoice(v);
        } else {
            qbalSourceStop(v->Source());
            QBAL_CHECK("Stopping source");
            Audio_SetNoiseInactive(v);
        }
        return;
    }
    if (v->countdown != 0) return;
    v->countdown = 1;
    v->gain.Set(0.0f, 0);
    v->priority = -1000000000.0f;
    qbalSourcef(v->Source(), AL_GAIN, v->EffectiveGain());
    QBAL_CHECK("Setting source gain");
    if (!queue) Tracker_VoiceStopped(v->sourceIndex);
}

namespace {
ALint SourceState(CNoise* v) {
    ALint state = AL_INITIAL;
    qbalGetSourcei(v->Source(), AL_SOURCE_STATE, &state);
    QBAL_CHECK("Getting source state");
    return state;
}
}  // namespace

void Audio_PauseSoundNoise(CNoise* v) {
    if (!v || !v->active) return;
    CSoundAsset* sound = Audio_GetSound(v->soundIndex);
    if (!sound) return;
    if (sound->PlaysThroughOgg()) return Ogg_PauseVoice(v);
    if (SourceState(v) == AL_PLAYING) {
        qbalSourcePause(v->Source());
        QBAL_CHECK("Pausing source");
    }
}

void Audio_ResumeSoundNoise(CNoise* v) {
    if (!v || !v->active) return;
    CSoundAsset* sound = Audio_GetSound(v->soundIndex);
    if (!sound) return;
    if (sound->PlaysThroughOgg()) return Ogg_ResumeVoice(v);
    if (SourceState(v) == AL_PAUSED) {
        qbalSetCurrentListenerMask(v->listenerMask);
        qbalSourcePlay(v->Source());
        QBAL_CHECK("Playing source");
    }
}

bool Audio_NoiseIsPlaying(CNoise* v) {
    if (!v || !v->active) return false;
    CSoundAsset* sound = Audio_GetSound(v->soundIndex);
    if (!sound) return false;
    if (sound->PlaysThroughOgg()) return true;
    ALint s = SourceState(v);
    return s == AL_PLAYING || s == AL_PAUSED;
}

bool Audio_NoiseIsPaused(CNoise* v) {
    if (!v || !v->active) return false;
    if (SourceState(v) == AL_PAUSED) return true;
    return v->streamed && Ogg_VoiceIsPaused(v);
}

bool Noise_AnyActiveInGroup(int groupId) {
    for (CNoise* v : Noise_Pool()) {
        if (!v->active) continue;
        CSoundAsset* s = Audio_GetSound(v->soundIndex);
        if (s && s->groupId == groupId) return true;
    }
    return false;
}

void Noise_SoftStopGroup(int groupId) {
    for (CNoise* v : Noise_Pool()) {
        if (!v->active) continue;
        CSoundAsset* s = Audio_GetSound(v->soundIndex);
        if (s && s->groupId == groupId) Audio_StopSoundNoise(v, false);
    }
}

// Buffer voices whose sources ran to their end become free; streams are freed by the Ogg tick.
void Noise_TickStopped() {
    for (CNoise* v : Noise_Pool())
        if (v->active && !v->streamed && v->countdown == 0 && SourceState(v) == AL_STOPPED) Audio_SetNoiseInactive(v);
}

// Soft stops count on; every other live voice's source takes its gain again (fades move each tick).
void Noise_TickGains() {
    for (CNoise* v : Noise_Pool()) {
        if (int c = v->countdown; c != 0) {
            if (c == 2) Audio_StopSoundNoise(v, true);
            v->countdown = c + 1 > 3 ? 0 : c + 1;
        } else if (v->active && v->sourceIndex != -1) {
            qbalSourcef(v->Source(), AL_GAIN, v->EffectiveGain());
            QBAL_CHECK("Setting source gain");
        }
    }
}

void Noise_StopAll(bool hard) {
    for (CNoise* v : Noise_Pool()) Audio_StopSoundNoise(v, hard);
}

void Noise_DeleteAll() {
    for (CNoise*& v : Noise_Pool()) Delete(v);
    Noise_Pool().clear();
}
