// The renderer's matrix set.
#include "runner/gfx/batcher.h"
#include "runner/gfx/gfx_state.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
MatrixSet& Matrices() { return Gfx_State().matrices; }

// All zero until the display start-up and the first view set them.
// The world matrix's largest column length, kept with it: culling asks for it at every sprite drawn.

void WorldChanged() {
    Gfx_State().worldPlanesDirty = true;
    const float* m = Matrices().matrices[2].m;
    Matrices().worldScale = 0;
    for (int c = 0; c < 3; ++c)
        Matrices().worldScale =
            std::max(Matrices().worldScale, std::sqrt(m[c] * m[c] + m[4 + c] * m[4 + c] + m[8 + c] * m[8 + c]));
}

bool Same(const Matrix& a, const Matrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

void Recompute(bool worldView) {
    if (worldView) Matrix_Multiply(&Matrices().matrices[3], Matrices().matrices[2], Matrices().matrices[0]);
    Matrix_Multiply(&Matrices().matrices[4], Matrices().matrices[3], Matrices().matrices[1]);
    GR_D3D_StateShadow().dirty |= SHADOW_MATRICES;
    // A current user shader gets the new set at once; it is uploaded at the next draw.
    Shader_UploadMatrices();
}
}  // namespace

void GR_Matrix_Get(int index, Matrix* out) {
    if (index >= 0 && index < 5) *out = Matrices().matrices[index];
}

const Matrix& GR_Matrix_World(float* scale) {
    *scale = Matrices().worldScale;
    return Matrices().matrices[2];
}

void GR_Matrix_Set(int index, const Matrix& m) {
    if (!GR_D3D_Device() || index < 0 || index > 4) return;
    // Each view sets the same matrices frame after frame: an unchanged one neither ends the batch nor recomputes.
    if (index < 3 && Same(Matrices().matrices[index], m)) {
        if (index < 2) View_FrustumDirty() = true;
        return;
    }
    VertexBuilder_Flush();
    Matrices().matrices[index] = m;
    if (index == 2) WorldChanged();
    Recompute(true);
    if (index == 0 || index == 1) View_FrustumDirty() = true;
}

void GR_Matrix_SetWorldViewProj(const Matrix* world, const Matrix* view, const Matrix* projection) {
    if (!GR_D3D_Device()) return;
    const Matrix* now = Matrices().matrices;
    const bool same = (!world || Same(now[2], *world)) && (!view || Same(now[0], *view)) &&
                      (!projection || Same(now[1], *projection));
    if (same) {
        if (view || projection) View_FrustumDirty() = true;
        return;
    }
    VertexBuilder_Flush();
    if (view) Matrices().matrices[0] = *view;
    if (projection) Matrices().matrices[1] = *projection;
    if (world) {
        Matrices().matrices[2] = *world;
        WorldChanged();
    }
    if (view || projection) View_FrustumDirty() = true;
    Recompute(view || world);
}
