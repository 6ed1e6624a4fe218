// The frame loop's virtual-key step: shown keys as white triangles over the window's pixels.
#include <gtest/gtest.h>

#include "runner/draw/virtual_key_draw.h"
#include "runner/input/input.h"
#include "runner/input/virtual_key_table.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "tests/draw/draw_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Runs the frame loop's virtual-key hook over a 200 x 100 window and checks the vertices it emits.
// The fixture starts input after the drawing fixture and undoes both in reverse order. The test
// adds two keys, shows one, and draws again once both are hidden.
class VirtualKeyDraw : public vhdraw::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Window_SetSizesForTest(200, 100, 200, 100);
        IO_Init();
    }
    void TearDown() override {
        IO_End();
        Window_SetSizesForTest(0, 0, 0, 0);
        DrawTest::TearDown();
    }
};

TEST_F(VirtualKeyDraw, AShownKeyIsTwoWhiteTrianglesOverItsWindowPixels) {
    const int hidden = IO_AddVirtualKey(150, 60, 10, 10, 'B');
    const int key = IO_AddVirtualKey(0, 0, 100, 50, 'A');
    ASSERT_TRUE(IO_ShowVirtualKey(key, true));
    // Fatal, so a hook that was not installed is never called on the next line.
    ASSERT_EQ(Run_Hooks().drawVirtualKeys, &Draw_VirtualKeys) << "installed into the frame loop by its file";
    Run_Hooks().drawVirtualKeys();
    const std::vector<vhdraw::Emitted> out = Take();
    // Has to empty the recording too, or the last check would see this batch again.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, 4);
    EXPECT_EQ(out[0].layout, 24);
    ASSERT_EQ(out[0].count, 6);
    // Position (0, 0) and size 100 x 50 give the far corner (100, 50); both triangles share that
    // diagonal.
    const float expected[6][2] = {{0, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        const DrawVertex24 v = out[0].V24(i);
        EXPECT_EQ(v.x, expected[i][0]) << i;
        EXPECT_EQ(v.y, expected[i][1]) << i;
        EXPECT_EQ(v.z, 0.5f);
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }

    ASSERT_TRUE(IO_ShowVirtualKey(key, false));
    // This key was never shown, yet hiding it must still succeed.
    ASSERT_TRUE(IO_ShowVirtualKey(hidden, false));
    Run_Hooks().drawVirtualKeys();
    EXPECT_TRUE(Take().empty()) << "hidden keys draw nothing";
}
}  // namespace
}  // namespace VH_UNITY_ID
