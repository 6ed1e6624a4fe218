// The renderer's matrix set.
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"

#include <algorithm>
#include <cmath>

namespace {
// All zero until the display start-up and the first view set them.
Matrix g_matrices[5] = {};
// The world matrix's largest column length, kept with it: culling asks for it at every sprite drawn.
float g_worldScale = 0;

void WorldChanged() {
    const float* m = g_matrices[2].m;
    g_worldScale = 0;
    for (int c = 0; c < 3; ++c)
        g_worldScale = std::max(g_worldScale, std::sqrt(m[c] * m[c] + m[4 + c] * m[4 + c] + m[8 + c] * m[8 + c]));
}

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

const Matrix& GR_Matrix_World(float* scale) {
    *scale = g_worldScale;
    return g_matrices[2];
}

void GR_Matrix_Set(int index, const Matrix& m) {
    if (!GR_D3D_Device() || index < 0 || index > 4) return;
    VertexBuilder_Flush();
    g_matrices[index] = m;
    if (index == 2) WorldChanged();
    Recompute(true);
    if (index == 0 || index == 1) g_FrustumDirty = true;
}

void GR_Matrix_SetWorldViewProj(const Matrix* world, const Matrix* view, const Matrix* projection) {
    if (!GR_D3D_Device()) return;
    VertexBuilder_Flush();
    if (view) g_matrices[0] = *view;
    if (projection) g_matrices[1] = *projection;
    if (world) {
        g_matrices[2] = *world;
        WorldChanged();
    }
    if (view || projection) g_FrustumDirty = true;
    Recompute(view || world);
}
