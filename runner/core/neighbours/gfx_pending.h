#pragma once
// Stand-ins for graphics operations whose owners (device textures, texture table, shaders, vertex
// buffers, surfaces, rooms) are built later. Each keeps the name
// and contract the display and state code call; what each does not do is said beside it.
#include <cstdint>

struct GpuTexture;
struct GpuView;

// Device textures: a device texture with its views; the CPU pixels are kept so the objects can be
// made again after a device loss. No mips, multisampling, surfaces or target stack beyond one
// pushed level.
struct GRTexture {
    int width = 0, height = 0;
    bool renderTarget = false;
    uint32_t* pixels = nullptr;  // CPU copy (null for render targets)
    GpuTexture* texture = nullptr;
    GpuView* srv = nullptr;
    GpuView* rtv = nullptr;
};
bool GR_D3D_PrepareTexture(GRTexture* t);     // makes the device objects when missing
void GR_D3D_CreateDeviceTextures();           // frame render target of the window's size
void GR_D3D_FreeDeviceTextures();
void GR_D3D_RecreateFrameTarget();
GRTexture* GR_D3D_FrameTarget();
void GR_D3D_ResetStages();
void GR_D3D_SetTexture(int stage, GRTexture* t);
bool GR_D3D_StageHasTexture(int stage);
// Render-target levels: level 0 holds the frame render target (after a frame start); a pushed level
// with no colour target binds the back buffer.
void GR_D3D_SetBaseTarget(GRTexture* t);
void GR_D3D_PushBackBufferLevel();
void GR_D3D_PopTargetLevel();
int GR_D3D_CurrentTargets(GRTexture* out[4]);  // colour targets of the top level; 0 = back buffer
void GR_D3D_ApplyTargets();
// Device viewport (depth range 0-1) and the matching scissor rectangle (the rasteriser always
// scissors).
void GR_D3D_SetViewportRect(int x, int y, int width, int height);

// Texture table: ids index a plain list of device textures.
int GR_Texture_CreateFromPixels(int width, int height, const void* pixels, int length, int kind);
GRTexture* GR_Texture_GetResident(int id);
void GR_Texture_ResetTable();
void GR_Texture_ReleaseDeviceObjects();
void GR_Texture_FreeAll();

// Shaders: only the current-shader slot (no programs; the batcher always draws with its built-in
// shaders).
int Shader_GetCurrent();
void Shader_SetCurrent(int shader);
void Shader_ReleaseDeviceObjects();
void Shader_RecreateDeviceObjects();

void Surface_FreeAll();                    // no surfaces exist yet
int Surface_CurrentTarget();               // -1: drawing goes to the screen (always, no surfaces)
float Surface_RenderTargetSign();          // +1: the vertical sign of the screen target
// The current room's size; 1 x 1 (no rooms exist yet).
void Room_GetCurrentSize(int* width, int* height);
void VertexBuffer_ReleaseDeviceBuffers();  // no vertex buffers exist yet
