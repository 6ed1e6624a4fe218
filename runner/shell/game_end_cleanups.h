#pragma once
// What tables of the areas above the shell free when the game ends (Runner_Finalise), so a next game
// in this process starts without them. Each area registers its cleanup from a static initialiser.

// Returns true, so an installer can be a static initialiser's value.
using GameEndCleanup = void (*)();
bool GameEndCleanups_Register(GameEndCleanup cleanup);
// Runs every registered cleanup, in registration order.
void GameEndCleanups_RunAll();
