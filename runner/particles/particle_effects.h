#pragma once
// The ready-made one-call effects: twelve kinds in three sizes over 35 private particle types, in a
// private system below or above the instances or in a layer's effect system. They are tuned for 30
// steps per second and scale speeds and lives by the speed factor when the game runs faster.
#include <cstdint>

// e for game speed s (truncated) and measured rate f: 1 up to 30, else 30 / s while s / f < 1.2,
// else 30 / f.
double Effect_SpeedFactor(double gameSpeed, double measuredRate);

// One effect in `system` at speed factor e; a kind outside 0..11 makes nothing. Makes the private
// systems and types first when they do not exist.
void Effect_Create(int32_t system, int32_t kind, float x, float y, int32_t size, int32_t colour, double e);
// The factor of the game speed and the measured rate (fps) now.
double Effect_CurrentSpeedFactor();
// The below (depth 50) or above (depth -15000) system, made or re-made when it no longer exists.
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
// Forgets the private systems: the table was emptied (a game reset), and their indices may now
// belong to the game's own systems.
void Effect_Reset();
