#pragma once
// Counters of resources whose subsystems are not in this runner yet, asked by the reference-validity
// test. Stand-in: no particle systems or particle types exist (counts 0); instance ids run up to one
// past the highest mapped instance id (no room hands out ids yet). Debug references are counted by
// the debug views (runner/draw/standins/debug_views.h).
#include <cstdint>

int32_t Instance_NextId();
int32_t ParticleSystem_Count();
int32_t ParticleType_Count();
int32_t VertexBuffer_Count();  // the vertex-buffer table's slot count (runner/gfx/vertex_buffer.cpp)
