#pragma once
// The game-state serialiser behind game_save and game_load, until it lands.
// Null: every request is refused with a console line. (The game change is runner/shell/game_change.h.)
#include <cstdint>

void GameState_SaveToFile(const char* fileName);
void GameState_SaveToBuffer(int32_t buffer);
// The load queued for the end of the frame.
void GameState_QueueLoadFile(const char* path);
void GameState_QueueLoadBuffer(int32_t buffer);
