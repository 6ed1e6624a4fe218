#pragma once
// Counters of resources asked by the reference-validity test. Instance ids run up to one past the
// highest mapped instance id (no room hands out ids yet). The particle tables sit above this area
// and install their slot counts (0 without them). Debug references are counted by the debug views
// (runner/draw/standins/debug_views.h).
#include <cstdint>

int32_t Instance_NextId();
// The slot counts of the particle system and particle type tables.
int32_t ParticleSystem_SlotCount();
int32_t ParticleType_SlotCount();
// Returns true, so an installer can be a static initialiser's value.
bool ResourceCounts_InstallParticles(int32_t (*systems)(), int32_t (*types)());
int32_t VertexBuffer_Count();  // the vertex-buffer table's slot count (runner/gfx/vertex_buffer.cpp)
