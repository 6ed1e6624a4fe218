#pragma once
// Counters and names of resources whose subsystems are not in this runner yet, asked by the
// reference-validity test. Stand-in: no particle systems or particle types exist (counts 0);
// instance ids run up to one past the highest mapped instance id (no room hands out ids yet); asset
// names come only from the tables that exist (objects, scripts, sounds), every other asset kind has
// none. Debug references are counted by the debug views (runner/draw/standins/debug_views.h).
#include <cstdint>

int32_t Instance_NextId();
int32_t ParticleSystem_Count();
int32_t ParticleType_Count();
int32_t VertexBuffer_Count();  // the vertex-buffer table's slot count (runner/gfx/vertex_buffer.cpp)
// Asset kinds: 0 object, 1 sprite, 2 sound, 3 room, 4 path, 5 script, 6 font, 7 timeline,
// 8 shader, 9 sequence, 10 animcurve, 11 particle system, 12 tilemap, 13 tileset. Null for none.
const char* Asset_GetName(int32_t index, int32_t assetKind);
