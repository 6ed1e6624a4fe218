/*
 * Emitter, bus and voice requests from the runner are checked here and passed to the audio
 * library. Handles are plain integers that may be stale, so emitter calls go through
 * Audio_EmitterExists first, and voice calls test for audio and a non-negative handle. Setters
 * drop a bad request silently, while queries answer with -1, null or false.
 */
#include "runner/audio/audio_emitters.h"

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/qbal/qbal.h"
#include "runner/audio/qbal/qbal_sound.h"

int32_t Audio_EmitterCreate() {
    int index = -1;
    if (Audio_IsOff() || QBAL_EmitterCreate(&index) != QBAL_OK) return -1;
    return index;
}

// The order of the tests matters: the library is asked only when audio is on and the handle is not
// negative, and a failed query counts as "no".
bool Audio_EmitterExists(int32_t emitter) {
    int exists = 0;
    return !Audio_IsOff() && emitter >= 0 && QBAL_EmitterExists(emitter, &exists) == QBAL_OK && exists != 0;
}

void Audio_EmitterFree(int32_t emitter) {
    if (Audio_EmitterExists(emitter)) QBAL_EmitterFree(emitter);
}

AudioBusStruct* Audio_EmitterGetBus(int32_t emitter) {
    int handle = -1;
    if (!Audio_EmitterExists(emitter) || QBAL_EmitterGetBus(emitter, &handle) != QBAL_OK) return nullptr;
    return AudioBus_FindStruct(handle);
}

// A null bus means the main bus. If there is no main struct either, the emitter keeps the bus it
// has.
void Audio_EmitterSetBus(int32_t emitter, AudioBusStruct* bus) {
    AudioBusStruct* target = bus ? bus : AudioBus_GetMain();
    if (target && Audio_EmitterExists(emitter)) QBAL_EmitterSetBus(emitter, target->GetHandle());
}

void Audio_EmitterSetGain(int32_t emitter, float gain) {
    if (Audio_EmitterExists(emitter)) QBAL_EmitterSetGain(emitter, gain);
}

void Audio_EmitterSetPitch(int32_t emitter, float pitch) {
    if (Audio_EmitterExists(emitter)) QBAL_EmitterSetPitch(emitter, pitch);
}

void Audio_EmitterSetFalloff(int32_t emitter, float reference, float maximum, float factor) {
    if (Audio_EmitterExists(emitter)) QBAL_EmitterSetFalloff(emitter, reference, maximum, factor);
}

void Audio_EmitterSetPosition(int32_t emitter, float x, float y, float z) {
    if (Audio_EmitterExists(emitter)) QBAL_EmitterSetPosition(emitter, x, y, z);
}

// The main bus is left out, so its emitters stay attached to it.
void Audio_BusClearEmitters(AudioBusStruct* bus) {
    if (Audio_IsOff() || !bus || bus == AudioBus_GetMain()) return;
    QBAL_BusClearEmitters(bus->GetHandle());
}

// The defaults are filled in first and then overridden. The listener mask comes from the emitter,
// so the sound is heard by the listeners the emitter is set to.
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t sound, bool loop) {
    if (!Audio_EmitterExists(emitter)) return -1;
    AudioPlayParams p;
    AudioPlayParams_Init(&p);
    p.kind = 2;
    p.emitter = emitter;
    p.sound = sound;
    p.loop = loop ? 1 : 0;
    QBAL_EmitterGetListenerMask(emitter, &p.listenerMask);
    return Audio_PlaySound(p);
}

void Audio_StopSound(int32_t voice) {
    if (!Audio_IsOff() && voice >= 0) QBAL_AudioStop(voice);
}

void Audio_SetTrackPosition(int32_t voice, double seconds) {
    if (!Audio_IsOff() && voice >= 0) QBAL_AudioSetPlaybackPosition(voice, float(seconds));
}

// Since 0 is a real position at the start of a sound, -1 marks failure.
double Audio_GetTrackPosition(int32_t voice) {
    float at = -1;
    if (Audio_IsOff() || voice < 0 || QBAL_AudioGetPlaybackPosition(voice, &at) != QBAL_OK) return -1;
    return at;
}

bool Audio_IsPlaying(int32_t voice) {
    int playing = 0;
    return !Audio_IsOff() && voice >= 0 && QBAL_AudioIsPlaying(voice, &playing) == QBAL_OK && playing != 0;
}
