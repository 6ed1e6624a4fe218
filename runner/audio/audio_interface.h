#pragma once
// The runner's door to the audio library: start-up, the frame tick, group files, play requests and
// the reporting of library result codes. Every operation returns its fixed value under "-noaudio".
#include <cstdint>
#include <string>
#include <vector>

#include "runner/audio/qbal/qbal.h"

// The no-audio flag ("-noaudio"): while set no library function is called.
void Audio_SetNoAudio(bool off);
bool Audio_IsOff();

// Prints the library's last-error text for codes other than 0 and 8; returns code.
int Audio_ReportError(int code);

void Audio_Init();
void Audio_Tick();
// Played queue blocks: each drops its buffer's use and reaches the game as event 74.
void Audio_ProcessQueueEvents();
// One use of the buffer fewer (a buffer sound or queued block let go of it).
void Audio_DropBufferUse(int index);
void Audio_Shutdown();
void Audio_StopAll(bool immediate);
void Audio_PostSystemStatus();
// The frame loop's names: the per-frame update is the tick, the end of the game stops every voice
// at once, and the step bookkeeping has nothing to do beyond the tick.
inline void Audio_Update() { Audio_Tick(); }
inline void Audio_EndGame() { Audio_StopAll(true); }
inline void Audio_StepBookkeeping() {}

void AudioPlayParams_Init(AudioPlayParams* params);
int Audio_PlaySound(const AudioPlayParams& params);
bool Audio_GroupLoad(int group);
// Starts unloading a loaded group. A group that is not loaded (never loaded, still loading or already
// unloading) is left as it is and false returned without a warning: the game lets go of groups it
// may not hold.
bool Audio_GroupUnload(int group);
// A stream of the named file (the save area's copy first, else the game's): its sound index; -1
// (raised) when neither exists.
int32_t Audio_CreateStream(const char* name);
// 1 when destroyed, -1 when the index names no live stream.
int Audio_DestroyStream(int32_t sound);
// Shows the sync group's state in the debug overlay (the whole debug-flags word is replaced; -1
// switches it off).
void Audio_SyncGroupSetDebug(int group);
int Audio_FindByName(const char* name);
// "<undefined>" when the library gives no name.
std::string Audio_GetName(int id);
bool Audio_Exists(int id);
void Audio_GetAllIds(std::vector<int32_t>* list);
