// The built-in shaders on the GL device under the offscreen driver: real pixels of textured
// quads, alpha test, fog, lights, and the frame copied into the window's back buffer.
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/builtin_shader.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/light.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"
#include "runner/gfx/vertex_format.h"
#include "tests/gfx/batcher_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace VH_UNITY_ID {

using vhgfx::BatchQuad;

namespace {

// Draws small batches through the built-in shaders and compares the pixels read back with colours
// worked out by hand. Each test starts inside an open frame cleared to opaque black, so an
// untouched pixel reads 0xFF000000. The usual path is to make a texture, queue vertices, flush the
// vertex builder so they are drawn under the render states just set, and read the frame. Colour
// words hold red in the low byte and alpha in the high one. The last test draws nothing and checks
// a failed input layout instead.
class BuiltinShaders : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the frame calls would run on a display that was not set up.
        ASSERT_FALSE(HasFatalFailure());
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);  // opaque black
    }
    void TearDown() override {
        GR_D3D_EndFrame(false);
        GlDisplayTest::TearDown();
    }
    int Texture(int w, int h, std::initializer_list<uint32_t> texels) {
        // The byte count comes from the list, so callers must pass w * h texels, starting at the
        // top left: 2 x 2 takes four words, 16 bytes.
        return GR_Texture_CreateFromPixels(w, h, texels.begin(), int(texels.size()) * 4, 6);
    }
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }
};

// Each byte within 1 of the expected one.
::testing::AssertionResult Near(uint32_t got, uint32_t want) {
    // Compares byte by byte, so that rounding in one channel cannot carry into the next: 0x7F
    // against 0x80 passes, 0x7E against 0x80 fails.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 1)
            return ::testing::AssertionFailure() << ::testing::PrintToString(got) << " is not "
                                                 << ::testing::PrintToString(want);
    return ::testing::AssertionSuccess();
}

struct LitVertex {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

}  // namespace

TEST_F(BuiltinShaders, TexturedQuadIsTexelTimesVertexColour) {
    const int t = Texture(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    // The vertex colour is red 0xFF, green 0x80, blue 0x80, so the red texel comes through whole
    // while the green and blue ones drop to 0xFF * 0x80 / 0xFF = 0x80.
    BatchQuad(t, 0, 0, kWidth, kHeight, 0xFF8080FFu);
    VertexBuilder_Flush();
    const auto px = ReadFrame();
    EXPECT_TRUE(Near(At(px, 4, 4), 0xFF0000FFu)) << "top-left texel red";
    EXPECT_TRUE(Near(At(px, 28, 4), 0xFF008000u)) << "green x half green";
    EXPECT_TRUE(Near(At(px, 4, 28), 0xFF800000u)) << "blue x half blue";
    EXPECT_TRUE(Near(At(px, 28, 28), 0xFF8080FFu));
}

// Tiles cover their whole cells: both triangles of each, drawn by their corners on this device.
TEST_F(BuiltinShaders, TiledTexturesCoverEveryCell) {
    const int t = Texture(1, 1, {0xFF0000FFu});
    View_State().left = 0, View_State().top = 0, View_State().right = kWidth, View_State().bottom = kHeight;
    TexturePageEntry tile{0, 0, 1, 1, 0, 0, 8, 8, 8, 8, int16_t(t)};
    ASSERT_TRUE(GR_Texture_DrawTPETiled(&tile, 0, 0, 0, 0, 1, 1, true, true, 0xFFFFFF, 1));
    VertexBuilder_Flush();
    const auto px = ReadFrame();
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) ASSERT_EQ(At(px, x, y), 0xFF0000FFu) << x << ", " << y;
}

// Batches of opaque white vertices draw without the colour; one tinted vertex puts it back for the batch.
TEST_F(BuiltinShaders, WhiteBatchesDrawTheTexelsAndTintedOnesTheProduct) {
    // With blending off the shader's output lands in the frame unmixed, alpha included, so the
    // checks can compare all four bytes.
    GR_RenderStates().SetRenderState(RS::blendenable, 0);
    const int t = Texture(1, 1, {0xC0408020u});
    BatchQuad(t, 0, 0, kWidth / 2, kHeight, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    // One batch: a white quad, then a quad at half alpha.
    const float w = kWidth, h = kHeight, x = w / 2, y = h / 2;
    const uint32_t c = 0xFFFFFFFFu, half = 0x80FFFFFFu;
    // Fields are u, v, colour, x, y, z. The first six vertices cover the right half at full
    // height, the last six the bottom half at full width, so pixel (28, 4) shows only the white
    // quad and (4, 28) only the half-alpha one.
    const vhgfx::TexturedVertex both[12] = {
        {0, 0, c, x, 0, 0},    {1, 0, c, w, 0, 0},    {0, 1, c, x, h, 0},
        {1, 0, c, w, 0, 0},    {1, 1, c, w, h, 0},    {0, 1, c, x, h, 0},
        {0, 0, half, 0, y, 0}, {1, 0, half, w, y, 0}, {0, 1, half, 0, h, 0},
        {1, 0, half, w, y, 0}, {1, 1, half, w, h, 0}, {0, 1, half, 0, h, 0}};
    std::memcpy(VertexBuilder_AllocVerts(4, GR_Texture_GetResident(t), 24, 12), both, sizeof both);
    VertexBuilder_Flush();
    const auto px = ReadFrame();
    EXPECT_EQ(At(px, 4, 4), 0xC0408020u) << "white batch";
    EXPECT_EQ(At(px, 28, 4), 0xC0408020u) << "white quad of a tinted batch";
    // Only alpha is tinted: 0xC0 * 0x80 / 0xFF is 192 * 128 / 255, about 96, or 0x60.
    EXPECT_TRUE(Near(At(px, 4, 28), 0x60408020u)) << "tinted quad";

    // Texture drawing's white quad, then a tinted quad listed by hand, in one batch.
    BatchQuad(t, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    // The repaint is flushed by itself: it wipes the tinted result at (4, 28), so the next check
    // cannot pass on old pixels, and it keeps its vertices out of the batch that follows.
    VertexBuilder_Flush();
    const uint32_t white[4] = {c, c, c, c};
    GR_Texture_DrawQuad(GR_Texture_GetResident(t), x, 0, w, 0, w, h, x, h, 0, 0, 1, 1, white);
    std::memcpy(VertexBuilder_AllocVerts(4, GR_Texture_GetResident(t), 24, 6), both + 6, sizeof both / 2);
    VertexBuilder_Flush();
    EXPECT_TRUE(Near(At(ReadFrame(), 4, 28), 0x60408020u)) << "tinted quad after a texture-drawn white one";

    // Under fog the white batch still goes through the fog.
    GR_RenderStates().SetRenderState(RS::fogenable, 1);
    GR_RenderStates().SetRenderState(RS::fogcolor, 0x0000FF);
    GR_RenderStates().SetRenderState(RS::fogstart, RenderState_FloatBits(0));
    GR_RenderStates().SetRenderState(RS::fogend, RenderState_FloatBits(1));
    BatchQuad(t, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    // Fog replaces the colour but leaves the texel's alpha: 0xC0 stays while the rest turns to the
    // fog's red.
    EXPECT_TRUE(Near(At(ReadFrame(), 16, 16), 0xC00000FFu));
}

TEST_F(BuiltinShaders, AlphaTestPassesOnlyAboveTheReference) {
    GR_RenderStates().SetRenderState(RS::blendenable, 0);
    GR_RenderStates().SetRenderState(RS::alphatestenable, 1);
    GR_RenderStates().SetRenderState(RS::alphatestref, 128);  // 0.5
    // The two texels straddle the reference: 0x80 is 128, equal to it and so discarded, and 0x81
    // is 129, the lowest alpha that passes.
    const int t = Texture(2, 1, {0x80FFFFFFu, 0x81FFFFFFu});
    BatchQuad(t, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    const auto px = ReadFrame();
    EXPECT_EQ(At(px, 4, 16), 0xFF000000u) << "alpha 0.5 is discarded";
    EXPECT_TRUE(Near(At(px, 28, 16), 0x81FFFFFFu));
}

TEST_F(BuiltinShaders, AlphaTestSwitchedOffAgainDrawsEveryTexel) {
    GR_RenderStates().SetRenderState(RS::blendenable, 0);
    GR_RenderStates().SetRenderState(RS::alphatestref, 128);
    const int t = Texture(1, 1, {0x40FFFFFFu});
    for (int on : {1, 0}) {
        GR_RenderStates().SetRenderState(RS::alphatestenable, uint32_t(on));
        BatchQuad(t, on ? 0 : 16, 0, on ? 16 : kWidth, kHeight, 0xFFFFFFFFu);
        // Flushing inside the loop draws the left half with the test on and the right half with it
        // off. Alpha 0x40 is 64, below the reference of 128, so the setting alone decides what
        // appears.
        VertexBuilder_Flush();
    }
    const auto px = ReadFrame();
    EXPECT_EQ(At(px, 4, 16), 0xFF000000u) << "discarded while the test was on";
    EXPECT_TRUE(Near(At(px, 28, 16), 0x40FFFFFFu)) << "drawn once it is off";
}

TEST_F(BuiltinShaders, UntexturedAndFoggedDraws) {
    struct V {
        float x, y, z;
        uint32_t colour;
    };
    // The legs are twice the frame's size, so the slanted edge passes through the far corner
    // (kWidth, kHeight) and one triangle covers every pixel.
    const V tri[3] = {{0, 0, 0, 0xFF00FF00u}, {2.0f * kWidth, 0, 0, 0xFF00FF00u}, {0, 2.0f * kHeight, 0, 0xFF00FF00u}};
    std::memcpy(VertexBuilder_AllocVerts(4, nullptr, 16, 3), tri, sizeof tri);
    VertexBuilder_Flush();
    EXPECT_TRUE(Near(At(ReadFrame(), 16, 16), 0xFF00FF00u));

    // The default view's eye is 16000 away: with fog from 0 to 1 every pixel is all fog.
    GR_RenderStates().SetRenderState(RS::fogenable, 1);
    GR_RenderStates().SetRenderState(RS::fogcolor, 0x0000FF);
    GR_RenderStates().SetRenderState(RS::fogstart, RenderState_FloatBits(0));
    GR_RenderStates().SetRenderState(RS::fogend, RenderState_FloatBits(1));
    std::memcpy(VertexBuilder_AllocVerts(4, nullptr, 16, 3), tri, sizeof tri);
    VertexBuilder_Flush();
    EXPECT_TRUE(Near(At(ReadFrame(), 16, 16), 0xFF0000FFu));
}

TEST_F(BuiltinShaders, LitShaderAddsDirectionalAndPointLights) {
    GR_RenderStates().SetRenderState(RS::blendenable, 0);
    auto draw = [&](float x0, float x1) {
        LitVertex v[3] = {{x0, 0, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                          {x1, 0, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                          {x0, 2.0f * kHeight, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0}};
        // The stride of 36 is the size of LitVertex, and the white texture leaves the lit colour
        // unchanged.
        std::memcpy(VertexBuilder_AllocVerts(4, GR_D3D_Display().whiteTexture, 36, 3), v, sizeof v);
        VertexBuilder_Flush();
    };
    draw(0, 32);  // lighting off: the normal shaders pass the colour on
    EXPECT_TRUE(Near(At(ReadFrame(), 2, 2), 0xFFFFFFFFu));

    LightFn_SetLighting(true);
    LightFn_DefineDirection(0, 0, 0, 1, 0x808080);  // shines along +z onto faces looking along -z
    LightFn_DefineAmbient(0x000010);  // a little red
    LightFn_Enable(0, true);
    draw(0, 32);
    // The normal faces the light squarely, so the full 0x80 arrives in each channel, and the
    // ambient adds 0x10 to red: 0x80 + 0x10 = 0x90.
    EXPECT_TRUE(Near(At(ReadFrame(), 2, 2), 0xFF808090u));

    LightFn_Enable(0, false);
    // In the next draw the corners (0, 0, 0) and (4, 0, 0) are both sqrt(4 + 4 + 1) = 3 units from
    // the light, inside its range; the third corner is far outside it.
    LightFn_DefinePoint(1, 2, 2, -1, 5, 0x00FF00);  // reaches only vertices within 5 units
    LightFn_Enable(1, true);
    draw(0, 4);  // the triangle's top-left vertex sits right under the light
    const auto px = ReadFrame();
    EXPECT_GT((At(px, 0, 0) >> 8) & 0xFF, 0x10u);
    // The earlier draw left red at 0x90 here, so an exact 0x10 also shows that this pixel was
    // drawn again.
    EXPECT_EQ(At(px, 0, 0) & 0xFF, 0x10u) << "red is the ambient's alone";
}

TEST_F(BuiltinShaders, FrameReachesTheBackBufferTheRightWayUp) {
    const int red = Texture(1, 1, {0xFF0000FFu});
    const int green = Texture(1, 1, {0xFF00FF00u});
    BatchQuad(red, 0, 0, kWidth, kHeight / 2, 0xFFFFFFFFu);
    BatchQuad(green, 0, kHeight / 2, kWidth, kHeight, 0xFFFFFFFFu);
    // The quads have no flush of their own, so ending the frame must draw them before it is copied
    // out.
    GR_D3D_EndFrame(true);
    ASSERT_EQ(GR_D3D_Display().backBuffer->desc.format, GpuFormat::BGRA8);
    const auto px = Read(GR_D3D_Display().backBuffer);
    EXPECT_EQ(At(px, 5, 1), 0xFFFF0000u) << "red, in blue-green-red-alpha byte order";
    EXPECT_EQ(At(px, 5, kHeight - 2), 0xFF00FF00u);
    // TearDown ends a frame, so a new one is opened for it to end.
    GR_D3D_BeginFrame();
}

TEST_F(BuiltinShaders, LayoutThatLeavesAShaderInputUnfedIsReportedAndCached) {
    VertexFormatFn_Begin(0);
    VertexFormatFn_Add(VertexFormatAdd::Position);
    // The format has no texture coordinate, an input the textured shader needs, so no layout can
    // be built from it.
    VertexFormatFn_Add(VertexFormatAdd::Colour);
    const int32_t id = VertexFormatFn_End();
    const char* source = BuiltinShader_VertexSource(BUILTIN_TEXTURED);
    GpuShader* vs = nullptr;
    ASSERT_EQ(GR_D3D_Display().device->CreateShader(GpuStage::Vertex, source, std::strlen(source), &vs), GPU_OK);
    const ShaderInputUsage* usages = nullptr;
    const int n = BuiltinShader_Inputs(BUILTIN_TEXTURED, &usages);
    InputLayoutCache cache;
    vhgfx::g_printed.clear();
    EXPECT_EQ(InputLayoutCache_Get(id, &cache, usages, n, vs), nullptr);
    EXPECT_EQ(vhgfx::g_printed,
              "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
    EXPECT_EQ(InputLayoutCache_Get(id, &cache, usages, n, vs), nullptr);
    // Two lookups leave one entry, so the failure itself is stored and the second call finds it.
    EXPECT_EQ(cache.entries.size(), 1u);
    cache.Release();
    vs->Release();
    VertexFormatFn_Delete(static_cast<uint32_t>(id));
}
}  // namespace VH_UNITY_ID
