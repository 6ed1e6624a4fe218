/*
 * Stores one shader index, unchecked and -1 at the start, and answers the remaining calls with
 * fixed values or by doing nothing.
 */
#include "runner/core/neighbours/gfx_pending.h"

namespace {
int g_currentShader = -1;
}
int Shader_GetCurrent() { return g_currentShader; }
void Shader_SetCurrent(int shader) { g_currentShader = shader; }
void Shader_ReleaseDeviceObjects() {}
void Shader_RecreateDeviceObjects() {}
void Surface_FreeAll() {}
int Surface_CurrentTarget() { return -1; }
float Surface_RenderTargetSign() { return 1.0f; }
void Room_GetCurrentSize(int* width, int* height) {
    *width = 1;
    *height = 1;
}
void VertexBuffer_ReleaseDeviceBuffers() {}
