#pragma once
// The cameras behind the rooms' views, as the shell sees them from below the drawing area: made for
// the room definitions' views, cloned and started with a room, let go at its end, reset with the
// game data, and read by window-to-room conversion. The drawing area installs them from above; the
// null hooks make no camera (every view's camera id stays -1) and know none.
#include <cstdint>

class CRoom;
struct Matrix;
struct RoomView;

struct CameraHooks {
    // Game data load, before any chunk: every camera destroyed, the frame camera made.
    void (*gameDataLoad)();
    // A room definition's view read from the room chunk: the id of its new camera.
    int32_t (*fromView)(const RoomView& view);
    // Room copy: the id of a room-owned copy of the camera, -1 when that camera does not exist.
    int32_t (*clone)(int32_t camera);
    // The room has become current: the cameras' script instance, the view cameras, the canvas.
    void (*startRoom)(CRoom* room);
    // The room is being left: its views' cameras take its persistent flag, the room-owned cameras
    // that do not persist are destroyed.
    void (*endRoom)(CRoom* room);
    // A camera's view x projection; false for an unknown camera.
    bool (*viewProjection)(int32_t camera, Matrix* out);
    // Pre-initialisation: the camera and view built-ins.
    void (*registerBuiltins)();
    // Game end, after the rooms are freed: every camera destroyed (the room definitions' own among
    // them), so nothing is left for a later game in this process or for process exit.
    void (*gameDataFree)();
};

// Installs the drawing area's hooks (its static initialiser); gives true.
bool CameraHooks_Install(const CameraHooks& hooks);
const CameraHooks& CameraHooks_Get();
