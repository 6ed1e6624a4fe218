#pragma once
// The library's C interface for streams (Ogg files opened at run time, sound index 300000 + slot)
// and sync groups (Ogg tracks played in lock-step), with the sync-group debug record.
#include <cstdint>

extern "C" {

struct QBAL_SyncGroupDebugTrack {
    int32_t track;     // 0..trackCount - 1
    const char* name;  // "NULL" without an asset
    int32_t channels;  // the asset's; 1 without one
    int32_t rate;      // the asset's frames per second; 44100 without one
    int64_t length;    // sample frames; 0 before the group's source first played
    int64_t position;  // sample frames
    uint8_t muted;     // the asset's gain is exactly 0
};

// The sync group chosen for the debug overlay (QBAL_SyncGroupSetDebug).
struct QBAL_SyncGroupDebugInfo {
    int32_t slotCount;  // slots in the sync-group table, free ones included
    int32_t group;      // the group shown
    int32_t sourceState;  // 0 initial, 1 playing, 2 paused, 3 stopped
    int64_t position;     // frames played
    int32_t buffersQueued;  // blocks queued on the group's source
    int32_t underruns;      // times the source ran dry
    float playFraction;  // part of the current block already played
    int32_t trackCount;                // in: entries of tracks; out: entries filled
    QBAL_SyncGroupDebugTrack* tracks;  // the caller's
};

int QBAL_StreamCreate(const char* path, int* outSound);
int QBAL_StreamDestroy(int sound);
int QBAL_StreamUpdate();

int QBAL_SyncGroupCreate(int loop, int* outIndex);
int QBAL_SyncGroupDestroy(int index);
int QBAL_SyncGroupPlay(int group, int sound, int* outTrack);
int QBAL_SyncGroupStart(int index);
int QBAL_SyncGroupStop(int index);
int QBAL_SyncGroupPause(int index);
int QBAL_SyncGroupResume(int index);
int QBAL_SyncGroupIsPlaying(int index, int* out);
int QBAL_SyncGroupIsPaused(int index, int* out);
int QBAL_SyncGroupGetTrackPos(int index, float* outSeconds);
int QBAL_SyncGroupSetDebug(int index);
int QBAL_SyncGroupGetDebugTrackCount(int* out);
int QBAL_SyncGroupGetDebugInfo(QBAL_SyncGroupDebugInfo* out);

}  // extern "C"
