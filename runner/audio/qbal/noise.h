#pragma once
// Voices: one CNoise per playing sound, bound to a source of the voice pool.
#include <cstdint>
#include <vector>

#include "runner/audio/qbal/qbal_sound.h"
#include "runner/audio/qbal/timed_gain.h"

class CSoundAsset;
struct CAudioEmitter;
class CAudioBus;

// One voice, kept in the pool (library allocator) and reused; main thread only. Its source is the
// pool's index into the voice sources.
struct CNoise {
    bool active = false;  // playing or paused; false: free for the next sound
    // A soft stop's ticks: 1 when asked (the gain drops to 0), the hard stop at 2, free again after
    // 3; 0 when not stopping.
    int countdown = 0;
    bool streamed = false;      // plays through an Ogg stream channel rather than a buffer
    bool beingStopped = false;  // a hard stop is under way (a stream's channel has yet to close)
    int sourceIndex = -1;       // the voice source it owns; -1 before the pool gives it one
    int32_t id = 0;             // the sound instance id game code holds, from 400001 up; not reused until shut-down
    int32_t soundIndex = 0;     // the sound playing (a sound index of any tier)
    // The game's priority: a new sound takes the voice of the lowest below its own when none is
    // free. A soft stop sets it very low.
    float priority = 1.0f;
    bool loop = false;                // as asked at play
    CTimedGain gain{1.0f};            // the voice's own gain, 0 and up, fading over time
    float startOffset = 0.0f;         // seconds into the sound to start at; -1: the sound's start position
    float pitch = 1.0f;               // the voice's own pitch factor
    uint32_t listenerMask = 1;        // the listeners that hear it
    CAudioEmitter* emitter = nullptr;  // the emitter it plays from, not owned; null: none
    // Seconds of the voice's loop; a loop end of 0 means the sound's end.
    double loopStart = 0.0, loopEnd = 0.0;

    // Stopped as the game sees it: soft-stopping, or hard-stopped while a stream's channel closes.
    bool Stopped() const { return countdown != 0 || beingStopped; }
    // Active, not stopping and bound to a source.
    bool HasSource() const { return active && countdown <= 0 && sourceIndex != -1; }
    float EffectiveGain() const;
    float EffectivePitch() const;
    uint32_t Source() const;
};

std::vector<CNoise*>& Noise_Pool();
// The voice with that sound instance id when active and not stopped.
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
