#pragma once
// Seeding of the shared generator by game code. Main thread only.
#include <cstdint>

// Set while a rollback game runs: game code may not reseed (the seed built-ins raise).
inline bool g_RandomSeedReadOnly = false;

// Raises "The random number seed is set to be read-only" while read-only, then seeds (also when
// the report returns).
void Math_RandomSetSeed(uint32_t seed);
// A seed mixed from the clock, set as Math_RandomSetSeed does; returns it.
uint32_t Math_Randomise();
