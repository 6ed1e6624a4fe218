#pragma once
// Game and room control built-ins and the "Game.." category registrar. Main thread only.
#include <cstdint>

#include "runner/core/builtin_table.h"

struct RValue;

// The game_end of compiled code.
void Game_EndFromArgs(int argc, RValue** args);
// The handler of one game or room control built-in by name; null for a name this file lacks.
BuiltinHandler GameControlFunctions_Handler(const char* name);
// Registers the 99 names of the "Game.." category in order.
void GameFunctions_Init();
