// Family 7 of the sound built-ins: streams opened from files at run time and sync groups.
#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/audio/sound_builtins_internal.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"

namespace {
// The group is argument 0 in each handler that works on an existing group.
int32_t Group(RValue* args, int argc) { return Arg_GetInt32(args, argc, 0); }
}  // namespace

void Sound_CreateStream(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    const char* name = Arg_GetString(args, argc, 0);
    // A null name is passed on as an empty string, so Audio_CreateStream is not handed a null
    // pointer.
    SoundResult_SoundRef(r, Audio_CreateStream(name ? name : ""));
}

void Sound_DestroyStream(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    // The reference is read without an existence check, so Audio_DestroyStream may receive a sound
    // that does not exist; its return value becomes the script's result.
    SoundResult_Real(r, Audio_DestroyStream(Sound_ReadSound(args, argc, 0, false)));
}

void Sound_CreateSyncGroup(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    // Reduces the argument to 0 or 1: 2 gives 1, while 0 and -1 both give 0.
    const int loop = Arg_GetInt32(args, argc, 0) > 0 ? 1 : 0;
    // The script gets -1 if the create call fails without writing a group.
    SoundResult_Int32(r, SoundQuery(-1, [&](int* o) { return QBAL_SyncGroupCreate(loop, o); }));
}

void Sound_DestroySyncGroup(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    Audio_ReportError(QBAL_SyncGroupDestroy(Group(args, argc)));
}

void Sound_PlayInSyncGroup(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    const int group = Group(args, argc);
    // The sound must exist here, unlike in Sound_DestroyStream.
    const int sound = Sound_ReadSound(args, argc, 1, true);
    // Gives what the engine writes for the started sound, or -1 if it fails without writing.
    SoundResult_Int32(r, SoundQuery(-1, [&](int* o) { return QBAL_SyncGroupPlay(group, sound, o); }));
}

void Sound_StartSyncGroup(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    // Only the error code comes back from the engine, so there is nothing to store in r; pause,
    // resume and stop work the same way.
    Audio_ReportError(QBAL_SyncGroupStart(Group(args, argc)));
}

void Sound_PauseSyncGroup(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    Audio_ReportError(QBAL_SyncGroupPause(Group(args, argc)));
}

void Sound_ResumeSyncGroup(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    Audio_ReportError(QBAL_SyncGroupResume(Group(args, argc)));
}

void Sound_StopSyncGroup(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    Audio_ReportError(QBAL_SyncGroupStop(Group(args, argc)));
}

void Sound_SyncGroupGetTrackPos(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    const int group = Group(args, argc);
    // The initial value has to be 0.0f and not 0: it makes SoundQuery pass a float*, which this
    // lambda takes. It is also the position returned when the query fails without writing.
    SoundResult_Real(r, SoundQuery(0.0f, [&](float* o) { return QBAL_SyncGroupGetTrackPos(group, o); }));
}

void Sound_SyncGroupIsPlaying(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    const int group = Group(args, argc);
    // The engine answers with an int, and any nonzero value counts as true. Starting from 0 makes
    // a query that fails without writing read as not playing.
    SoundResult_Bool(r, SoundQuery(0, [&](int* o) { return QBAL_SyncGroupIsPlaying(group, o); }) != 0);
}

void Sound_SyncGroupIsPaused(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    const int group = Group(args, argc);
    // Same conversion as above, so a failed query that writes nothing reads as not paused.
    SoundResult_Bool(r, SoundQuery(0, [&](int* o) { return QBAL_SyncGroupIsPaused(group, o); }) != 0);
}

void Sound_SyncGroupDebug(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    Audio_SyncGroupSetDebug(Group(args, argc));
    // The result is 0 whichever group was given.
    SoundResult_Real(r, 0);
}
