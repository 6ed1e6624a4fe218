// The batcher on the recording device: batching, flushing, fans and strips, the ring buffers,
// layouts and the built-in shader objects.
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/input_layout.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/vertex_format.h"
#include "runner/gfx/view.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace VH_UNITY_ID {

using vhgfx::BatchQuad;
using vhgfx::g_printed;

namespace {

struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};

class Batcher : public vhgfx::NullDisplayTest {
protected:
    int white() const { return GR_D3D_Display().whiteTextureId; }
    int Index(const std::string& call, int from = 0) {
        const auto& c = Null()->calls;
        auto it = std::find(c.begin() + from, c.end(), call);
        return it == c.end() ? -1 : static_cast<int>(it - c.begin());
    }
    // n 16-byte vertices whose x is their index.
    void Batch16(int type, int n) {
        auto* v = static_cast<ColourVertex*>(VertexBuilder_AllocVerts(type, nullptr, 16, n));
        for (int i = 0; i < n; ++i) v[i] = {float(i), 0, 0, 0xFFFFFFFFu};
    }
};

}  // namespace

// The staging memory only grows, so the overflow needs it as a fresh process has it.
using BatcherDeathTest = Batcher;

TEST_F(BatcherDeathTest, QuadsWithOneTextureAndLayoutShareADraw) {
    EXPECT_IN_FRESH_PROCESS({
        // The first quads outgrow the staging memory, which grows under the open batch.
        BatchQuad(white(), 0, 0, 10, 10, 0xFFFFFFFFu);
        BatchQuad(white(), 20, 0, 30, 10, 0xFFFFFFFFu);
        EXPECT_EQ(Null()->CountCalls("Draw"), 0) << "growing the memory does not end the batch";
        for (int q = 0; q < 30; ++q) BatchQuad(white(), float(q), 0, float(q) + 1, 1, 0xFFFFFFFFu);
        VertexBuilder_Flush();
        ASSERT_EQ(Null()->CountCalls("Draw"), 1);
        ASSERT_EQ(Null()->CountCalls("Draw 192"), 1);
        Null()->calls.clear();

        BatchQuad(white(), 0, 0, 10, 10, 0xFFFFFFFFu);
        BatchQuad(white(), 20, 0, 30, 10, 0xFFFFFFFFu);
        EXPECT_EQ(Null()->CountCalls("Draw"), 0) << "appending makes no device call";
        EXPECT_EQ(VertexBuilder_OpenCount(), 12);
        VertexBuilder_Flush();
        EXPECT_EQ(Null()->CountCalls("Draw"), 1);
        EXPECT_EQ(Null()->CountCalls("Draw 12"), 1);
        EXPECT_EQ(Null()->resources[0], GR_Texture_GetResident(white())->d3d->srv);
        EXPECT_EQ(VertexBuilder_OpenType(), -1);
    });
}

// Vertices of another stride count what the staging memory holds anew: grown under a wide layout,
// it takes a batch of narrow vertices whole.
TEST_F(BatcherDeathTest, StagingGrownUnderAnotherStrideHoldsABatchWhole) {
    EXPECT_IN_FRESH_PROCESS({
        VertexBuilder_AllocVerts(4, nullptr, 36, 3000);  // 108,000 bytes: the memory grows to 131,072
        VertexBuilder_Flush();
        Null()->calls.clear();
        for (int q = 0; q < 1000; ++q) Batch16(4, 6);  // 96,000 bytes, more vertices than 36-byte ones fit
        VertexBuilder_Flush();
        EXPECT_EQ(Null()->CountCalls("Draw"), 1);
        EXPECT_EQ(Null()->CountCalls("Draw 6000"), 1);
    });
}

TEST_F(Batcher, StateChangeBetweenQuadsSplitsTheBatch) {
    BatchQuad(white(), 0, 0, 10, 10, 0xFFFFFFFFu);
    GR_RenderStates().SetRenderState(RS::blendenable, 0);
    BatchQuad(white(), 20, 0, 30, 10, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    const int first = Index("Draw 6");
    ASSERT_GE(first, 0);
    const int blend = Index("CreateBlendState", first);
    ASSERT_GT(blend, first) << "the first batch is drawn with the state it was opened under";
    EXPECT_GT(Index("Draw 6", blend), blend);
    EXPECT_FALSE(Null()->blend->desc.target[0].blendEnable);
}

TEST_F(Batcher, TextureTypeAndLayoutChangesFlush) {
    const uint32_t red = 0xFF0000FFu;
    const int other = GR_Texture_CreateFromPixels(1, 1, &red, 4, 6);
    BatchQuad(white(), 0, 0, 1, 1, 0xFFFFFFFFu);
    BatchQuad(other, 0, 0, 1, 1, 0xFFFFFFFFu);
    Batch16(4, 3);
    Batch16(2, 2);
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw 6"), 2);
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 1);
    EXPECT_EQ(Null()->CountCalls("Draw 2"), 1);
}

// Texture drawing lists a quad tl, tr, br, br, bl, tl; where the device prefers it, a batch of
// nothing else goes to the ring as the four corners of each quad, drawn through the shared indices.
TEST_F(Batcher, QuadListsDrawByTheirCornersWhereTheDevicePrefers) {
    Null()->indexedQuads = true;
    GRTexture* t = GR_Texture_GetResident(white());
    const uint32_t c[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const auto twoQuads = [&] {
        for (int q = 0; q < 2; ++q) GR_Texture_DrawQuad(t, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 1, 1, c);
        VertexBuilder_Flush();
    };
    twoQuads();  // the staging memory of a fresh process grows on the first
    Null()->calls.clear();
    uint32_t before = 0, after = 0;
    VertexBuilder_CurrentRingBuffer(&before);
    twoQuads();
    VertexBuilder_CurrentRingBuffer(&after);
    const uint32_t start = (before + 23) / 24 * 24;
    EXPECT_EQ(after - start, 8u * 24);
    EXPECT_EQ(Null()->CountCalls("DrawIndexed 12"), 1);
    ASSERT_NE(Null()->indices, nullptr);
    const auto* index = reinterpret_cast<const uint32_t*>(Null()->indices->cpu.data());
    const uint32_t expected[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    EXPECT_TRUE(std::equal(expected, expected + 12, index));
    // The corners in order tl, tr, br, bl, each with its own position and texture coordinates.
    const auto* corner = reinterpret_cast<const vhgfx::TexturedVertex*>(
        VertexBuilder_CurrentRingBuffer(nullptr)->cpu.data() + start);
    const float xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(corner[i].x, xs[i % 4]) << i;
        EXPECT_EQ(corner[i].y, ys[i % 4]) << i;
        EXPECT_EQ(corner[i].u, xs[i % 4] / 10) << i;
    }

    struct Case {
        const char* name;
        std::vector<float> xs;  // one 16-byte vertex each, x as given
        const char* call;
    } const cases[] = {
        {"a quad", {0, 1, 2, 2, 4, 0}, "DrawIndexed 6"},
        {"two plain triangles", {0, 1, 2, 3, 4, 5}, "Draw 6"},
        {"a quad, then a triangle", {0, 1, 2, 2, 4, 0, 6, 7, 8}, "Draw 9"},
        {"a quad listed in another order", {0, 1, 2, 1, 3, 2}, "Draw 6"},
    };
    for (const Case& k : cases) {
        Null()->calls.clear();
        auto* v = static_cast<ColourVertex*>(VertexBuilder_AllocVerts(4, nullptr, 16, int(k.xs.size())));
        for (size_t i = 0; i < k.xs.size(); ++i) v[i] = {k.xs[i], 0, 0, 0xFFFFFFFFu};
        VertexBuilder_Flush();
        EXPECT_EQ(Null()->CountCalls(k.call), 1) << k.name;
        EXPECT_EQ(Null()->CountCalls("Draw"), 1) << k.name;
    }

    // Texture drawing's quad, then six vertices listed by hand that make no quad: drawn as listed.
    Null()->calls.clear();
    GR_Texture_DrawQuad(t, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 1, 1, c);
    auto* listed = static_cast<vhgfx::TexturedVertex*>(VertexBuilder_AllocVerts(4, t, 24, 6));
    for (int i = 0; i < 6; ++i) listed[i] = {0, 0, 0xFFFFFFFFu, float(i), 0, 0};
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw 12"), 1);

    // Tiled texture drawing lists its tiles the same way: 4 columns and 3 rows over a 16 x 8 view.
    Null()->calls.clear();
    View_State().left = 0, View_State().top = 0, View_State().right = 16, View_State().bottom = 8;
    TexturePageEntry tile{0, 0, 1, 1, 0, 0, 8, 8, 8, 8, int16_t(white())};
    ASSERT_TRUE(GR_Texture_DrawTPETiled(&tile, 0, 0, 0, 0, 1, 1, true, true, 0xFFFFFF, 1));
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("DrawIndexed 72"), 1);

    // A batch past the indices made so far gets more of them.
    Null()->calls.clear();
    const int n = (VertexBuilder_GetMaxVerts() / 6 + 10) * 6;
    auto* v = static_cast<ColourVertex*>(VertexBuilder_AllocVerts(4, nullptr, 16, n));
    for (int q = 0; q < n; q += 6) {
        const int corner[6] = {q, q + 1, q + 2, q + 2, q + 4, q};
        for (int i = 0; i < 6; ++i) v[q + i] = {float(corner[i]), 0, 0, 0xFFFFFFFFu};
    }
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("DrawIndexed " + std::to_string(n)), 1);
    EXPECT_GE(Null()->indices->cpu.size(), size_t(n) * 4);
}

TEST_F(Batcher, FansBecomeListsAndStripsNeverAppend) {
    Batch16(6, 5);
    VertexBuilder_Flush();
    ASSERT_EQ(Null()->CountCalls("Draw 9"), 1);
    uint32_t used = 0;
    GpuBuffer* ring = VertexBuilder_CurrentRingBuffer(&used);
    ASSERT_NE(ring, nullptr);
    const auto* v = reinterpret_cast<const ColourVertex*>(ring->cpu.data() + used - 9 * 16);
    const float expected[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i].x, expected[i]) << i;

    Null()->calls.clear();
    Batch16(5, 4);
    Batch16(5, 4);
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw 4"), 2);

    Null()->calls.clear();
    Batch16(6, 2);  // a fan too short for a triangle draws nothing
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw"), 0);
}

TEST_F(Batcher, RingBuffersAreReusedOnlyInALaterFrame) {
    // One small batch first: a ring buffer made and written to in this frame.
    Batch16(5, 4);
    VertexBuilder_Flush();
    Null()->calls.clear();
    const int ringAtStart = VertexBuilder_Stats().ringBuffers;
    constexpr int kFull = kVertexBuilderMaxBytes / 24;
    VertexBuilder_AllocVerts(4, nullptr, 24, kFull);
    VertexBuilder_Flush();
    ASSERT_EQ(Null()->CountCalls("CreateBuffer"), 1);
    uint32_t used = 0;
    GpuBuffer* full = VertexBuilder_CurrentRingBuffer(&used);
    EXPECT_EQ(full->desc.byteWidth, uint32_t(kVertexBuilderMaxBytes));
    EXPECT_EQ(full->desc.usage, GpuUsage::Dynamic);
    EXPECT_EQ(used, full->desc.byteWidth);

    Batch16(4, 3);  // every buffer was written this frame: another one
    VertexBuilder_Flush();
    ASSERT_EQ(Null()->CountCalls("CreateBuffer"), 2);
    GpuBuffer* small = VertexBuilder_CurrentRingBuffer(nullptr);
    EXPECT_NE(small, full);

    VertexBuilder_EndFrame();
    VertexBuilder_AllocVerts(4, nullptr, 24, kFull);
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("CreateBuffer"), 2) << "last frame's buffers are free again";
    GpuBuffer* reused = VertexBuilder_CurrentRingBuffer(&used);
    EXPECT_NE(reused, small);
    EXPECT_EQ(used, uint32_t(kVertexBuilderMaxBytes)) << "a reused buffer is written from its start";

    // A batch larger than every free buffer gets a buffer of its own size.
    VertexBuilder_EndFrame();
    VertexBuilder_AllocVerts(4, nullptr, 24, 30000);
    VertexBuilder_Flush();
    ASSERT_EQ(Null()->CountCalls("CreateBuffer"), 3);
    EXPECT_EQ(VertexBuilder_CurrentRingBuffer(nullptr)->desc.byteWidth, 30000u * 24);
    EXPECT_EQ(Null()->CountCalls("Draw 30000"), 1);
    EXPECT_EQ(VertexBuilder_Stats().ringBuffers, ringAtStart + 3);
}

TEST_F(Batcher, EndFrameDropsAnOpenBatch) {
    BatchQuad(white(), 0, 0, 10, 10, 0xFFFFFFFFu);
    VertexBuilder_EndFrame();
    EXPECT_EQ(VertexBuilder_OpenType(), -1);
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw"), 0);

    Batch16(4, 6);
    VertexBuilder_UnallocVerts(3);
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 1);
}

TEST_F(Batcher, StagingGrowsForLargeRequests) {
    auto* v = static_cast<uint8_t*>(VertexBuilder_AllocVerts(4, nullptr, 36, 20000));
    std::memset(v, 0x5A, 20000u * 36);  // a request above the usual maximum still gets room
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw 20000"), 1);
    EXPECT_EQ(VertexBuilder_GetMaxVerts(), 16384);
    EXPECT_EQ(VertexBuilder_GetMaxBytes(), 589824);
}

TEST_F(Batcher, FormatsDrawThroughCachedLayouts) {
    VertexFormatFn_Begin(0);
    VertexFormatFn_Add(VertexFormatAdd::Position3d);
    VertexFormatFn_Add(VertexFormatAdd::Colour);
    VertexFormatFn_Add(VertexFormatAdd::Texcoord);
    const int32_t id = VertexFormatFn_End();
    VertexBuilder_AllocVerts(4, nullptr, id, 3);
    VertexBuilder_Flush();
    VertexBuilder_AllocVerts(4, nullptr, id, 3);
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 2);
    EXPECT_EQ(Null()->CountCalls("CreateInputLayout"), 1) << "the second draw hits the cache";

    VertexBuilder_AllocVerts(4, nullptr, 0x1000000 | 0x7777, 3);
    EXPECT_NE(g_printed.find("Invalid vertex format: 0x1007777\n"), std::string::npos);
    VertexBuilder_Flush();
    VertexFormatFn_Delete(static_cast<uint32_t>(id));
}

TEST_F(Batcher, DrawWithoutLayoutIsReportedAndRecoveryRebuildsShaders) {
    VertexBuilder_Release();
    Batch16(4, 3);
    VertexBuilder_Flush();
    EXPECT_NE(g_printed.find("Draw failed due to invalid input layout\n"), std::string::npos);
    EXPECT_EQ(Null()->CountCalls("Draw"), 0);

    GR_D3D_Display().device->InjectDeviceLoss(GPU_E_DEVICE_REMOVED);
    GR_D3D_BeginFrame();
    GR_D3D_EndFrame(true);  // the present fails and the device is made again
    ASSERT_FALSE(Null()->Removed());
    EXPECT_EQ(Null()->CountCalls("CreateVertexShader"), 4);
    EXPECT_EQ(Null()->CountCalls("CreatePixelShader"), 4);
    EXPECT_EQ(Null()->CountCalls("CreateInputLayout"), 3);
    Batch16(4, 3);
    VertexBuilder_Flush();
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 1);
}

TEST_F(Batcher, FrameIsDrawnToTheBackBufferAsAStrip) {
    GR_D3D_BeginFrame();
    Null()->calls.clear();
    GR_D3D_EndFrame(true);
    const int draw = Index("Draw 4");
    ASSERT_GE(draw, 0);
    const int bind = Index("SetRenderTargets 4");
    EXPECT_GE(bind, 0);
    EXPECT_LT(bind, draw);
    EXPECT_LT(draw, Index("Present 0"));
    EXPECT_EQ(Null()->targets[0], GR_D3D_FrameTarget()->d3d->rtv) << "the frame target is bound again";
}

TEST(InputLayouts, CacheKeepsFailuresAndUsesTheLastHit) {
    InputLayoutCache cache;
    const ShaderInputUsage usages[] = {{1, 0}, {2, 0}};
    // Without a device nothing can be made; the null result is cached all the same.
    EXPECT_EQ(InputLayoutCache_Get(16, &cache, usages, 2, nullptr), nullptr);
    EXPECT_EQ(InputLayoutCache_Get(24, &cache, usages, 2, nullptr), nullptr);
    ASSERT_EQ(cache.entries.size(), 2u);
    EXPECT_EQ(cache.last, -1) << "an append does not move the last hit";
    InputLayoutCache_Get(24, &cache, usages, 2, nullptr);
    EXPECT_EQ(cache.last, 1);
    EXPECT_EQ(cache.entries.size(), 2u);
}
}  // namespace VH_UNITY_ID
