// Null game-state serialiser: requests are refused on the console.
#include "runner/builtins/standins/game_state.h"

#include "runner/core/base/console.h"

// The arguments are ignored and no value is returned, so the console line is the only sign a
// caller's request had no effect.
void GameState_SaveToFile(const char*) { Console_Printf("game_save is not in this runner yet: nothing saved\n"); }
void GameState_SaveToBuffer(int32_t) { Console_Printf("game_save_buffer is not in this runner yet: nothing saved\n"); }
void GameState_QueueLoadFile(const char*) { Console_Printf("game_load is not in this runner yet: nothing loaded\n"); }
void GameState_QueueLoadBuffer(int32_t) { Console_Printf("game_load_buffer is not in this runner yet: nothing loaded\n"); }
