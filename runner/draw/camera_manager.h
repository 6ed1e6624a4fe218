#pragma once
// The camera table: every camera in one slot-indexed table (a camera's id is its slot), the active
// camera, the cameras of the current room's views, the internal default camera and the instance
// camera scripts run on. Main thread only.
#include <cstdint>

class CCamera;
class CInstance;
struct IBuffer;
struct RoomView;

namespace CameraManager {

// A new camera with the defaults in the first empty slot (the table doubles when full).
CCamera* CreateCamera();
// Into that slot (-1: as CreateCamera), replacing and destroying a camera there; a slot past the
// end grows the table to twice its size, or to slot + 16 when that is still too small.
void PlaceCamera(CCamera* camera, int32_t slot);
int32_t FindSlot(int32_t id);
CCamera* GetCamera(int32_t id);
CCamera* GetActiveCamera();
// The camera with that id, or none.
void SetActiveCamera(int32_t id);
// Made on first use.
CCamera* GetDefaultCamera();
void DestroyCamera(int32_t id);
// View-camera entry 0 the frame camera, 1..8 the current room's views' cameras.
void RefreshViewCameras();
CCamera* CreateCameraFromView(const RoomView& view);
// A room-owned copy taking the source's persistent flag; none when the camera does not exist.
CCamera* CloneCamera(int32_t id);
// Room start: the script instance, then the view cameras.
void StartRoom();
// Room end: the script instance goes, room-owned cameras that do not persist are destroyed.
void EndRoom();
// Every camera destroyed (the capacity stays); no active, default or view camera.
void Reset();
// The cameras as a save section; reading destroys the cameras first and puts each saved one back
// under its id. A section that cannot be read (a bad capacity or id, too short) changes nothing
// and answers false.
bool WriteToBuffer(IBuffer* buffer);
bool ReadFromBuffer(IBuffer* buffer);

int32_t Capacity();
// The instance camera scripts run on (null outside a room).
CInstance* ScriptInstance();

// The frame camera (-1 until the game data made it).
int32_t FrameCameraId();
void SetFrameCameraId(int32_t id);

}  // namespace CameraManager
