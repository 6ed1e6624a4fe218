#pragma once
// The Ogg layer's sync-group table: a group's index there is its handle, an empty entry a free slot.
// Main thread only; each group hands its commands to its own thread.
#include <vector>

#include "runner/audio/qbal/qbal_stream.h"

class CSoundAsset;
struct COggSyncGroup;

int Ogg_CreateSyncGroup(bool loop);
// Indices outside the table and empty slots do nothing.
void Ogg_DestroySyncGroup(int index);
void Ogg_DestroyAllSyncGroups();
// Null for an index that names no group.
COggSyncGroup* Ogg_SyncGroup(int index);
void Ogg_StartSyncGroup(int index);
void Ogg_StopSyncGroup(int index);
void Ogg_PauseSyncGroup(int index);
void Ogg_ResumeSyncGroup(int index);
bool Ogg_SyncGroupIsPlaying(int index);
bool Ogg_SyncGroupIsPaused(int index);
float Ogg_GetSyncGroupTrackPos(int index);
// -1 for an invalid index; 0 while the group has no track.
int Ogg_GetSyncGroupRate(int index);
int Ogg_GetSyncGroupChannels(int index);
// The asset as the group's next track: its number; 0 (nothing added) for an index naming no group.
int Ogg_AddSyncTrack(int group, CSoundAsset* asset);
// Whether a group's track holds the asset (a destroyed stream waits for it).
bool Ogg_SyncGroupsUse(const CSoundAsset* asset);

void Ogg_SetDebugSyncGroup(int index);
int Ogg_GetDebugSyncGroupTrackCount();
// 5 (with the last-error text) when the debug index names no group; the slot count is filled always.
int Ogg_SyncGroupDebugGetInfo(QBAL_SyncGroupDebugInfo* out);

// Tick step: each group's error text is printed; failed groups are destroyed.
void Ogg_SyncGroupsTick();
// The device's pass over the groups that have no thread.
void Ogg_SyncGroupsPass();
