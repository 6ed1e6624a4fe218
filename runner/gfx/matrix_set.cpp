// The renderer's matrix set.
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"

namespace {
// All zero until the display start-up and the first view set them.
Matrix g_matrices[5] = {};

void Recompute(bool worldView) {
    if (worldView) Matrix_Multiply(&g_matrices[3], g_matrices[2], g_matrices[0]);
    Matrix_Multiply(&g_matrices[4], g_matrices[3], g_matrices[1]);
    g_D3DStateShadow.dirty |= SHADOW_MATRICES;
    // A current user shader gets the new set at once; it is uploaded at the next draw.
    Shader_UploadMatrices();
}
}  // namespace

void GR_Matrix_Get(int index, Matrix* out) {
    if (index >= 0 && index < 5) *out = g_matrices[index];
}

void GR_Matrix_Set(int index, const Matrix& m) {
    if (!GR_D3D_Device() || index < 0 || index > 4) return;
    VertexBuilder_Flush();
    g_matrices[index] = m;
    Recompute(true);
    if (index == 0 || index == 1) g_FrustumDirty = true;
}

void GR_Matrix_SetWorldViewProj(const Matrix* world, const Matrix* view, const Matrix* projection) {
    if (!GR_D3D_Device()) return;
    VertexBuilder_Flush();
    if (view) g_matrices[0] = *view;
    if (projection) g_matrices[1] = *projection;
    if (world) g_matrices[2] = *world;
    if (view || projection) g_FrustumDirty = true;
    Recompute(view || world);
}
