/*
 * Declares the handlers that answer the sound built-ins, which share one signature: the result
 * goes out through r, and the arguments come in as args with their count argc. The bus, play,
 * record and stream handlers ask SoundResult_NoAudio before they touch the engine and stop if it
 * has dealt with the call. After that they convert the arguments, call the engine and store the
 * answer with a SoundResult function. SoundQuery and Sound_ReadSound are the helpers they share
 * for reading one engine value and one sound argument.
 */
#pragma once
// Handlers of the sound built-ins defined outside the registration table.
#include <cstdint>

#include "runner/audio/audio_interface.h"

// Only pointers to these types appear below, so a file that looks inside a value has to include
// rvalue.h itself.
struct RValue;
class QBObjectBase;

// Wrapper rule: the out value starts as the value without audio; a failure is reported.
template <class T, class Call>
T SoundQuery(T initial, Call call) {
    // T comes from the initial value and fixes the pointer type the call receives: 0.0f passes a
    // float*, -1 an int*. If the call fails without writing, the caller gets the initial value
    // back.
    T out = initial;
    Audio_ReportError(call(&out));
    return out;
}
// Argument i as a sound reference; with validate, checked against the sounds that exist.
int32_t Sound_ReadSound(RValue* args, int argc, int i, bool validate);

// Takes sound, priority, loop, then the optional arguments from index 3.
void Sound_PlaySound(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// Takes sound, position, three falloff values, loop, priority, then the optional arguments from
// index 9.
void Sound_PlaySoundAt(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// Takes emitter, sound, loop, priority, then the optional arguments from index 4. Loop comes
// before priority here, the reverse of Sound_PlaySound.
void Sound_PlaySoundOn(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Buses and effects as structs (sound_builtins_bus.cpp).
void Sound_EmitterGetBus(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_EmitterBus(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_BusCreate(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_BusGetEmitters(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_BusClearEmitters(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_EffectCreate(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Buffer sounds and play queues (sound_builtins_buffer.cpp).
void Sound_CreateBufferSound(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_FreeBufferSound(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_CreatePlayQueue(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_FreePlayQueue(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_QueueSound(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Recording (sound_builtins_record.cpp).
void Sound_StartRecording(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// Gives 0 once the input has stopped and -1 when it is refused or fails.
void Sound_StopRecording(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_GetRecorderCount(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_GetRecorderInfo(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Streams and sync groups (sound_builtins_stream.cpp).
void Sound_CreateStream(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_DestroyStream(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_CreateSyncGroup(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// Like start, pause, resume and stop below, reports a failure but stores no result of its own.
void Sound_DestroySyncGroup(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_PlayInSyncGroup(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_StartSyncGroup(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_PauseSyncGroup(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_ResumeSyncGroup(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_StopSyncGroup(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_SyncGroupGetTrackPos(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_SyncGroupIsPlaying(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_SyncGroupIsPaused(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_SyncGroupDebug(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
