#pragma once
// What the frame drawing publishes for the areas below it (the window's coordinate conversion, the
// GUI settings, the surface stack): the in-GUI-pass flag, the view being drawn, the application
// surface's layout this frame and the cursor sprite. The frame drawing writes them; main thread only.
#include <cstdint>

// Set from the start of the GUI pass to its end.
bool Draw_InGUIPass();
void Draw_SetInGUIPass(bool on);
// The view being drawn (view_current): 0 outside the frame's view loop.
int Draw_CurrentView();
void Draw_SetCurrentView(int view);

// The frame's layout of the application surface in the window. The defaults are the start-up layout.
struct AppSurfaceLayout {
    bool keepAspect = true;  // letterboxed rather than stretched
    bool enabled = true;     // the surface is in use this frame (the latch of its enabled switch)
    float scaleX = 1.0f;     // view scale between the surface and the area the visible view ports span
    float scaleY = 1.0f;  // likewise, vertically
};
bool Draw_KeepAspect();
bool Draw_AppSurfaceEnabled();
void Draw_GetDisplayScale(float* x, float* y);
void Draw_SetAppSurfaceLayout(const AppSurfaceLayout& layout);
// The application surface's size while it is in use (surface_resize changes it); false when the frame
// has not said, and the game's base size stands.
bool Draw_GetAppSurfaceFactSize(int32_t* width, int32_t* height);
void Draw_SetAppSurfaceFactSize(int32_t width, int32_t height);

// cursor_sprite: the sprite drawn at the mouse after the GUI pass (-1 none).
int32_t Draw_CursorSprite();
void Draw_SetCursorSprite(int32_t sprite);

// Back to the start-up values (game restart, tests).
void Draw_ResetFrameFacts();
