#pragma once
// The 22 gesture_* built-ins that read and change the gesture settings, registered right after the
// interaction built-ins.
void Gesture_RegisterBuiltins();
