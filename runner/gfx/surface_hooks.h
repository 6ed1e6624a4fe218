#pragma once
// What the device needs of the surfaces, which live above it in the drawing area and install these
// from their static initialiser: freeing every surface on device loss, reset and display changes,
// and the current stage-0 target. Without surfaces the screen is always the target.
//
// The shader selection and device recovery are the shader table's; the vertex buffers' device
// buffers are the vertex-buffer table's.
#include "runner/gfx/shader.h"
#include "runner/gfx/vertex_buffer.h"

struct SurfaceHooks {
    void (*freeAll)();
    int (*currentTarget)();
};
// Returns true so that it can run from a static initialiser.
bool SurfaceHooks_Install(const SurfaceHooks& hooks);

void Surface_FreeAll();
// -1 while the frame (not a surface) is the stage-0 target.
int Surface_CurrentTarget();
// The vertical sign of the current render target's projection: +1 for every target here, since the
// frame and the surfaces are all textures drawn the same way up.
float Surface_RenderTargetSign();
