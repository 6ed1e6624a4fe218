#pragma once
// Runner state the collector reads, until the start-up and frame loop land. The stand-in keeps
// what callers set: the game is not running, not headless, and runs at 60 steps a second.
bool Runner_IsGameRunning();
void Runner_SetGameRunning(bool running);
// "-headless": no frame loop, no collection at game end.
bool Runner_IsHeadless();
void Runner_SetHeadless(bool headless);
// Game speed in steps per second.
double GameClock_GetFPS();
