#pragma once
// The window code's drawing helpers: the depth clamp, the 2D view of an area and the display's
// refresh rate.

// Clamps to -16000..16000.
float Graphics_ClampDepth(float depth);
// View and projection for the room area (x, y, w, h) turned by angle degrees: the eye at the area's
// centre at z -16000 looking at z 0, orthographic from 1 to 32000.
void Graphics_SetViewArea(float x, float y, float width, float height, float angle);
// The two matrices Graphics_SetViewArea sets; heightSign is the render target's vertical sign.
struct Matrix;
void Graphics_BuildViewArea(float x, float y, float width, float height, float angle, float heightSign, Matrix* view,
                            Matrix* projection);
// The current display mode's refresh rate of the window's display; 0 when unknown.
float Display_GetFrequency();
