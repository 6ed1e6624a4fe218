#pragma once
// The motion built-ins of the "Game.." category (speed and direction, stepping, snapping, wrapping,
// random placement, contact, bounce, sliding, paths and motion planning), and the motion_set of
// compiled code. Main thread only.
#include <cstdint>

class QBObjectBase;

// motion_set without the call gate: direction, then speed. Nothing for a non-instance.
void Instance_MotionSet(QBObjectBase* instance, float direction, float speed);

// Registers one motion, path or motion-planning built-in by name; false for a name it lacks.
bool MotionFunctions_Register(const char* name, int argCount);
