#pragma once
// The system's view of keyboard and pointer that input reads once per step: which Shift keys are down
// (the window reports only the generic Shift) and where the cursor is on the screen.

void Platform_ShiftKeysDown(bool* left, bool* right);
// Screen pixels; 0, 0 before the video subsystem is up.
void Platform_CursorScreenPosition(int* x, int* y);
