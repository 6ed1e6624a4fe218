#pragma once
// Stand-ins for graphics operations whose owners (batcher, matrices, default view, device textures,
// texture table, shaders, lights, vertex buffers, surfaces) are built later. Each keeps the name
// and contract the display and state code call; what each does not do is said beside it.
#include <cstdint>

struct GpuTexture;
struct GpuView;

// Batcher. No batch is kept: allocated vertices go to a scratch block and are never drawn.
// VertexBuilder_Flush keeps its contract of handing pending render states on (ApplyDirty).
struct GRTexture;
void* VertexBuilder_AllocVerts(int primitiveType, GRTexture* texture, int layout, int count);
void VertexBuilder_Flush();
void VertexBuilder_EndFrame();
void VertexBuilder_Init();      // no built-in shaders or layouts are made
void VertexBuilder_Release();

// Matrix set: 0 view, 1 projection, 2 world, 3 world-view, 4 world-view-projection (3 and 4 are
// recomputed on every set, row vectors times row-major matrices).
struct Matrix {
    float m[16];
};
void GR_Matrix_Get(int index, Matrix* out);
void GR_Matrix_Set(int index, const Matrix& m);
Matrix Matrix_Identity();

// Default view: remembered only (no view or projection is derived).
void GR_D3D_SetDefaultView(float x, float y, float width, float height, float angle);
extern float g_DefaultView[5];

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

// Texture table: ids index a plain list of device textures.
int GR_Texture_CreateFromPixels(int width, int height, const void* pixels, int length, int kind);
GRTexture* GR_Texture_GetResident(int id);
void GR_Texture_ResetTable();
void GR_Texture_ReleaseDeviceObjects();
void GR_Texture_FreeAll();

// Shaders: only the current-shader slot (no programs).
int Shader_GetCurrent();
void Shader_SetCurrent(int shader);
void Shader_ReleaseDeviceObjects();
void Shader_RecreateDeviceObjects();

// Lights: every light disabled, ambient black.
struct LightForShader {
    bool enabled = false;
    bool point = false;
    float vector[4] = {0, 0, 0, 0};  // x, y, z of direction or position, range
    float colour[4] = {0, 0, 0, 0};
};
void Lights_Get(int index, LightForShader* out);
void Lights_GetAmbient(float out[4]);

void Surface_FreeAll();                    // no surfaces exist yet
void VertexBuffer_ReleaseDeviceBuffers();  // no vertex buffers exist yet
