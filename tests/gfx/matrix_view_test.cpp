// The default view, the visible area, the view recovered from matrices and the frustum planes.
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/view.h"
#include "tests/gfx/batcher_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VH_UNITY_ID {

namespace {

class View : public vhgfx::NullDisplayTest {};

void Clip(const Matrix& m, float x, float y, float out[4]) {
    MatrixFn_TransformVertex(5, {m.m, 16}, x, y, 0, 1, out);
}

}  // namespace

TEST_F(View, VisibleAreaOfPlainAndRotatedViews) {
    struct Case {
        float angle, left, top, right, bottom;
    } const cases[] = {{0, -0.999f, -0.999f, 640.999f, 480.999f}, {90, 80, -80, 560, 560}, {-90, 80, -80, 560, 560}};
    for (const Case& c : cases) {
        GR_D3D_SetViewBounds(0, 0, 640, 480, c.angle);
        EXPECT_NEAR(View_State().left, c.left, 1e-3f) << c.angle;
        EXPECT_NEAR(View_State().top, c.top, 1e-3f) << c.angle;
        EXPECT_NEAR(View_State().right, c.right, 1e-3f) << c.angle;
        EXPECT_NEAR(View_State().bottom, c.bottom, 1e-3f) << c.angle;
    }
}

TEST_F(View, DefaultViewMapsTheRectangleOntoClipSpace) {
    GR_D3D_SetDefaultView(100, 50, 640, 480, 0);
    EXPECT_EQ(View_State().x, 100);
    EXPECT_EQ(View_State().width, 640);
    EXPECT_FLOAT_EQ(View_State().left, 99.001f);
    EXPECT_TRUE(View_State().orthographic);
    EXPECT_EQ(View_State().zfar, 32000.0f);
    Matrix vp;
    GR_Matrix_Get(4, &vp);  // world is the identity after start-up
    float c[4];
    Clip(vp, 100, 50, c);
    EXPECT_NEAR(c[0], -1, 1e-4f);
    EXPECT_NEAR(c[1], 1, 1e-4f) << "the view's top edge is the top of the target";
    Clip(vp, 740, 530, c);
    EXPECT_NEAR(c[0], 1, 1e-4f);
    EXPECT_NEAR(c[1], -1, 1e-4f);
    EXPECT_GT(c[2], 0.0f);
    EXPECT_LT(c[2], 1.0f);

    // Rotated by 90 degrees, the view's top-left corner lands on the clip-space top right.
    GR_D3D_SetDefaultView(0, 0, 640, 480, 90);
    GR_Matrix_Get(4, &vp);
    Clip(vp, 320 - 240, 240 - 320, c);
    EXPECT_NEAR(std::fabs(c[0]), 1, 1e-3f);
    EXPECT_NEAR(std::fabs(c[1]), 1, 1e-3f);
}

TEST_F(View, ViewRecoveredFromOrthographicMatrices) {
    GR_D3D_SetDefaultView(10, 20, 320, 240, 0);
    Matrix view, projection;
    GR_Matrix_Get(0, &view);
    GR_Matrix_Get(1, &projection);
    View_State() = ViewState{};
    GR_D3D_ViewFromMatrices(view, projection, nullptr, nullptr);
    EXPECT_NEAR(View_State().x, 10, 1e-2f);
    EXPECT_NEAR(View_State().y, 20, 1e-2f);
    EXPECT_NEAR(View_State().width, 320, 1e-2f);
    EXPECT_NEAR(View_State().height, 240, 1e-2f);
    // The screen's projection turns y over, which reads as a half turn.
    EXPECT_NEAR(View_State().angle, 180, 1e-3f);
    EXPECT_NEAR(View_State().left, 10, 1e-2f);
    EXPECT_NEAR(View_State().bottom, 260, 1e-2f);
}

TEST_F(View, FrustumPlanesComputeOncePerMatrixChange) {
    GR_D3D_SetDefaultView(0, 0, 640, 480, 0);
    FrustumPlanes* planes = const_cast<FrustumPlanes*>(GR_D3D_GetFrustumPlanes());
    // Left plane: x >= 0 in the room; right plane: x <= 640 (normalised).
    EXPECT_NEAR(planes->plane[0][0], 1, 1e-5f);
    EXPECT_NEAR(planes->plane[0][3], 0, 1e-3f);
    EXPECT_NEAR(planes->plane[1][0], -1, 1e-5f);
    EXPECT_NEAR(planes->plane[1][3], 640, 1e-2f);
    planes->plane[0][3] = 12345;  // a second call without a matrix change must not recompute
    EXPECT_EQ(GR_D3D_GetFrustumPlanes()->plane[0][3], 12345);
    GR_D3D_SetDefaultView(0, 0, 640, 480, 0);
    EXPECT_NEAR(GR_D3D_GetFrustumPlanes()->plane[0][3], 0, 1e-3f);
}
}  // namespace VH_UNITY_ID
