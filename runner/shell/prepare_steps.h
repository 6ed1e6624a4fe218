#pragma once
// Steps that areas built on the shell run once the game data is read, at the end of PrepareGame
// (sequences bind their event functions there). Registered from static initialisers.
#include <vector>

using GamePrepareStep = void (*)();

// Returns true.
bool PrepareSteps_Register(GamePrepareStep step);
const std::vector<GamePrepareStep>& PrepareSteps_All();
