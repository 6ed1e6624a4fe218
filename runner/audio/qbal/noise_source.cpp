// A starting voice's source set-up, and the voice's loop points kept in step with its source.
#include <algorithm>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/emitter_link.h"
#include "runner/audio/qbal/engine.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

namespace {
// Shared by sounds played at a point and on an emitter. Relativity 0 makes the position a world
// position, not an offset from the listener. pos and vel must each hold three floats.
void Positional(ALuint s, float maxDistance, const float* pos, const float* vel, float ref, float rolloff) {
    qbalSourcef(s, AL_MAX_DISTANCE, maxDistance);
    QBAL_CHECK("Setting source max distance");
    qbalSourcei(s, AL_SOURCE_RELATIVE, 0);
    QBAL_CHECK("Setting source relativity");
    qbalSource3f(s, AL_POSITION, pos[0], pos[1], pos[2]);
    QBAL_CHECK("Setting source position");
    qbalSource3f(s, AL_VELOCITY, vel[0], vel[1], vel[2]);
    QBAL_CHECK("Setting source velocity");
    qbalSourcef(s, AL_REFERENCE_DISTANCE, ref);
    QBAL_CHECK("Setting source reference distance");
    qbalSourcef(s, AL_ROLLOFF_FACTOR, rolloff);
    QBAL_CHECK("Setting source rolloff factor");
    qbalSourcei(s, AL_DISTANCE_MODEL_QB, Engine_FalloffToDistanceModel(Engine_FalloffModel()));
    QBAL_CHECK("Setting source distance model");
}
}  // namespace

// Sources are reused, so what the last sound set has to be overwritten here. The voice is not
// started yet: its streamed flag may still describe the earlier sound, so the choice goes by
// PlaysThroughOgg().
void Noise_ConfigureSource(CNoise* v, CSoundAsset* sound, const AudioPlayParams& r, CAudioBus* bus) {
    ALuint s = v->Source();
    if (sound->PlaysThroughOgg()) {
        // Streams loop through Ogg_SetLoopState(), so the source's own loop flag stays off.
        qbalSourcei(s, AL_LOOPING, 0);
        QBAL_CHECK("Setting source loop state");
        qbalSourcei(s, AL_BUFFER, 0);
        QBAL_CHECK("Setting source buffer");
    } else if (!sound->isQueue) {
        // Queues skip this branch because their blocks may already wait on the source, and setting
        // AL_BUFFER would replace them.
        qbalSourcei(s, AL_BUFFER, sound->alBuffer.load());
        QBAL_CHECK("Setting source buffer");
        // Exactly -1 selects the sound's start position. With a start position of 2.5, an offset
        // of -1 starts at 2.5 and an offset of 0 at the very beginning.
        qbalSourcef(s, AL_SEC_OFFSET, v->startOffset != -1.0f ? v->startOffset : sound->startPosition);
        QBAL_CHECK("Setting source offset");
        qbalSourcei(s, AL_LOOPING, r.loop ? 1 : 0);
        QBAL_CHECK("Setting source loop state");
        qbalSourced(s, AL_LOOP_START_QB, v->loopStart);
        QBAL_CHECK("Setting source loop start");
        qbalSourced(s, AL_LOOP_END_QB, v->loopEnd);
        QBAL_CHECK("Setting source loop end");
    }
    qbalSourcef(s, AL_GAIN, v->EffectiveGain());
    QBAL_CHECK("Setting source gain");
    qbalSourcef(s, AL_PITCH, v->EffectivePitch());
    QBAL_CHECK("Setting source pitch");
    qbalSourceSetBus(s, bus);
    QBAL_CHECK("Setting source bus");
    // Audio_StartSoundNoise() sets the mask itself only for queues; a buffer voice is played with
    // the one set here.
    qbalSetCurrentListenerMask(v->listenerMask);
    if (r.kind == 0) {
        qbalSourcef(s, AL_MAX_DISTANCE, 100000.0f);
        QBAL_CHECK("Setting source max distance");
        // Relative to the listener at position zero, the sound stays at the listener wherever it
        // moves.
        qbalSourcei(s, AL_SOURCE_RELATIVE, 1);
        QBAL_CHECK("Setting source relativity");
        qbalSource3f(s, AL_POSITION, 0, 0, 0);
        QBAL_CHECK("Setting source position");
        qbalSource3f(s, AL_VELOCITY, 0, 0, 0);
        QBAL_CHECK("Setting source velocity");
    } else if (r.kind == 1) {
        const float pos[3] = {r.x, r.y, r.z}, zero[3] = {};
        Positional(s, r.falloffMax, pos, zero, r.falloffRef, r.falloffFactor);
    } else if (r.kind == 2 && v->emitter) {
        const CAudioEmitter* e = v->emitter;
        Positional(s, e->falloffMax, e->position, e->velocity, e->falloffRef, e->falloffFactor);
    }
}

// Turns the stored 0 into the sound's duration; a voice without a live source gives 0.
double Noise_EffectiveLoopEnd(CNoise* v) {
    if (!v->HasSource()) return 0.0;
    if (v->loopEnd > 0) return v->loopEnd;
    CSoundAsset* s = Audio_GetSound(v->soundIndex);
    return s ? s->duration : 0.0;
}

void Noise_SetLoopStart(CNoise* v, double seconds) {
    if (!v->HasSource()) return;
    // With a loop end of 0 and a duration of 3, a start of 5 becomes 3.
    double value = std::min(std::max(seconds, 0.0), Noise_EffectiveLoopEnd(v));
    v->loopStart = value;
    if (v->streamed) return Ogg_SetLoopStart(v, value);
    qbalSourced(v->Source(), AL_LOOP_START_QB, value);
    QBAL_CHECK("Setting source loop start");
}

void Noise_SetLoopEnd(CNoise* v, double seconds) {
    if (!v->HasSource()) return;
    // As for a sound's loop end, zero or less is stored as 0, and a positive value is not allowed
    // before the loop start.
    double lower = seconds > 0 ? v->loopStart : 0.0;
    double value = std::max(seconds, lower);
    if (CSoundAsset* s = Audio_GetSound(v->soundIndex)) value = std::min(value, static_cast<double>(s->duration));
    v->loopEnd = value;
    if (v->streamed) return Ogg_SetLoopEnd(v, value);
    qbalSourced(v->Source(), AL_LOOP_END_QB, value);
    QBAL_CHECK("Setting source loop end");
}

void Noise_SetLoopState(CNoise* v, bool loop) {
    if (!v->HasSource()) return;
    v->loop = loop;
    // A stream's loop state goes to its Ogg channel, since Noise_ConfigureSource() turned looping
    // off on the source.
    if (v->streamed) return Ogg_SetLoopState(v, loop);
    qbalSourcei(v->Source(), AL_LOOPING, loop ? 1 : 0);
    QBAL_CHECK("Setting source loop state");
}
