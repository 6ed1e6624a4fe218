#pragma once
// The per-step particle update: ageing, spawning, motion, size, colour and alpha, emitter timing.
#include <cstdint>

void ParticleSystem_Update(int32_t index);
// Every system with automatic update on, in index order (after the End Step event).
void ParticleSystem_UpdateAll();
