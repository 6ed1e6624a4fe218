#pragma once
// The application surface: an ordinary surface the frame draws the room into and then shows in the
// window. Its id (kNoAppSurface while there is none), its stored size, the resize surface_resize
// asks for at the next frame start, and where it was last shown in the window live here; the frame
// drawing creates and resizes it.
#include <cstdint>

int32_t AppSurface_Id();
void AppSurface_SetId(int32_t id);
// -1 until the surface is made.
int32_t AppSurface_StoredWidth();
int32_t AppSurface_StoredHeight();
void AppSurface_SetStoredSize(int32_t width, int32_t height);
// A resize for the next frame start; Take gives it once (false when none is pending).
void AppSurface_RequestResize(int32_t width, int32_t height);
bool AppSurface_TakeResize(int32_t* width, int32_t* height);
// Where the surface was last shown: the truncated left margin and 0.
void AppSurface_GetPosition(int32_t* x, int32_t* y);
void AppSurface_SetPosition(int32_t x, int32_t y);
// Whether the surface has depth, as surfaces got it when it was made (surface_depth_disable); true
// before it is made. A software driver compiles a pixel stage for each.
bool AppSurface_HasDepth();
// Back to no surface, no size, nothing pending (game restart, tests).
void AppSurface_Reset();

// The application surface's size; the window's base size until the frame has made the surface.
void Draw_GetAppSurfaceSize(int* width, int* height);

// How Draw_AppSurfaceToWindow shows the surface.
struct AppSurfaceShow {
    bool keepAspect = false;  // letterboxed; otherwise stretched over the rectangle
    bool prepare = false;     // plain-copy render states and no shader for the copy, restored afterwards,
                              // and the position recorded
};
// Shows the surface in the window rectangle (x, y, width, height).
void Draw_AppSurfaceToWindow(int32_t surface, float x, float y, float width, float height, AppSurfaceShow how);
