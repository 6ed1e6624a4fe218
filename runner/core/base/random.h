#pragma once
// The engine's random generator: WELL512a over 16 words of process-wide state. Used from the main
// thread only; rollback saves and restores it whole.
#include <cstdint>

struct RandomState {
    uint32_t words[16];
    uint32_t index;
    uint32_t seed;
};

uint32_t Random_SetSeed(uint32_t seed);
uint32_t Random_GetSeed();
uint32_t Random_Next();
// Random_Next modulo |n| as unsigned 32-bit numbers; 0 for n == 0.
uint32_t Random_Int(int32_t n);
// A value in [0, x): Random_Next * 2^-32, times x unless x is exactly 1.
double Random_Real(double x);
void Random_SaveState(RandomState* out);
void Random_RestoreState(const RandomState* state);
