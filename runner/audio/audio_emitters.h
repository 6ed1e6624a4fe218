#pragma once
// Emitters and voices for code that drives sounds itself (the sequences' audio tracks): thin calls
// into the library that do nothing and report nothing without audio or for an emitter or voice that
// has gone, so a caller can skip what is missing silently.
#include <cstdint>

class AudioBusStruct;

// A new emitter on the main bus; -1 without audio.
int32_t Audio_EmitterCreate();
bool Audio_EmitterExists(int32_t emitter);
void Audio_EmitterFree(int32_t emitter);
// The struct of the emitter's bus, or null.
AudioBusStruct* Audio_EmitterGetBus(int32_t emitter);
// Null puts the emitter back on the main bus.
void Audio_EmitterSetBus(int32_t emitter, AudioBusStruct* bus);
void Audio_EmitterSetGain(int32_t emitter, float gain);
void Audio_EmitterSetPitch(int32_t emitter, float pitch);
void Audio_EmitterSetFalloff(int32_t emitter, float reference, float maximum, float factor);
void Audio_EmitterSetPosition(int32_t emitter, float x, float y, float z);
// Every emitter of the bus goes back to the main bus; the main bus itself is left alone.
void Audio_BusClearEmitters(AudioBusStruct* bus);

// Plays sound on the emitter at gain 1 (its listener mask taken over); the voice, or -1.
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t sound, bool loop);
void Audio_StopSound(int32_t voice);
// Seconds into the sound.
void Audio_SetTrackPosition(int32_t voice, double seconds);
// Seconds into the sound, or -1 for no voice.
double Audio_GetTrackPosition(int32_t voice);
bool Audio_IsPlaying(int32_t voice);
