#pragma once
// Game and room control built-ins and the "Game.." category registrar. Main thread only.
#include <cstdint>

struct RValue;

// The game_end of compiled code.
void Game_EndFromArgs(int argc, RValue** args);
// Registers one game or room control built-in by name; false for a name this file lacks.
bool GameControlFunctions_Register(const char* name, int argCount);
// Registers the 99 names of the "Game.." category in order.
void GameFunctions_Init();
