#pragma once
// Saved games: the whole running game (run state, globals, cameras, every live room with its views,
// layers and instances, the virtual keys) written into a buffer or a save-area file and read back.
// Saving happens at once; a load is queued and carried out at the start of the next game step,
// before its input, so no event code runs while the rooms are replaced. Main thread only.
#include <cstdint>

// game_save: the save area's file takes the whole game, written to a temporary file renamed over
// the old one (a failed save leaves the old file as it was).
void GameSave_ToFile(const char* fileName);
// game_save_buffer: written at the buffer's position; false when the buffer does not exist.
bool GameSave_ToBuffer(int32_t bufferIndex);
// game_load: the file (save area first, then beside the game) is read whole and queued; warnings
// on the console for a null name, a missing file and a load already queued.
void GameLoad_FromFile(const char* fileName);
// game_load_buffer: true when queued; false with a warning for a missing buffer or a load already
// queued. The buffer stays the caller's.
bool GameLoad_FromBuffer(int32_t bufferIndex);

// The start of each game step (installed into the frame loop): the queued load, if any. False when
// nothing was queued or a section could not be read (the sections before it stay applied).
bool Run_PerformQueuedLoad();
// Drops a queued load without running it (game end).
void GameLoad_Forget();
