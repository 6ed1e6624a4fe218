// Lights: the script-side state, the device light block and the lighting constant buffer.
#include "runner/gfx/light.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "tests/gfx/batcher_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace VH_UNITY_ID {

namespace {

class Lights : public vhgfx::NullDisplayTest {};

// The seven slots are enabled, kind (1 for a point light), three vector components, range and
// colour. The first argument, 1, is the script argument count that LightFn_Get checks.
std::array<double, 7> Get(int index) {
    std::array<double, 7> out{};
    EXPECT_TRUE(LightFn_Get(1, index, out.data()));
    return out;
}

}  // namespace

TEST_F(Lights, DefineGetAndEnable) {
    EXPECT_EQ(Get(3), (std::array<double, 7>{0, 0, 0, 0, 0, 0, 0})) << "a light never defined";
    ASSERT_TRUE(LightFn_DefineDirection(0, 0, 0, 2, 0x0000FF));
    // The direction (0, 0, 2) reads back normalised and negated, with 1 in the range slot. The
    // colour gains full alpha: 0x0000FF becomes 0xFF0000FF, which is 4278190335.
    EXPECT_EQ(Get(0), (std::array<double, 7>{0, 0, 0, 0, -1, 1, 4278190335.0}));
    ASSERT_TRUE(LightFn_DefinePoint(7, 10, 20, 30, 100, 0xFFFFFF));
    ASSERT_TRUE(LightFn_Enable(7, true));
    EXPECT_EQ(Get(7), (std::array<double, 7>{1, 1, 10, 20, 30, 100, 4294967295.0}));

    // Redefining a point light as directional clears its position; the device keeps the range.
    ASSERT_TRUE(LightFn_DefineDirection(7, 3, 0, 4, 0x00FF00));
    // (3, 0, 4) has length 5, so it reads back as (-0.6, 0, -0.8). The expected values are float
    // literals because the comparison is exact and the state holds float precision.
    EXPECT_EQ(Get(7), (std::array<double, 7>{1, 0, -0.6f, 0, -0.8f, 1, 0xFF00FF00u}));
    EXPECT_EQ(Lights_DeviceBlock().ranges[7], 100);
    EXPECT_EQ(Lights_DeviceBlock().kinds[7], 0);
    EXPECT_FLOAT_EQ(Lights_DeviceBlock().vectors[7][0], 0.6f) << "the device keeps the direction as passed";
    EXPECT_EQ(Lights_DeviceBlock().colours[7][1], 1.0f);

    LightFn_DefineAmbient(0xFFFFFFFFu);
    EXPECT_EQ(LightFn_GetAmbient(), 4294967295u);
    LightFn_SetLighting(true);
    EXPECT_TRUE(LightFn_GetLighting());
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::lightingenable), 1u);
}

TEST_F(Lights, OutOfRangeIndicesRaiseAndChangeNothing) {
    // A copy taken before the refused calls, so that the byte comparison below shows a change to
    // any light, not just to the ones named.
    const LightState before = Lights_State();
    EXPECT_FALSE(LightFn_Enable(8, true));
    EXPECT_EQ(LastError(), "Light index out of range - must be between 0 and 7 (inclusive)");
    EXPECT_FALSE(LightFn_DefineDirection(-1, 1, 0, 0, 0));
    EXPECT_FALSE(LightFn_DefinePoint(8, 1, 0, 0, 1, 0));
    EXPECT_EQ(std::memcmp(&before, &Lights_State(), sizeof before), 0);
    double out[7];
    EXPECT_FALSE(LightFn_Get(2, 0, out));
    EXPECT_EQ(LastError(), "draw_light_get() - wrong number of arguments - should take light index");
    EXPECT_FALSE(LightFn_Get(1, 8, out));
    EXPECT_EQ(LastError(), "draw_light_get() - light index out of range");
}

TEST_F(Lights, ConstantBufferHoldsEnabledLightsInTheArrayOfTheirKind) {
    // The low byte is red: 0x336699 gives red 0x99 in cb[0] and blue 0x33 in cb[2].
    LightFn_DefineAmbient(0x336699);
    LightFn_DefineDirection(1, 1, 0, 0, 0x0000FF);
    LightFn_DefinePoint(2, 5, 6, 7, 50, 0xFF0000);
    LightFn_DefinePoint(3, 1, 1, 1, 1, 0xFFFFFF);  // stays disabled
    LightFn_Enable(1, true);
    LightFn_Enable(2, true);
    // Changing a light only marks the buffer dirty; Apply is what fills it, so the contents are
    // read after that call.
    EXPECT_TRUE(GR_D3D_StateShadow().dirty & SHADOW_LIGHTSCB);
    GR_D3D_StateShadow().Apply(true);
    ASSERT_NE(GR_D3D_StateShadow().lightsBuffer, nullptr);
    const float* cb = reinterpret_cast<const float*>(GR_D3D_StateShadow().lightsBuffer->cpu.data());
    EXPECT_FLOAT_EQ(cb[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(cb[2], 0x33 / 255.0f);
    EXPECT_EQ(cb[3], 1.0f);
    // Four ambient floats come first, then eight directional lights of eight floats each, then the
    // point lights. A light keeps its own index in either array, so point light 2 starts at float
    // 4 + 64 + 16 = 84.
    const float* dir = cb + 4;
    const float* point = cb + 4 + 64;
    // What a slot holds when its light is disabled or of the other kind: a placeholder vector and
    // a black colour with zero alpha.
    const float neutral[8] = {0, 1, 0, 1, 0, 0, 0, 0};
    // The buffer takes the direction as passed, not negated as LightFn_Get reports it.
    const float dir1[8] = {1, 0, 0, 0, 1, 0, 0, 1};
    const float point2[8] = {5, 6, 7, 50, 0, 0, 1, 1};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(dir[8 * 1 + k], dir1[k]) << k;
        EXPECT_EQ(point[8 * 1 + k], neutral[k]) << k;
        EXPECT_EQ(point[8 * 2 + k], point2[k]) << k;
        EXPECT_EQ(dir[8 * 2 + k], neutral[k]) << k;
        EXPECT_EQ(point[8 * 3 + k], neutral[k]) << "disabled light " << k;
    }
}
}  // namespace VH_UNITY_ID
