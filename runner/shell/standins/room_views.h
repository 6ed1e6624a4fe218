#pragma once
// What window-to-room conversion reads from rooms, cameras and the room drawing, until they land
// (the current room sets the room and view facts as it changes).
// The stand-in keeps plain values callers set: no current room, keep-aspect and application-surface
// drawing on with display scale 1, and 2D cameras built from a rectangle (no camera objects,
// no perspective).
#include "runner/gfx/matrix.h"

struct RoomViewFacts {
    bool visible = false;
    int surfaceId = -1;  // -1: drawn to the screen
};

// The current room; false when there is none (sizes and views are then meaningless).
bool RoomViews_HasRoom();
void RoomViews_GetRoomSize(int* width, int* height);
RoomViewFacts RoomViews_GetView(int view);  // views 0..7
void RoomViews_SetRoom(bool exists, int width, int height);
void RoomViews_SetView(int view, const RoomViewFacts& facts);

// The room drawing's flags and display scale.
bool Draw_KeepAspect();
bool Draw_AppSurfaceEnabled();
void Draw_GetDisplayScale(float* x, float* y);
void Draw_SetAppSurfaceLayout(bool keepAspect, bool appSurfaceEnabled, float scaleX, float scaleY);

// A camera's view-projection; false for an unknown camera.
bool Camera_GetViewProjection(int camera, Matrix* out);
// A 2D camera looking at the room rectangle (x, y, w, h) turned by angle degrees.
void Camera_Set2D(int camera, float x, float y, float width, float height, float angle);
void Camera_ClearAll();
