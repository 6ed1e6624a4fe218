#pragma once
// The library's C interface for sound assets, audio groups and voices.
#include <cstdint>

extern "C" {

// A sound of the game data, as the runner registers it (the strings are copied).
struct SoundAssetDesc {
    const char* name;  // the asset's name, for lookups by name
    const char* path;  // only for streamed sounds, else null
    // How the data plays: 1..100 streamed from its Ogg file, 102 an Ogg image decoded while it
    // plays, 103 an Ogg image decoded whole on load, anything else a WAV image.
    int32_t kind;
    float gain;          // the asset's own gain, 0 and up
    int32_t groupId;     // its audio group; 0: the default group
    int32_t groupIndex;  // its entry in the group's file
    float duration;      // seconds, as the game data says
};

// One play request.
struct AudioPlayParams {
    int32_t kind;  // 0 plain, 1 at a position, 2 on an emitter
    int32_t sound;  // a sound index of any tier
    double priority;  // a full pool takes the voice of the lowest priority below this
    uint8_t loop;   // 1: loops (not for queues)
    double gain;    // the voice's own gain, 0 and up
    double offset;  // seconds; -1 for the sound's start position
    double pitch;   // the voice's own pitch factor
    uint32_t listenerMask;  // the listeners that hear the voice
    float x, y, z;  // kind 1: the position, in world units
    // Kind 1: the falloff's reference and maximum distances (world units) and rolloff factor.
    float falloffRef, falloffMax, falloffFactor;
    int32_t emitter;  // kind 2: the emitter's index
};

int QBAL_AssetAdd(const SoundAssetDesc* desc, int* outSlot);
int QBAL_AssetFindByName(const char* name, int* outSlot);
int QBAL_AssetGetCount(int* out);
int QBAL_AssetGetIds(int32_t* out);
int QBAL_AssetGetPath(int sound, const char** out);

int QBAL_GroupCreate(const char* name, int* outId);
int QBAL_GroupGetCount(int* out);
int QBAL_GroupGetName(int id, const char** out);
int QBAL_GroupGetState(int id, int* out);
int QBAL_GroupGetLoadProgress(int id, int* out);
int QBAL_GroupGetAssetCount(int id, int* out);
int QBAL_GroupGetAssets(int id, int32_t* out);
int QBAL_GroupGetGain(int id, float* out);
int QBAL_GroupSetGain(int id, float gain, int milliseconds);
int QBAL_GroupSetAssetData(int id, int groupIndex, const void* data);
int QBAL_GroupLoad(int id, void* data);
int QBAL_GroupUnload(int id);
int QBAL_GroupStopAll(int id);
int QBAL_GroupPollLoaded(int* outId);
int QBAL_GroupPollReleasedData(void** outData);

// Buffer sounds and audio queues. Sample type 1 is unsigned 8-bit, anything else signed 16-bit;
// layout 1 is interleaved stereo, anything else mono. The samples are read where they lie for as long
// as the sound exists.
struct QBAL_QueueEvent {
    int32_t queue;     // the queue's sound index
    int32_t buffer;    // the game's buffer of the played block, -1 when none matched
    uint8_t shutdown;  // 1 when released because the queue or its voice went
};
int QBAL_BufferSoundCreate(const void* samples, int engineBuffer, int sampleType, int rate, int offset, int length,
                           int layout, int* out);
int QBAL_BufferSoundFree(int index, int* outEngineBuffer);
int QBAL_QueueCreate(int sampleType, int rate, int layout, int eventFlag, int* out);
int QBAL_QueueBuffer(int queue, const void* samples, int engineBuffer, int offset, int length, int* out);
int QBAL_QueueFree(int queue);
int QBAL_QueueGetEventCount(int* out);
int QBAL_QueueTakeEvents(QBAL_QueueEvent* out);

int QBAL_AudioExists(int index, int* out);
int QBAL_AudioGetDuration(int index, float* out);
int QBAL_AudioGetGain(int index, float* out);
int QBAL_AudioGetPitch(int index, float* out);
int QBAL_AudioGetGroup(int index, int* out);
int QBAL_AudioGetName(int index, const char** out);
int QBAL_AudioGetType(int sound, int* out);

int QBAL_AudioPlay(const AudioPlayParams* request, int* outId);
int QBAL_AudioStop(int index);
int QBAL_AudioStopAll(bool hard);
int QBAL_AudioPause(int index);
int QBAL_AudioPauseAll();
int QBAL_AudioResume(int index);
int QBAL_AudioResumeAll();
int QBAL_AudioIsPlaying(int index, int* out);
int QBAL_AudioIsPaused(int index, int* out);
int QBAL_AudioGetAsset(int id, int* out);
int QBAL_AudioSetGain(int index, float gain, int milliseconds);
int QBAL_AudioSetPitch(int index, float pitch);
int QBAL_AudioSetListenerMask(int id, uint32_t mask);
int QBAL_AudioGetListenerMask(int index, uint32_t* out);
int QBAL_AudioGetPlaybackPosition(int index, float* out);
int QBAL_AudioSetPlaybackPosition(int index, float seconds);
int QBAL_AudioGetLoop(int id, int* out);
int QBAL_AudioSetLoop(int id, int loop);
int QBAL_AudioGetLoopStart(int index, double* out);
int QBAL_AudioGetLoopEnd(int index, double* out);
int QBAL_AudioSetLoopStart(int index, double seconds);
int QBAL_AudioSetLoopEnd(int index, double seconds);

}  // extern "C"

extern "C" {
int QBAL_EmitterCreate(int* outIndex);
int QBAL_EmitterExists(int index, int* out);
int QBAL_EmitterFree(int index);
int QBAL_EmitterGetBus(int index, int* outHandle);
int QBAL_EmitterGetGain(int index, float* out);
int QBAL_EmitterGetPitch(int index, float* out);
int QBAL_EmitterGetListenerMask(int index, uint32_t* out);
int QBAL_EmitterGetPosition(int index, float* x, float* y, float* z);
int QBAL_EmitterGetVelocity(int index, float* x, float* y, float* z);
int QBAL_EmitterSetPosition(int index, float x, float y, float z);
int QBAL_EmitterSetVelocity(int index, float x, float y, float z);
int QBAL_EmitterSetFalloff(int index, float referenceDistance, float maxDistance, float factor);
int QBAL_EmitterSetGain(int index, float gain);
int QBAL_EmitterSetPitch(int index, float pitch);
int QBAL_EmitterSetListenerMask(int index, uint32_t mask);
int QBAL_EmitterSetBus(int index, int busHandle);
}
