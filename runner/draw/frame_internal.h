#pragma once
// The steps of Draw_Frame that live in their own files.
#include <cstdint>

// The view loop (views enabled) or the frame camera over the whole room.
void Frame_DrawRoom();
// The GUI pass in window space: Draw Begin/End of GUI-space layers, the GUI events, GUI-space layers.
void Frame_DrawGUIPass();
// The cursor sprite at the mouse.
void Frame_DrawCursor();
bool Frame_AppSurfaceInUse();
void Frame_SetViewScale(float x, float y);
void Frame_AddClearAndTargetTime(int64_t microseconds);
