#pragma once
// Physics seen in a Draw event: the library's own walk over the world drawn with the 2D shapes,
// and the engine's walk over one instance's body. Room coordinates (metres / scale), through the
// ordinary drawing, so both go wherever the current drawing goes.
#include <memory>

#include <box2d/box2d.h>

class CPhysicsWorld;

// The world's drawer for the library (flag word 0 except while the world draws).
std::unique_ptr<b2Draw> Physics_MakeDebugRender(CPhysicsWorld* world);
// The drawer's library flags for the engine's debug flags.
uint32_t Physics_DebugFlags(uint32_t engineFlags);
