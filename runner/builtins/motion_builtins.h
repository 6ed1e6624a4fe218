#pragma once
// The motion built-ins of the "Game.." category (speed and direction, stepping, snapping, wrapping,
// random placement, contact, bounce, sliding, paths and motion planning), and the motion_set of
// compiled code. Main thread only.
#include <cstdint>

#include "runner/core/builtin_table.h"

class QBObjectBase;

// motion_set without the call gate: direction, then speed. Nothing for a non-instance.
void Instance_MotionSet(QBObjectBase* instance, float direction, float speed);

// The handler of one motion, path or motion-planning built-in by name; null for a name it lacks.
BuiltinHandler MotionFunctions_Handler(const char* name);
