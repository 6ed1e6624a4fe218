#pragma once
// The frame drawing's state that the window and GUI code read, until the frame drawing lands.
// Nothing draws a frame here: the in-GUI-pass flag, the current view, the application surface's
// in-use latch, keep-aspect and the view scale are only what callers set.
bool Draw_InGUIPass();
void Draw_SetInGUIPass(bool on);
// The view being drawn (view_current): 0 until the frame drawing sets it for each view it draws.
int Draw_CurrentView();
void Draw_SetCurrentView(int view);

// The frame's layout of the application surface in the window: keep-aspect (letterboxed), the
// surface in use this frame (on), and the view scale between the surface and the view ports (1).
bool Draw_KeepAspect();
bool Draw_AppSurfaceEnabled();
void Draw_GetDisplayScale(float* x, float* y);
void Draw_SetAppSurfaceLayout(bool keepAspect, bool appSurfaceEnabled, float scaleX, float scaleY);
