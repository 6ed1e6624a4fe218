#pragma once
// Drawing a particle system with the caller's world matrix (the identity in global space): emitters
// in index order, particles oldest or newest first, as shapes, embedded images or sprites.
#include <cstdint>

void ParticleSystem_Draw(int32_t system, uint32_t colour, float alpha);
