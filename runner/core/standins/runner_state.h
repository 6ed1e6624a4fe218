#pragma once
// Runner state the collector reads, until the start-up and frame loop land. The stand-in keeps
// what callers set: the game is not running and not headless.
bool Runner_IsGameRunning();
void Runner_SetGameRunning(bool running);
// "-headless": no frame loop, no collection at game end.
bool Runner_IsHeadless();
void Runner_SetHeadless(bool headless);
// Game speed in steps per second (the game clock).
double GameClock_GetFPS();
