#include <gtest/gtest.h>

#include "platform/gpu/gpu_device.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/view.h"
#include "runner/shell/room.h"

namespace VH_UNITY_ID {

namespace {

// The graphics device without hardware: the view and matrix code runs, nothing is drawn.
class View : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu_SetHardwareDisabled(true);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
    }
    void TearDown() override {
        GR_D3D_Finalise();
        Gpu_SetHardwareDisabled(false);
    }
};

}  // namespace

// A perspective projection gives no rectangle: the view is the whole current room (1 x 1 without one).
TEST_F(View, ViewFromPerspectiveMatricesIsTheCurrentRoom) {
    Matrix view, projection;
    Matrix_BuildPerspective(&projection, 320, 240, 1, 1000);
    GR_Matrix_Get(0, &view);
    View_State() = ViewState{};
    GR_D3D_ViewFromMatrices(view, projection, nullptr, nullptr);
    EXPECT_EQ(View_State().width, 1);
    EXPECT_EQ(View_State().height, 1);
    CRoom room;
    room.width = 800;
    room.height = 600;
    Run_SetCurrentRoom(&room);
    GR_D3D_ViewFromMatrices(view, projection, nullptr, nullptr);
    Run_SetCurrentRoom(nullptr);
    EXPECT_EQ(View_State().x, 0);
    EXPECT_EQ(View_State().y, 0);
    EXPECT_EQ(View_State().width, 800);
    EXPECT_EQ(View_State().height, 600);
}
}  // namespace VH_UNITY_ID
