#pragma once
// Render targets: the colour-target surfaces of stages 0..3 and the depth target of stage 0, and
// stage 0's target stack of at most 17 entries. Each entry keeps what a reset restores: viewport,
// the active camera's view (or the device's 2D view), the sprite-culling flag and the targets.
#include <cstdint>

constexpr int kSurfaceStackSize = 17;

// Binds the surface (and, on stage 0, the depth buffer of depth, -1 meaning the surface itself);
// stage 0 pushes an entry, also when the target does not change.
bool GR_Surface_SetTargetExt(int32_t stage, int32_t surface, int32_t depth);
// Stage 0 as GR_Surface_SetTargetExt(0, surface, -1), but the frame camera is left as it is: for a
// caller that sets the camera and viewport for the whole surface before anything draws.
bool SurfaceStack_SetTargetForView(int32_t surface);
// The compiled code's surface_set_target: stage 0.
bool GR_Surface_SetTarget(int32_t surface, int32_t depth);
// Pops the top entry, restoring targets, and the viewport and camera when the targets change.
bool GR_Surface_ResetTarget();
// As GR_Surface_ResetTarget, but the view goes back onto the cameras only: for a caller that sets
// the device's matrices before anything draws.
bool SurfaceStack_ResetTargetForView();
int32_t GR_Surface_GetTarget();
int32_t GR_Surface_GetDepthTarget();
// -1 for a stage outside 0..3.
int32_t GR_Surface_GetTargetExt(int32_t stage);
// A current target of any stage, the depth target, or a target saved in any entry.
bool GR_Surface_IsTarget(int32_t id);
// A current colour target of any stage or the current depth target.
bool SurfaceStack_IsCurrentTarget(int32_t id);
int32_t SurfaceStack_Depth();
// Entries that saved the camera get -2: their reset falls back to the saved view rectangle.
void SurfaceStack_ForgetCamera(int32_t camera);
// The camera id an entry saved (tests and the debug overlay); -1 outside the stack.
int32_t SurfaceStack_SavedCamera(int32_t entry);
