#pragma once
// The video player: one video file or URL at a time, its sound on its own output, each picture
// converted to RGBA for video_draw, and the start and end of playback posted as async event 70.
// Everything here runs on the main thread; the session's thread reports through the player.
//
// States: 0 created, 1 preparing, 2 playing, 4 stopped, 5 paused, 6 ending, 7 closing, 8 closed,
// 9 shut down. A new video may be opened only without a player or in state 9.
#include <cstdint>

void Video_Open(const char* path);
void Video_Close();
void Video_Pause();
void Video_Resume();
void Video_SeekTo(double milliseconds);
void Video_SetVolume(double volume);
double Video_GetVolume();
void Video_SetLoop(double value);
double Video_IsLooping();
double Video_GetDuration();
double Video_GetPosition();
double Video_GetStatus();
double Video_GetFormat();
double Video_GetWidth();
double Video_GetHeight();
double Video_IsClosed();
// Copies min(width x height x 4, frame size) bytes of the current frame; false without a player.
bool Video_CopyFrame(void* destination, int width, int height);
// Once per frame after the drawing: volume, closing and shutting down.
void Video_Update();
// Game end: the session stops and the player goes.
void Video_Free();

// The player's raw state (-1 without a player) and the pause requests its session received.
int32_t Video_State();
int Video_SessionPauseRequests();
