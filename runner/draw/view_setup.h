#pragma once
// Pointing cameras at rectangles of the room (2D cameras through a small cache of built views), the
// frame camera, and the canvas a room is drawn for.
#include <cstdint>

class CCamera;

// The camera-view cache: 16 entries, the least recently stamped one replaced when all are used.
constexpr int kCameraViewCacheSize = 16;

// The frame camera (else the default camera) looks at the rectangle and becomes active; gives the
// camera that was active before.
CCamera* Draw_SetFrameCameraView(float x, float y, float width, float height, float angle);
// Sets and applies the camera's matrices for the rectangle; nothing without a camera. Without apply
// the device keeps its matrices, for a caller that sets them next.
void Draw_SetCameraViewRect(float x, float y, float width, float height, float angle, CCamera* camera,
                            bool apply = true);
// Game data load: a new camera becomes the frame camera; gives its id.
int32_t Draw_InitFrameCamera();
// Room start: the visible ports' extent (at least 8 x 8) with views, else the room's size, each
// clamped to the largest texture size; a change resizes the device's canvas.
void Draw_SetRoomCanvasSize();
// Empties the camera-view cache (tests start from an empty one).
void Draw_ClearCameraViewCache();
// The cache's entries in use, and whether a rectangle is cached (tests and the debug overlay).
int Draw_CameraViewCacheUsed();
bool Draw_CameraViewCached(float x, float y, float width, float height, float angle);
