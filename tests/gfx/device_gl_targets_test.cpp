// The GL back end's bound-target clears and streamed vertex buffers under the offscreen driver.
#include "tests/gfx/device_gl_fixture.h"

#include <algorithm>
#include <cstring>

namespace VH_UNITY_ID {

using namespace vhgfx;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

const float kRedF[4] = {1, 0, 0, 1};
const float kGreenF[4] = {0, 1, 0, 1};
const float kBlueF[4] = {0, 0, 1, 1};

}  // namespace

// Clears of bound targets happen in place; each must still reach only its own target, and targets
// bound afterwards (also one made after another was freed) must receive the draws.
TEST_F(GlDeviceTest, ClearsReachOnlyTheirTargetWhetherBoundOrNot) {
    GpuView *rtv0 = nullptr, *rtv1 = nullptr, *rtvOther = nullptr;
    GpuTexture* t0 = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv0);
    GpuTexture* t1 = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv1);
    GpuTexture* other = MakeTarget(4, 4, GpuFormat::RGBA8, &rtvOther);
    GpuView* both[2] = {rtv0, rtv1};
    device_->SetRenderTargets(2, both, nullptr);
    device_->ClearRenderTargetView(rtv0, kGreenF);
    device_->ClearRenderTargetView(rtv1, kRedF);      // bound as the second target
    device_->ClearRenderTargetView(rtvOther, kBlueF);  // not bound at all
    EXPECT_EQ(Read(t0)[5], kGreen);
    EXPECT_EQ(Read(t1)[5], kRed);
    EXPECT_EQ(Read(other)[5], kBlue);

    device_->SetRenderTargets(1, &rtv0, nullptr);
    device_->ClearRenderTargetView(rtv1, kGreenF);  // was bound, is not any more
    SetViewport(0, 0, 4, 4);
    DrawColoured({{-1, -1, 0, kBlue}, {-1, 3, 0, kBlue}, {3, -1, 0, kBlue}});
    EXPECT_EQ(Read(t0)[5], kBlue);
    EXPECT_EQ(Read(t1)[5], kGreen);

    // A freed target's GL name may come back for the next texture: binding that one must attach it.
    GpuView* none = nullptr;
    device_->SetRenderTargets(1, &none, nullptr);
    for (GpuObject* o : {static_cast<GpuObject*>(rtv0), static_cast<GpuObject*>(t0)}) {
        keep_.erase(std::find(keep_.begin(), keep_.end(), o));
        o->Release();
    }
    GpuView* rtvNew = nullptr;
    GpuTexture* fresh = MakeTarget(4, 4, GpuFormat::RGBA8, &rtvNew);
    device_->SetRenderTargets(1, &rtvNew, nullptr);
    device_->ClearRenderTargetView(rtvNew, kRedF);
    EXPECT_EQ(Read(fresh)[5], kRed);
    DrawColoured({{-1, -1, 0, kGreen}, {-1, 3, 0, kGreen}, {3, -1, 0, kGreen}});
    EXPECT_EQ(Read(fresh)[5], kGreen);
}

TEST_F(GlDeviceTest, BoundDepthClearIsInPlaceAndKeepsColour) {
    GpuView *rtv = nullptr, *dsv = nullptr;
    GpuTexture* t = MakeTarget(2, 2, GpuFormat::RGBA8, &rtv);
    GpuTexture* d = MakeTarget(2, 2, GpuFormat::D24S8, &dsv);
    device_->SetRenderTargets(1, &rtv, dsv);
    device_->ClearRenderTargetView(rtv, kGreenF);
    device_->ClearDepthStencilView(dsv, GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 1.0f, 0x21);
    for (uint32_t w : Read(d)) EXPECT_EQ(w, 0x21FFFFFFu);
    for (uint32_t px : Read(t)) EXPECT_EQ(px, kGreen);
}

// A released target's storage is taken by the next target of its description; that one must read
// as new storage does (zero colour, depth and stencil), even when the old one was bound when it went,
// and still receive draws once bound.
TEST_F(GlDeviceTest, TargetMadeAgainReadsAsNewStorage) {
    const auto drop = [&](GpuObject* o) {
        keep_.erase(std::find(keep_.begin(), keep_.end(), o));
        o->Release();
    };
    GpuView *rtv = nullptr, *dsv = nullptr;
    GpuTexture* colour = MakeTarget(8, 4, GpuFormat::RGBA8, &rtv);
    GpuTexture* depth = MakeTarget(8, 4, GpuFormat::D24S8, &dsv);
    device_->SetRenderTargets(1, &rtv, dsv);
    device_->ClearRenderTargetView(rtv, kRedF);
    device_->ClearDepthStencilView(dsv, GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 1.0f, 0x21);
    for (GpuObject* o : std::initializer_list<GpuObject*>{rtv, colour, dsv, depth}) drop(o);

    GpuView *rtv2 = nullptr, *dsv2 = nullptr;
    GpuTexture* colour2 = MakeTarget(8, 4, GpuFormat::RGBA8, &rtv2);
    GpuTexture* depth2 = MakeTarget(8, 4, GpuFormat::D24S8, &dsv2);
    GpuTexture* wider = MakeTarget(16, 4, GpuFormat::RGBA8, nullptr);
    for (uint32_t px : Read(colour2)) EXPECT_EQ(px, 0u);
    for (uint32_t w : Read(depth2)) EXPECT_EQ(w, 0u);
    for (uint32_t px : Read(wider)) EXPECT_EQ(px, 0u);
    device_->SetRenderTargets(1, &rtv2, dsv2);
    SetViewport(0, 0, 8, 4);
    DrawColoured({{-1, -1, 0, kBlue}, {-1, 3, 0, kBlue}, {3, -1, 0, kBlue}});
    EXPECT_EQ(Read(colour2)[9], kBlue);
}

// Streamed buffers share one storage that the head reuses after a lap; a buffer written once and
// left alone meanwhile must still draw its own vertices, and a rewritten one its new ones.
TEST_F(GlDeviceTest, StreamedBufferOutlivesTheStreamWrappingAround) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 4, 4);
    GpuBuffer* kept = DynamicVertices(device_, 3 * sizeof(ColouredVertex));
    GpuBuffer* churn = DynamicVertices(device_, 589824);
    keep_.push_back(kept);
    keep_.push_back(churn);
    const ColouredVertex tri[3] = {{-1, -1, 0, kGreen}, {-1, 3, 0, kGreen}, {3, -1, 0, kGreen}};
    GpuMapped m;
    ASSERT_EQ(device_->Map(kept, GpuMap::WriteDiscard, &m), GPU_OK);
    std::memcpy(m.data, tri, sizeof tri);
    device_->Unmap(kept);

    device_->SetShader(GpuStage::Vertex, vs_);
    device_->SetShader(GpuStage::Pixel, ps_);
    device_->SetInputLayout(layout_);
    device_->SetTopology(GpuTopology::TriangleList);
    const ColouredVertex red[3] = {{-1, -1, 0, kRed}, {-1, 3, 0, kRed}, {3, -1, 0, kRed}};
    for (int i = 0; i < 80; ++i) {  // past 32 MiB: every quarter of the stream is reused
        ASSERT_EQ(device_->Map(churn, GpuMap::WriteDiscard, &m), GPU_OK);
        std::memcpy(static_cast<uint8_t*>(m.data) + 589824 - sizeof red, red, sizeof red);
        device_->Unmap(churn);
        device_->SetVertexBuffer(churn, sizeof(ColouredVertex), 589824 - sizeof red);
        device_->Draw(3, 0);
    }
    EXPECT_EQ(Read(t)[5], kRed);
    device_->SetVertexBuffer(kept, sizeof(ColouredVertex), 0);
    device_->Draw(3, 0);
    EXPECT_EQ(Read(t)[5], kGreen);

    // Appending without overwrite keeps what the buffer holds.
    ASSERT_EQ(device_->Map(kept, GpuMap::WriteNoOverwrite, &m), GPU_OK);
    device_->Unmap(kept);
    device_->SetVertexBuffer(churn, sizeof(ColouredVertex), 589824 - sizeof red);
    device_->Draw(3, 0);
    device_->SetVertexBuffer(kept, sizeof(ColouredVertex), 0);
    device_->Draw(3, 0);
    EXPECT_EQ(Read(t)[5], kGreen);
}
}  // namespace VH_UNITY_ID
