#pragma once
// Stand-ins for graphics operations whose owners (surfaces) are
// built later. Each keeps the name and contract the display and state code call; what each does
// not do is said beside it.

// The shader selection and device recovery are the shader table's; the vertex buffers' device
// buffers are the vertex-buffer table's.
#include "runner/gfx/shader.h"
#include "runner/gfx/vertex_buffer.h"

void Surface_FreeAll();                    // no surfaces exist yet
int Surface_CurrentTarget();               // -1: drawing goes to the screen (always, no surfaces)
float Surface_RenderTargetSign();          // +1: the vertical sign of the screen target
