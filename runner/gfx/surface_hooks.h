#pragma once
// What the device needs of the surfaces, which live above it in the drawing area and install these
// from their static initialiser: freeing every surface on device loss, reset and display changes,
// the current stage-0 target, and whether that target is what the player sees. Without surfaces the
// screen is always the target.
//
// The shader selection and device recovery are the shader table's; the vertex buffers' device
// buffers are the vertex-buffer table's.
#include "runner/gfx/shader.h"
#include "runner/gfx/vertex_buffer.h"

struct SurfaceHooks {
    void (*freeAll)();  // frees every surface (device loss, reset, display changes)
    int (*currentTarget)();  // the surface at stage 0; -1 for the frame
    bool (*targetShown)();  // the frame or the application surface, not a surface the game made
};
// Returns true so that it can run from a static initialiser.
bool SurfaceHooks_Install(const SurfaceHooks& hooks);

void Surface_FreeAll();
// -1 while the frame (not a surface) is the stage-0 target.
int Surface_CurrentTarget();
// Whether the current stage-0 target is the frame or the application surface: what reaches the window.
bool Surface_TargetShown();
// The vertical sign of the current render target's projection: +1 for every target here, since the
// frame and the surfaces are all textures drawn the same way up.
float Surface_RenderTargetSign();
