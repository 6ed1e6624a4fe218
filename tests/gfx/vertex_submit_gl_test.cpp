// Submitted and frozen vertex buffers on the GL device under the offscreen driver: real pixels.
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_copy.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/buffers/buffer_table.h"
#include "tests/gfx/batcher_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace VH_UNITY_ID {

namespace {

// Draws small vertex buffers on a real device and compares pixels read back from the frame.
// Vertices of this struct are copied byte for byte into a source buffer and from there into a
// vertex buffer, so its fields must match the order and the 20-byte stride of the format built in
// SetUp. An unfrozen buffer goes through the batcher and needs a flush before reading; a frozen
// one is drawn straight away. The frame stays open from SetUp to TearDown, so later draws land on
// top of earlier ones.
struct V2 {
    float x, y;
    uint32_t colour;
    float u, v;
};

class VertexSubmitGl : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        VertexFormat_DeleteAll();
        VertexFormatFn_Begin(0);
        VertexFormatFn_Add(VertexFormatAdd::Position);
        VertexFormatFn_Add(VertexFormatAdd::Colour);
        VertexFormatFn_Add(VertexFormatAdd::Texcoord);
        // The pointer refers to the table's own format, so it is good only until
        // VertexFormat_DeleteAll in TearDown.
        format_ = VertexFormat_Find(VertexFormatFn_End());
        ASSERT_NE(format_, nullptr);
        GR_RenderStates().SetRenderState(RS::blendenable, 0);
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
    }
    void TearDown() override {
        GR_D3D_EndFrame(false);
        VertexBuffer_DeleteAll();
        Buffers_FreeAll();
        VertexFormat_DeleteAll();
        GlDisplayTest::TearDown();
    }
    // A finished vertex buffer holding the vertices.
    int32_t Buffer(std::initializer_list<V2> vertices) {
        const int bytes = int(vertices.size() * sizeof(V2));
        const int source = Buffer_Create(bytes, 0, 1);
        IBuffer* b = Buffer_Lookup(source);
        std::memcpy(b->m_pData, vertices.begin(), size_t(bytes));
        // The memcpy writes past the buffer's own write functions, so the number of used bytes has
        // to be reported by hand.
        b->NoteUsed(bytes);
        const int32_t index = VertexBuffer_Create(256);
        VertexBuffer_FillFromBuffer(VertexBuffer_Get(index), b, format_, 0, -1);
        // The source buffer is not deleted here; Buffers_FreeAll in TearDown releases it.
        return index;
    }
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }
    const VertexFormat* format_ = nullptr;
};

::testing::AssertionResult Near(uint32_t got, uint32_t want) {
    // Compares the four channels one at a time and allows a rounding difference of 1: 0xFE passes
    // for 0xFF, 0xFD does not.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 1)
            return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
    return ::testing::AssertionSuccess();
}

constexpr uint32_t kGreen = 0xFF00FF00u, kRed = 0xFF0000FFu, kBlack = 0xFF000000u;

}  // namespace

TEST_F(VertexSubmitGl, BatchedAndFrozenTrianglesReachThePixels) {
    const int white = GR_D3D_Display().whiteTextureId;
    // The slanted edge runs along x + y = 32, so pixel (4, 4) with sum 8 is inside and (28, 28)
    // with sum 56 is outside.
    const int32_t upper = Buffer({{0, 0, kGreen, 0, 0}, {32, 0, kGreen, 1, 0}, {0, 32, kGreen, 0, 1}});
    VertexBuffer_Submit(upper, 4, white, 0, -1);
    VertexBuilder_Flush();
    auto px = ReadFrame();
    EXPECT_TRUE(Near(At(px, 4, 4), kGreen));
    EXPECT_TRUE(Near(At(px, 28, 28), kBlack)) << "outside the triangle";

    // The other half of the square. The frame is not cleared in between, so the green half must
    // still be there afterwards.
    const int32_t lower = Buffer({{32, 0, kRed, 0, 0}, {32, 32, kRed, 1, 0}, {0, 32, kRed, 0, 1}});
    ASSERT_EQ(VertexBuffer_Freeze(VertexBuffer_Get(lower)), 0.0);
    VertexBuffer_Submit(lower, 4, white, 0, -1);  // drawn at once, from the device buffer
    px = ReadFrame();
    EXPECT_TRUE(Near(At(px, 28, 28), kRed));
    EXPECT_TRUE(Near(At(px, 4, 4), kGreen));
}

TEST_F(VertexSubmitGl, TheSubmittedTextureIsSampled) {
    const uint32_t texels[2] = {kRed, 0xFFFF0000u};  // red, blue
    const int texture = GR_Texture_CreateFromPixels(2, 1, texels, 8, 6);
    // White vertices leave the sampled texel's colour unchanged.
    const uint32_t w = 0xFFFFFFFFu;
    const int32_t quad = Buffer({{0, 0, w, 0, 0}, {32, 0, w, 1, 0}, {0, 32, w, 0, 1},
                                 {32, 0, w, 1, 0}, {32, 32, w, 1, 1}, {0, 32, w, 0, 1}});
    VertexBuffer_Submit(quad, 4, texture, 0, -1);
    VertexBuilder_Flush();
    // Across 32 pixels u runs from 0 to 1, so x = 4 samples near 0.14 in the red texel and x = 28
    // near 0.89 in the blue one, both well away from the border at 0.5.
    const auto px = ReadFrame();
    EXPECT_TRUE(Near(At(px, 4, 16), kRed));
    EXPECT_TRUE(Near(At(px, 28, 16), 0xFFFF0000u));
}
}  // namespace VH_UNITY_ID
