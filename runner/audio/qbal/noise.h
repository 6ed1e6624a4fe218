#pragma once
// Voices: one CNoise per playing sound, bound to a source of the voice pool.
#include <cstdint>
#include <vector>

#include "runner/audio/qbal/qbal_sound.h"
#include "runner/audio/qbal/timed_gain.h"

class CSoundAsset;
struct CAudioEmitter;
class CAudioBus;

struct CNoise {
    bool active = false;
    int countdown = 0;
    bool streamed = false;
    bool beingStopped = false;
    int sourceIndex = -1;
    int32_t id = 0;
    int32_t soundIndex = 0;
    float priority = 1.0f;
    bool loop = false;
    CTimedGain gain{1.0f};
    float startOffset = 0.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    CAudioEmitter* emitter = nullptr;
    double loopStart = 0.0, loopEnd = 0.0;

    // Active, not stopping and bound to a source.
    bool HasSource() const { return active && countdown <= 0 && sourceIndex != -1; }
    float EffectiveGain() const;
    float EffectivePitch() const;
    uint32_t Source() const;
};

std::vector<CNoise*>& Noise_Pool();
// The voice with that sound instance id when active and not stopping.
CNoise* Noise_Find(int32_t id);

CNoise* Audio_GetSoundSourceToPlay(int soundIndex, float priority);
bool Audio_StartSoundNoise(CSoundAsset* sound, CNoise* voice);
void Audio_StopSoundNoise(CNoise* voice, bool hard);
void Audio_SetNoiseInactive(CNoise* voice);
void Audio_PauseSoundNoise(CNoise* voice);
void Audio_ResumeSoundNoise(CNoise* voice);
bool Audio_NoiseIsPlaying(CNoise* voice);
bool Audio_NoiseIsPaused(CNoise* voice);

// A chosen voice takes the request: a new sound instance id, its fields, its emitter and its source's
// set-up.
void Noise_SetUp(CNoise* voice, CSoundAsset* sound, const AudioPlayParams& request, CAudioEmitter* emitter);
// Source set-up of a starting voice and the loop setters.
void Noise_ConfigureSource(CNoise* voice, CSoundAsset* sound, const AudioPlayParams& request, CAudioBus* bus);
double Noise_EffectiveLoopEnd(CNoise* voice);
void Noise_SetLoopStart(CNoise* voice, double seconds);
void Noise_SetLoopEnd(CNoise* voice, double seconds);
void Noise_SetLoopState(CNoise* voice, bool loop);

bool Noise_AnyActiveInGroup(int groupId);
void Noise_SoftStopGroup(int groupId);
// Tick steps: free voices whose sources stopped; then countdowns and source gains.
void Noise_TickStopped();
void Noise_TickGains();
void Noise_StopAll(bool hard);
void Noise_DeleteAll();
// Sound instance ids start again at 400001 (shut-down).
void Noise_ResetInstanceIds();
