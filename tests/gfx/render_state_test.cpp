/*
 * Drives a RenderStateManager and checks it at two levels: its own values and pending masks, and
 * the process-wide device shadow that ApplyDirty and ApplyAll write into. A set on the manager
 * stays pending until one of those two calls hands it to the shadow, where it marks the group to
 * be rebuilt. The fixture's m is new for each test, while the shadow and the manager behind
 * GR_RenderStates() outlive the tests. Tests therefore zero the shadow's dirty word by hand before
 * the step whose marks they want to see.
 */
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/core/base/console.h"

#include <gtest/gtest.h>

#include <string>

namespace VH_UNITY_ID {

namespace {

std::string g_log;
void Capture(const char* text) { g_log += text; }

class RenderStates : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        Console_SetOutputCallback(Capture);
        // Brings the shared shadow to the new manager's values, whatever the previous test left
        // there. The marks this makes are not part of a test, so the next line drops them.
        m.ApplyAll();
        GR_D3D_StateShadow().dirty = 0;
    }
    void TearDown() override { Console_SetOutputCallback(nullptr); }
    RenderStateManager m;
};

}  // namespace

TEST_F(RenderStates, ChangeUndoneBeforeDrawLeavesNothingDirty) {
    // The applied zfunc is 4, so 7 makes it pending and going back to 4 takes the mark off:
    // pending means different from what was applied, not merely set.
    m.SetRenderState(RS::zfunc, 7);
    EXPECT_NE(m.AnyDirty(), 0u);
    m.SetRenderState(RS::zfunc, 4);
    EXPECT_EQ(m.RenderDirtyMask(), 0u);
    EXPECT_EQ(m.AnyDirty(), 0u);
    m.ApplyDirty();
    EXPECT_EQ(GR_D3D_StateShadow().dirty, 0u) << "nothing may reach the device";
}

// The shadow's groups are marked for the values that change on their way back to the defaults.
TEST_F(RenderStates, ResetMarksEverythingAndFirstFlushHandsAllOn) {
    // Moves states of several groups off their defaults and applies them, so that the reset below
    // has real differences to write into the shadow.
    m.SetRenderState(RS::blendenable, 0);
    m.SetRenderState(RS::zfunc, 7);
    m.SetRenderState(RS::cullmode, 2);
    m.SetRenderState(RS::fogenable, 1);
    m.ApplyDirty();
    GR_D3D_StateShadow().dirty = 0;
    m.ResetToDefaults();
    EXPECT_NE(m.AnyDirty(), 0u);
    // The reset fills the whole 64-bit word, including the bits from 38 up that belong to no
    // render state.
    EXPECT_EQ(m.RenderDirtyMask(), ~uint64_t(0));
    m.ApplyDirty();
    EXPECT_EQ(m.AnyDirty(), 0u);
    EXPECT_EQ(m.RenderDirtyMask(), 0u);
    EXPECT_EQ(GR_D3D_StateShadow().dirty & SHADOW_ALL_STATES & 0xE, 0xEu);  // blend, depth-stencil, raster
    EXPECT_EQ(GR_D3D_StateShadow().dirty & (SHADOW_PIXELCB | SHADOW_FOGCB), SHADOW_PIXELCB | SHADOW_FOGCB);
    EXPECT_EQ(GR_D3D_StateShadow().block.zfunc, 4u);
    EXPECT_EQ(GR_D3D_StateShadow().block.blendenable, 1);
    EXPECT_EQ(m.GetAppliedSamplerState(7, SS::maxaniso), 16u);
}

// A frame sets every state again: what is in force already rebuilds no device object, and what was
// set on the shadow behind the manager's back is overwritten (and only that is rebuilt).
TEST_F(RenderStates, SettingEveryStateAgainRebuildsOnlyWhatDiffers) {
    m.ApplyAll();
    EXPECT_EQ(GR_D3D_StateShadow().dirty, 0u);
    GR_D3D_SetRenderState(RS::cullmode, 0);
    GR_D3D_SetSamplerState(0, SS::magfilter, GR_D3D_StateShadow().block.samplers[0].magfilter);
    EXPECT_EQ(GR_D3D_StateShadow().dirty, 0u) << "sets to the values in force";
    GR_D3D_SetRenderState(RS::zfunc, 7);
    GR_D3D_SetRenderState(RS::srcblend, 2);
    // Drops the marks but leaves 7 and 2 in the shadow, so the marks checked below can come only
    // from ApplyAll putting 4 and 5 back.
    GR_D3D_StateShadow().dirty = 0;
    m.ApplyAll();
    EXPECT_EQ(GR_D3D_StateShadow().block.zfunc, 4u);
    EXPECT_EQ(GR_D3D_StateShadow().block.srcblend, 5u);
    EXPECT_EQ(GR_D3D_StateShadow().dirty, uint32_t(SHADOW_DEPTHSTENCIL | SHADOW_BLEND));
    GR_D3D_StateShadow().dirty = 0;
    m.SetRenderState(RS::alphatestref, 9);
    m.ApplyAll();
    EXPECT_EQ(GR_D3D_StateShadow().block.alphatestref, 9u);
    EXPECT_EQ(GR_D3D_StateShadow().dirty, uint32_t(SHADOW_PIXELCB));
}

// The stencil masks reset to all ones whatever was applied before (stencil tests and writes would
// see no bits otherwise); the kept states keep what was applied.
TEST_F(RenderStates, ResetPutsTheStencilMasksBackToAllOnes) {
    m.SetRenderState(RS::stencilreadmask, 0);
    m.SetRenderState(RS::stencilwritemask, 0);
    m.SetRenderState(RS::blendopalpha, 3);
    m.ApplyDirty();
    m.ResetToDefaults();
    m.ApplyDirty();
    EXPECT_EQ(m.GetRenderState(RS::stencilreadmask), 0xFFFFFFFFu);
    EXPECT_EQ(m.GetRenderState(RS::stencilwritemask), 0xFFFFFFFFu);
    EXPECT_EQ(GR_D3D_StateShadow().block.stencilreadmask, 0xFFFFFFFFu);
    EXPECT_EQ(GR_D3D_StateShadow().block.stencilwritemask, 0xFFFFFFFFu);
    EXPECT_EQ(m.GetRenderState(RS::blendopalpha), 3u);
}

TEST_F(RenderStates, SamplerBackToAppliedClearsOnlyItsBit) {
    m.SetSamplerState(2, SS::addressu, 0);
    m.SetSamplerState(7, SS::maxaniso, 4);  // bit 78: second word
    m.SetSamplerState(2, SS::addressu, 1);
    EXPECT_EQ(m.SamplerDirtyMask(0), 0u);
    // Bit 78 is bit 78 - 64 = 14 of the second word. The first word is empty again because
    // addressu went back to its applied value, 1.
    EXPECT_EQ(m.SamplerDirtyMask(1), uint64_t(1) << (78 - 64));
    EXPECT_NE(m.AnyDirty(), 0u);
}

TEST_F(RenderStates, StackHoldsThirtyOneLevels) {
    // Pushes 0 to 30 fill the 31 levels. The push at i = 31 is refused with the message, so the
    // depth stays at 31 and the topmost saved value is 30.
    for (int i = 0; i < 32; ++i) {
        m.SetRenderState(RS::alphatestref, static_cast<uint32_t>(i));
        m.PushState();
    }
    EXPECT_EQ(g_log, "GPU state stack has run out of space\n");
    EXPECT_EQ(m.StackDepth(), 31);
    EXPECT_EQ(m.PeekPrevState(RS::alphatestref), 30u);
    for (int i = 30; i >= 0; --i) {
        m.PopState(false);
        ASSERT_EQ(m.GetRenderState(RS::alphatestref), static_cast<uint32_t>(i));
    }
    g_log.clear();
    m.SetRenderState(RS::alphatestref, 99);
    // A pop on the empty stack does not leave the 99 in place: the lowest level still holds the 0
    // saved by the first push and is loaded once more.
    m.PopState(false);
    EXPECT_EQ(g_log, "Attempting to drop below bottom of GPU state stack\n");
    EXPECT_EQ(m.GetRenderState(RS::alphatestref), 0u) << "the bottom level is reloaded";
    g_log.clear();
    // The 0 is the answer for an empty stack, as zfunc was 4 in the saved levels.
    EXPECT_EQ(m.PeekPrevState(RS::zfunc), 0u);
    EXPECT_EQ(g_log, "RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
}

TEST_F(RenderStates, PopRebindsTexturesOnlyWhenAskedAndForgetReachesTheStack) {
    GRTexture a, b;
    m.SetTexture(0, &a);
    m.SetTexture(1, &b);
    m.PushState();
    m.SetTexture(0, &b);
    m.PopState(false);
    EXPECT_EQ(m.GetTexture(0), &b) << "gpu_pop_state leaves textures alone";
    m.SetTexture(0, &a);
    m.PushState();
    m.ForgetTexture(&b);
    EXPECT_EQ(m.GetTexture(1), nullptr);
    m.SetTexture(1, &a);
    // Puts a texture on stage 1 of the global manager first, so the null found there later must
    // have been written by the pop.
    GR_RenderStates().SetTexture(1, &a);
    m.PopState(true);  // binds through the device-texture layer, which records on the global manager
    EXPECT_EQ(GR_RenderStates().GetTexture(0), &a);
    EXPECT_EQ(GR_RenderStates().GetTexture(1), nullptr) << "forgotten in the saved level";
    // The global manager outlives a and b, so it must not keep pointers to them.
    for (int i = 0; i < 8; ++i) GR_RenderStates().SetTexture(i, nullptr);
}

TEST_F(RenderStates, OutOfRangeAndKeptStates) {
    // Each index here is one past the end: 38 render states, 8 stages, 10 states to a stage. Such
    // reads give 0 and such a write is dropped without marking anything.
    EXPECT_EQ(m.GetRenderState(38), 0u);
    EXPECT_EQ(m.GetSamplerState(8, 0), 0u);
    m.SetSamplerState(0, 10, 5);
    EXPECT_EQ(m.AnyDirty(), 0u);
    m.SetRenderState(RS::blendop, 4);
    m.ApplyDirty();
    m.ResetToDefaults();
    EXPECT_EQ(m.GetRenderState(RS::blendop), 4u);
    // Float states are held as their bit patterns, so 1.0 is stored as 0x3F800000 and a comparison
    // with the integer 1 would fail.
    EXPECT_EQ(m.GetRenderState(RS::fogend), RenderState_FloatBits(1.0f));
    EXPECT_EQ(m.GetSamplerState(3, SS::maxmip), RenderState_FloatBits(16.0f));
}

TEST_F(RenderStates, BlendModesAndInterpolation) {
    struct Case { int mode; uint32_t src, dest; };
    // Mode 9 stands for an unknown mode and gets the factors of mode 0.
    for (Case c : {Case{0, 5, 6}, Case{1, 5, 2}, Case{2, 5, 4}, Case{3, 1, 4}, Case{9, 5, 6}}) {
        m.SetBlendMode(c.mode);
        EXPECT_EQ(m.GetRenderState(RS::srcblend), c.src) << c.mode;
        EXPECT_EQ(m.GetRenderState(RS::srcblendalpha), c.src) << c.mode;
        EXPECT_EQ(m.GetRenderState(RS::destblend), c.dest) << c.mode;
        EXPECT_EQ(m.GetRenderState(RS::destblendalpha), c.dest) << c.mode;
    }
    m.SetInterpolation(false);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(m.GetSamplerState(s, SS::minfilter), 0u);
}
}  // namespace VH_UNITY_ID
