// The GL back end under the offscreen driver: orientation, depth range, winding, clears, uploads,
// read-back, constant buffers and dynamic buffers. Every orientation case also runs with clip
// control switched off, which forces the vertex-shader epilogue.
#include "tests/gfx/device_gl_fixture.h"

#include "platform/gpu/gpu_gl_device.h"
#include "tests/support/wait_until.h"

#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace VH_UNITY_ID {

using namespace vhgfx;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;    // FF 00 00 FF in memory
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlack = 0x00000000u;

int CountRows(const std::vector<uint32_t>& px, int w, uint32_t colour, int* first, int* last) {
    int rows = 0;
    *first = -1;
    *last = -1;
    for (size_t y = 0; y < px.size() / w; ++y) {
        bool any = false;
        for (int x = 0; x < w; ++x) any = any || px[y * w + x] == colour;
        if (any) {
            if (*first < 0) *first = static_cast<int>(y);
            *last = static_cast<int>(y);
            ++rows;
        }
    }
    return rows;
}

// Sets up drawing a quad over the whole target that samples unit 0 (nearest); the objects made go
// into keep.
void SetTexturedQuad(GpuDevice* device, std::vector<GpuObject*>& keep) {
    const char vs[] =
        "in vec3 in_POSITION0; in vec2 in_TEXCOORD0; out vec2 v_uv;\n"
        "void main() { gl_Position = vec4(in_POSITION0, 1.0); v_uv = in_TEXCOORD0; }\n";
    const char ps[] =
        "uniform sampler2D vh_Sampler0; in vec2 v_uv; out vec4 vh_FragColor;\n"
        "void main() { vh_FragColor = texture(vh_Sampler0, v_uv); }\n";
    GpuShader *tvs = nullptr, *tps = nullptr;
    ASSERT_EQ(device->CreateShader(GpuStage::Vertex, vs, sizeof vs - 1, &tvs), GPU_OK);
    keep.push_back(tvs);
    ASSERT_EQ(device->CreateShader(GpuStage::Pixel, ps, sizeof ps - 1, &tps), GPU_OK);
    keep.push_back(tps);
    const GpuInputElement el[] = {{"POSITION", 0, GpuElementFormat::Float3, 0}, {"TEXCOORD", 0, GpuElementFormat::Float2, 12}};
    GpuInputLayout* layout = nullptr;
    ASSERT_EQ(device->CreateInputLayout(el, 2, tvs, &layout), GPU_OK);
    keep.push_back(layout);
    GpuSamplerDesc sdesc;
    sdesc.minLinear = sdesc.magLinear = false;
    GpuSamplerState* sampler = nullptr;
    ASSERT_EQ(device->CreateSamplerState(sdesc, &sampler), GPU_OK);
    keep.push_back(sampler);
    struct V { float x, y, z, u, v; };
    const V quad[6] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1},
                       {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
    GpuBufferDesc bd;
    bd.byteWidth = sizeof quad;
    bd.bind = GPU_BIND_VERTEX;
    GpuBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateBuffer(bd, quad, &vb), GPU_OK);
    keep.push_back(vb);
    device->SetShader(GpuStage::Vertex, tvs);
    device->SetShader(GpuStage::Pixel, tps);
    device->SetInputLayout(layout);
    device->SetVertexBuffer(vb, sizeof(V), 0);
    device->SetSamplers(0, 1, &sampler);
    device->SetTopology(GpuTopology::TriangleList);
}

class GlOrientation : public GlDeviceTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!GetParam()) setenv("VH_GL_NO_CLIP_CONTROL", "1", 1);
        GlDeviceTest::SetUp();
        unsetenv("VH_GL_NO_CLIP_CONTROL");
    }
    void Clear(GpuView* rtv) {
        const float black[4] = {0, 0, 0, 0};
        device_->ClearRenderTargetView(rtv, black);
    }
};

}  // namespace

TEST(GlDevice, CreatedOffscreenReportsSoftwareRenderer) {
    std::string why;
    SDL_Window* w = OpenGlWindow(32, 32, &why);
    ASSERT_NE(w, nullptr) << why;
    const GpuFeatureLevel levels[] = {GpuFeatureLevel::L11_1, GpuFeatureLevel::L11_0, GpuFeatureLevel::L10_0};
    GpuCreateParams p;
    p.window = w;
    p.levels = levels;
    p.levelCount = 3;
    GpuDevice* device = nullptr;
    GpuFeatureLevel reached{};
    ASSERT_EQ(Gpu_CreateDevice(p, &device, &reached), GPU_OK);
    EXPECT_NE(std::strstr(device->Adapter().description, "llvmpipe"), nullptr) << device->Adapter().description;
    EXPECT_TRUE(device->Adapter().software);
    EXPECT_NE(reached, GpuFeatureLevel::L11_1);  // GL offers no 11.1 level: the next one is taken
    device->Release();
    SDL_DestroyWindow(w);
}

TEST_F(GlDeviceTest, ClearIgnoresScissorAndColourMask) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv);
    GpuRasterizerDesc rd;
    rd.scissor = true;
    GpuRasterizerState* rs = nullptr;
    ASSERT_EQ(device_->CreateRasterizerState(rd, &rs), GPU_OK);
    keep_.push_back(rs);
    GpuBlendDesc bd;
    bd.target[0].writeMask = 0;
    GpuBlendState* bs = nullptr;
    ASSERT_EQ(device_->CreateBlendState(bd, &bs), GPU_OK);
    keep_.push_back(bs);
    device_->SetRenderTargets(1, &rtv, nullptr);
    device_->SetRasterizerState(rs);
    device_->SetBlendState(bs, nullptr, 0xFFFFFFFF);
    device_->SetScissorRect({0, 0, 1, 1});
    const float red[4] = {1, 0, 0, 1};
    device_->ClearRenderTargetView(rtv, red);
    for (uint32_t px : Read(t)) {
        const auto* b = reinterpret_cast<const uint8_t*>(&px);
        ASSERT_EQ(b[0], 0xFF);
        ASSERT_EQ(b[1], 0x00);
        ASSERT_EQ(b[2], 0x00);
        ASSERT_EQ(b[3], 0xFF);
    }
    // The mask still applies to draws afterwards.
    SetViewport(0, 0, 4, 4);
    DrawColoured({{-1, -1, 0, kGreen}, {-1, 3, 0, kGreen}, {3, -1, 0, kGreen}});
    EXPECT_EQ(Read(t)[5], kRed);
}

// A scissor rectangle that covers the whole target clips nothing there; bound with a larger target,
// or after a clear (which ignores it), the same rectangle clips again.
TEST_F(GlDeviceTest, ScissorClipsWhereverItLeavesPartOfTheTargetOut) {
    GpuView *smallView = nullptr, *largeView = nullptr;
    GpuTexture* small = MakeTarget(4, 4, GpuFormat::RGBA8, &smallView);
    GpuTexture* large = MakeTarget(8, 8, GpuFormat::RGBA8, &largeView);
    GpuRasterizerDesc rd;
    rd.scissor = true;
    GpuRasterizerState* rs = nullptr;
    ASSERT_EQ(device_->CreateRasterizerState(rd, &rs), GPU_OK);
    keep_.push_back(rs);
    device_->SetRasterizerState(rs);
    device_->SetScissorRect({0, 0, 4, 4});
    const float black[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1};
    const auto drawGreen = [&] { DrawColoured({{-1, -1, 0, kGreen}, {-1, 3, 0, kGreen}, {3, -1, 0, kGreen}}); };

    device_->SetRenderTargets(1, &smallView, nullptr);
    SetViewport(0, 0, 4, 4);
    device_->ClearRenderTargetView(smallView, black);
    drawGreen();
    for (uint32_t px : Read(small)) ASSERT_EQ(px, kGreen);

    device_->SetRenderTargets(1, &largeView, nullptr);
    SetViewport(0, 0, 8, 8);
    for (const float* clear : {black, red}) {
        device_->ClearRenderTargetView(largeView, clear);
        drawGreen();
        const std::vector<uint32_t> px = Read(large);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(px[y * 8 + x], x < 4 && y < 4 ? kGreen : (clear == red ? kRed : kBlack)) << x << "," << y;
    }
}

TEST_P(GlOrientation, PositiveYLandsInTopRowsOfTarget) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(64, 64, GpuFormat::RGBA8, &rtv);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 64, 64);
    Clear(rtv);
    DrawColoured({{-1, 0, 0.5f, kRed}, {-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed},
                  {-1, 0, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {1, 0, 0.5f, kRed}});
    int first, last;
    EXPECT_EQ(CountRows(Read(t), 64, kRed, &first, &last), 32);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 31);
}

TEST_P(GlOrientation, ViewportIsTopLeftBasedOnTargetsAndWindow) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(64, 64, GpuFormat::RGBA8, &rtv);
    GpuTexture* back = nullptr;
    GpuSwapChain* chain = nullptr;
    GpuSwapChainDesc sd;
    sd.width = 64;
    sd.height = 64;
    ASSERT_EQ(device_->CreateSwapChain(sd, &chain), GPU_OK);
    ASSERT_EQ(chain->GetBuffer(&back), GPU_OK);
    GpuView* backView = nullptr;
    ASSERT_EQ(device_->CreateView(GpuViewKind::RenderTarget, back, &backView), GPU_OK);
    for (auto [texture, view] : {std::pair{t, rtv}, std::pair{back, backView}}) {
        device_->SetRenderTargets(1, &view, nullptr);
        Clear(view);
        SetViewport(0, 48, 64, 16);  // the bottom quarter
        DrawColoured({{-1, -1, 0, kGreen}, {-1, 3, 0, kGreen}, {3, -1, 0, kGreen}});
        int first, last;
        EXPECT_EQ(CountRows(Read(texture), 64, kGreen, &first, &last), 16) << texture->backBuffer;
        EXPECT_EQ(first, 48) << texture->backBuffer;
    }
    backView->Release();
    back->Release();
    chain->Release();
}

TEST_P(GlOrientation, ClockwiseIsFrontAndNegativeDepthIsClipped) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(64, 64, GpuFormat::RGBA8, &rtv);
    GpuRasterizerDesc rd;  // cull back faces
    GpuRasterizerState* cullBack = nullptr;
    ASSERT_EQ(device_->CreateRasterizerState(rd, &cullBack), GPU_OK);
    keep_.push_back(cullBack);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 64, 64);
    device_->SetRasterizerState(cullBack);
    // Clockwise on screen (y up in clip space): top-left, top-right, bottom-left.
    const std::vector<ColouredVertex> cw = {{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}};
    const std::vector<ColouredVertex> ccw = {{-1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}, {1, 1, 0.5f, kRed}};
    Clear(rtv);
    DrawColoured(cw);
    EXPECT_EQ(Read(t)[64 * 2 + 2], kRed) << "clockwise triangle culled";
    Clear(rtv);
    DrawColoured(ccw);
    EXPECT_EQ(Read(t)[64 * 2 + 2], kBlack) << "counter-clockwise triangle drawn";

    device_->SetRasterizerState(noCull_);
    Clear(rtv);
    DrawColoured({{-1, -1, -0.5f, kRed}, {-1, 3, -0.5f, kRed}, {3, -1, -0.5f, kRed}});
    EXPECT_EQ(Read(t)[64 * 32 + 32], kBlack) << "z -0.5 must be clipped";
    DrawColoured({{-1, -1, 0.0f, kGreen}, {-1, 3, 0.0f, kGreen}, {3, -1, 0.0f, kGreen}});
    EXPECT_EQ(Read(t)[64 * 32 + 32], kGreen) << "z 0 lies inside the depth range";
}

TEST_P(GlOrientation, UploadedRowZeroIsSampledAtTheTop) {
    // 2x2 source: top row red, bottom row green; one mip level.
    const uint32_t pixels[4] = {kRed, kRed, kGreen, kGreen};
    GpuTextureDesc td;
    td.width = td.height = 2;
    GpuTexture* src = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(td, pixels, 8, &src), GPU_OK);
    keep_.push_back(src);
    EXPECT_EQ(Read(src), std::vector<uint32_t>(pixels, pixels + 4));
    GpuView* srv = nullptr;
    ASSERT_EQ(device_->CreateView(GpuViewKind::ShaderResource, src, &srv), GPU_OK);
    keep_.push_back(srv);

    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(2, 2, GpuFormat::RGBA8, &rtv);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 2, 2);
    SetTexturedQuad(device_, keep_);
    ASSERT_FALSE(HasFatalFailure());
    device_->SetShaderResources(0, 1, &srv);
    device_->Draw(6, 0);
    EXPECT_EQ(Read(t), std::vector<uint32_t>(pixels, pixels + 4));
}

INSTANTIATE_TEST_SUITE_P(ClipControl, GlOrientation, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ClipControl" : "VertexEpilogue"; });

TEST_F(GlDeviceTest, DepthStencilReadBackHasDepthInLowBits) {
    GpuView* dsv = nullptr;
    GpuTexture* d = MakeTarget(2, 2, GpuFormat::D24S8, &dsv);
    device_->ClearDepthStencilView(dsv, GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 1.0f, 0x5A);
    for (uint32_t w : Read(d)) EXPECT_EQ(w, 0x5AFFFFFFu);
    device_->ClearDepthStencilView(dsv, GPU_CLEAR_DEPTH, 0.0f, 0);
    for (uint32_t w : Read(d)) EXPECT_EQ(w, 0x5A000000u);
}

// A pixel shader painting the colour its first constant buffer holds, and that buffer (32 bytes:
// the colour and one unused number); both kept until the test ends.
class GlTintTest : public GlDeviceTest {
protected:
    void MakeTint(GpuShader** tint, GpuBuffer** cb) {
        const char ps[] =
            "layout(std140) uniform vh_PSBuffer0 { vec4 tint; float unused; };\n"
            "in vec4 v_colour; out vec4 vh_FragColor;\n"
            "void main() { vh_FragColor = tint; }\n";
        ASSERT_EQ(device_->CreateShader(GpuStage::Pixel, ps, sizeof ps - 1, tint), GPU_OK);
        keep_.push_back(*tint);
        GpuBufferDesc bd;
        bd.byteWidth = 32;
        bd.bind = GPU_BIND_CONSTANT;
        ASSERT_EQ(device_->CreateBuffer(bd, nullptr, cb), GPU_OK);
        keep_.push_back(*cb);
    }
};

TEST_F(GlTintTest, ConstantBufferFeedsUniformBlock) {
    GpuShader* tint = nullptr;
    GpuBuffer* cb = nullptr;
    MakeTint(&tint, &cb);
    ASSERT_FALSE(HasFatalFailure());
    const float values[8] = {0, 1, 0, 1, 0, 0, 0, 0};
    device_->UpdateSubresource(cb, values, 0);
    device_->SetConstantBuffers(GpuStage::Pixel, 0, 1, &cb);

    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 4, 4);
    std::swap(ps_, tint);  // draw with the tint shader
    DrawColoured({{-1, -1, 0, kRed}, {-1, 3, 0, kRed}, {3, -1, 0, kRed}});
    std::swap(ps_, tint);
    EXPECT_EQ(Read(t)[5], kGreen);
}

// Constants between two draws of one frame: each draw sees its own, though an update gives the
// buffer fresh storage while the first draw may still be queued, and contents given again after a
// map or a copy wrote others reach the draw (the device holds only what it uploaded last; a map or
// a copy makes that unknown).
TEST_F(GlTintTest, ConstantsChangedBetweenDrawsReachEachDraw) {
    const float green[8] = {0, 1, 0, 1}, red[8] = {1, 0, 0, 1};
    struct Case {
        const char* name;
        std::function<void(GpuDevice*, GpuBuffer*)> between;
        uint32_t right;
    };
    const Case cases[] = {
        {"updated", [&](GpuDevice* d, GpuBuffer* cb) { d->UpdateSubresource(cb, red, 0); }, kRed},
        {"mapped, then the same update again",
         [&](GpuDevice* d, GpuBuffer* cb) {
             GpuMapped m;
             ASSERT_EQ(d->Map(cb, GpuMap::WriteDiscard, &m), GPU_OK);
             std::memcpy(m.data, red, sizeof red);
             d->Unmap(cb);
             d->UpdateSubresource(cb, green, 0);
         },
         kGreen},
        {"copied over, then the same update again",
         [&](GpuDevice* d, GpuBuffer* cb) {
             GpuShader* otherTint = nullptr;
             GpuBuffer* other = nullptr;
             MakeTint(&otherTint, &other);
             d->UpdateSubresource(other, red, 0);
             d->CopyResource(cb, other);
             d->UpdateSubresource(cb, green, 0);
         },
         kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpuShader* tint = nullptr;
        GpuBuffer* cb = nullptr;
        MakeTint(&tint, &cb);
        ASSERT_FALSE(HasFatalFailure());
        device_->SetConstantBuffers(GpuStage::Pixel, 0, 1, &cb);
        GpuView* rtv = nullptr;
        GpuTexture* t = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv);
        device_->SetRenderTargets(1, &rtv, nullptr);
        SetViewport(0, 0, 4, 4);
        std::swap(ps_, tint);
        device_->UpdateSubresource(cb, green, 0);
        DrawColoured({{-1, -1, 0, kRed}, {-1, 3, 0, kRed}, {0, -1, 0, kRed}});  // the left part
        c.between(device_, cb);
        DrawColoured({{0, -1, 0, kRed}, {0, 3, 0, kRed}, {3, -1, 0, kRed}});  // the right part
        std::swap(ps_, tint);
        const std::vector<uint32_t> px = Read(t);
        EXPECT_EQ(px[4], kGreen) << "left column";
        EXPECT_EQ(px[7], c.right) << "right column";
    }
}

// Textures and samplers reach GL at the draw: a texture deleted while set is gone from its unit, and
// the next one set there is sampled, whether or not GL gives it the freed name, the sampler kept.
TEST_F(GlDeviceTest, ATextureMadeAfterADeletedOneIsSampledWhenSet) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(2, 2, GpuFormat::RGBA8, &rtv);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 2, 2);
    SetTexturedQuad(device_, keep_);
    ASSERT_FALSE(HasFatalFailure());
    GpuTextureDesc td;
    td.width = td.height = 2;
    for (uint32_t colour : {kRed, kGreen}) {
        const uint32_t pixels[4] = {colour, colour, colour, colour};
        GpuTexture* src = nullptr;
        ASSERT_EQ(device_->CreateTexture2D(td, pixels, 8, &src), GPU_OK);
        GpuView* srv = nullptr;
        ASSERT_EQ(device_->CreateView(GpuViewKind::ShaderResource, src, &srv), GPU_OK);
        device_->SetShaderResources(0, 1, &srv);
        device_->Draw(6, 0);
        EXPECT_EQ(Read(t), std::vector<uint32_t>(4, colour));
        srv->Release();
        src->Release();  // deleted while still set on unit 0
    }
}

// Equal descriptions share one sampler while it lives; a new one is made after the last release.
TEST_F(GlDeviceTest, EqualSamplerDescriptionsShareOneSampler) {
    GpuSamplerDesc nearest;
    nearest.minLinear = nearest.magLinear = nearest.mipLinear = false;
    GpuSamplerDesc linear;
    GpuSamplerState *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(device_->CreateSamplerState(nearest, &a), GPU_OK);
    ASSERT_EQ(device_->CreateSamplerState(nearest, &b), GPU_OK);
    ASSERT_EQ(device_->CreateSamplerState(linear, &c), GPU_OK);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_FALSE(c->desc.minLinear == false) << "each keeps its own description";
    a->Release();
    b->Release();  // the last reference: the sampler goes
    GpuSamplerState* d = nullptr;
    ASSERT_EQ(device_->CreateSamplerState(nearest, &d), GPU_OK);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->desc, nearest);
    d->Release();
    c->Release();
}

TEST_F(GlDeviceTest, WriteDiscardKeepsEarlierDrawsIntact) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 4, 4);
    GpuBuffer* vb = DynamicVertices(device_, 3 * sizeof(ColouredVertex));
    ASSERT_NE(vb, nullptr);
    keep_.push_back(vb);
    device_->SetShader(GpuStage::Vertex, vs_);
    device_->SetShader(GpuStage::Pixel, ps_);
    device_->SetInputLayout(layout_);
    device_->SetVertexBuffer(vb, sizeof(ColouredVertex), 0);
    device_->SetTopology(GpuTopology::TriangleList);
    // Left half red, then the same buffer rewritten for the right half green.
    const ColouredVertex left[3] = {{-1, -1, 0, kRed}, {-1, 3, 0, kRed}, {0, -1, 0, kRed}};
    const ColouredVertex right[3] = {{0, -1, 0, kGreen}, {0, 3, 0, kGreen}, {4, -1, 0, kGreen}};
    for (const ColouredVertex* v : {left, right}) {
        GpuMapped m;
        ASSERT_EQ(device_->Map(vb, GpuMap::WriteDiscard, &m), GPU_OK);
        std::memcpy(m.data, v, sizeof left);
        device_->Unmap(vb);
        device_->Draw(3, 0);
    }
    const auto px = Read(t);
    EXPECT_EQ(px[3 * 4 + 0], kRed);
    EXPECT_EQ(px[3 * 4 + 3], kGreen);
}

// The streamed storage starts small and grows for a buffer larger than its quarter: a buffer that
// lived in the old storage is moved out with its contents and still draws them.
TEST_F(GlDeviceTest, StreamGrowthKeepsEarlierBuffersContents) {
    GpuView* rtv = nullptr;
    GpuTexture* t = MakeTarget(4, 4, GpuFormat::RGBA8, &rtv);
    device_->SetRenderTargets(1, &rtv, nullptr);
    SetViewport(0, 0, 4, 4);
    auto dynamicBuffer = [&](uint32_t bytes) {
        GpuBuffer* vb = DynamicVertices(device_, bytes);
        keep_.push_back(vb);
        return vb;
    };
    auto write = [&](GpuBuffer* vb, const ColouredVertex* v) {
        GpuMapped m;
        ASSERT_EQ(device_->Map(vb, GpuMap::WriteDiscard, &m), GPU_OK);
        std::memcpy(m.data, v, 3 * sizeof(ColouredVertex));
        device_->Unmap(vb);
    };
    auto draw = [&](GpuBuffer* vb) {
        device_->SetVertexBuffer(vb, sizeof(ColouredVertex), 0);
        device_->Draw(3, 0);
    };
    device_->SetShader(GpuStage::Vertex, vs_);
    device_->SetShader(GpuStage::Pixel, ps_);
    device_->SetInputLayout(layout_);
    device_->SetTopology(GpuTopology::TriangleList);
    auto* gl = static_cast<GlDevice*>(device_);
    const ColouredVertex left[3] = {{-1, -1, 0, kRed}, {-1, 3, 0, kRed}, {0, -1, 0, kRed}};
    const ColouredVertex right[3] = {{0, -1, 0, kGreen}, {0, 3, 0, kGreen}, {4, -1, 0, kGreen}};
    GpuBuffer* small = dynamicBuffer(3 * sizeof(ColouredVertex));
    write(small, left);
    const GLsizeiptr first = gl->Stream().Size();
    EXPECT_EQ(first, GlStream::kFirstSize);
    GpuBuffer* large = dynamicBuffer(uint32_t(first));  // four times the first quarter
    write(large, right);
    EXPECT_GT(gl->Stream().Size(), first) << "grown for the large buffer";
    draw(small);
    draw(large);
    const auto px = Read(t);
    EXPECT_EQ(px[3 * 4 + 0], kRed) << "the small buffer kept its triangle";
    EXPECT_EQ(px[3 * 4 + 3], kGreen);
}

TEST_F(GlDeviceTest, InputLayoutMustFeedEveryShaderInput) {
    const GpuInputElement onlyPosition[] = {{"POSITION", 0, GpuElementFormat::Float3, 0}};
    GpuInputLayout* l = nullptr;
    EXPECT_EQ(device_->CreateInputLayout(onlyPosition, 1, vs_, &l), GPU_E_INVALIDARG);
    EXPECT_EQ(l, nullptr);
}

// Textures made on other threads while this one keeps the device: each reads back whole here, one
// released on its own thread goes cleanly, and what a worker may not make is refused.
TEST_F(GlDeviceTest, OtherThreadsMakeTexturesTheDeviceThreadReads) {
    ASSERT_TRUE(device_->ConcurrentCreates());
    std::vector<uint32_t> pixels(size_t(300) * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    GpuTextureDesc desc;
    desc.width = 300;
    desc.height = 200;
    GpuTexture* made[3] = {};
    GpuResult refused[2] = {};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&, i] { device_->CreateTexture2D(desc, pixels.data(), 300 * 4, &made[i]); });
    workers.emplace_back([&] {
        GpuTexture* dropped = nullptr;
        if (device_->CreateTexture2D(desc, pixels.data(), 300 * 4, &dropped) == GPU_OK) dropped->Release();
        GpuTextureDesc target = desc;
        target.bind |= GPU_BIND_RENDER_TARGET;
        GpuTexture* none = nullptr;
        refused[0] = device_->CreateTexture2D(target, pixels.data(), 300 * 4, &none);
        refused[1] = device_->CreateTexture2D(desc, nullptr, 0, &none);
    });
    for (std::thread& w : workers) w.join();
    for (GpuTexture* t : made) {
        ASSERT_NE(t, nullptr);
        keep_.push_back(t);
        EXPECT_EQ(Read(t), pixels);
    }
    EXPECT_EQ(refused[0], GPU_E_INVALIDARG) << "a render target";
    EXPECT_EQ(refused[1], GPU_E_INVALIDARG) << "storage without pixels";
}

// Pixels go into the storage a band of rows at a time: pages taller than a band, with rows padded in
// the source and a last band shorter than the rest, read back whole from either thread.
TEST_F(GlDeviceTest, TexturesTallerThanAnUploadBandKeepEveryRow) {
    struct Case {
        int width, height;
        uint32_t pitch;  // bytes from one source row to the next
        bool onWorker;
    };
    const Case cases[] = {{1000, 150, 4096, false}, {1000, 150, 4096, true}, {257, 1100, 257 * 4, true},
                          {2048, 300, 2048 * 4 + 64, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> source(size_t(c.pitch) * c.height, 0xEE);
        std::vector<uint32_t> expected(size_t(c.width) * c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t v = 0xFF000000u | uint32_t((y * 7919 + x * 104729) & 0xFFFFFF);
                expected[size_t(y) * c.width + x] = v;
                std::memcpy(source.data() + size_t(y) * c.pitch + size_t(x) * 4, &v, 4);
            }
        GpuTextureDesc desc;
        desc.width = c.width;
        desc.height = c.height;
        GpuTexture* made = nullptr;
        GpuResult r = GPU_E_FAIL;
        const auto make = [&] { r = device_->CreateTexture2D(desc, source.data(), c.pitch, &made); };
        if (c.onWorker) std::thread(make).join();
        else make();
        ASSERT_EQ(r, GPU_OK) << c.width << " x " << c.height;
        keep_.push_back(made);
        EXPECT_TRUE(Read(made) == expected) << c.width << " x " << c.height << (c.onWorker ? " on a worker" : "");
    }
}

// A texture made a band of rows at a time, on a worker or the device's thread: every band asked for
// once, top first, no larger than the upload band, and the texture reads back whole; a fill that gives
// up leaves no texture and is asked for no band after.
TEST_F(GlDeviceTest, TexturesMadeInBandsKeepEveryRow) {
    GpuTextureDesc desc;
    desc.width = 700;
    desc.height = 333;  // several bands, the last one shorter
    std::vector<uint32_t> expected(size_t(desc.width) * desc.height);
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = 0xFF000000u | uint32_t(i * 2246822519u >> 8);
    for (const bool onWorker : {true, false}) {
        SCOPED_TRACE(onWorker ? "on a worker" : "on the device's thread");
        std::vector<std::pair<int, int>> asked;
        const GpuBandFill fill = [&](uint8_t* band, int first, int count) {
            asked.emplace_back(first, count);
            std::memcpy(band, expected.data() + size_t(first) * desc.width, size_t(count) * desc.width * 4);
            return true;
        };
        GpuTexture* made = nullptr;
        GpuResult r = GPU_E_FAIL;
        const auto make = [&] { r = device_->CreateTexture2DInBands(desc, fill, &made); };
        if (onWorker) std::thread(make).join();
        else make();
        ASSERT_EQ(r, GPU_OK);
        keep_.push_back(made);
        EXPECT_TRUE(Read(made) == expected);
        int next = 0;
        for (const auto& [first, count] : asked) {
            EXPECT_EQ(first, next);
            next = first + count;
        }
        EXPECT_EQ(next, desc.height);
        EXPECT_GT(asked.size(), 1u) << "the whole image was asked for at once";

        GpuTexture* none = nullptr;
        int calls = 0;
        const auto giveUp = [&] {
            r = device_->CreateTexture2DInBands(desc, [&](uint8_t*, int, int) { return ++calls < 2; }, &none);
        };
        if (onWorker) std::thread(giveUp).join();
        else giveUp();
        EXPECT_EQ(r, GPU_E_FAIL);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(calls, 2) << "no band asked for after the fill gave up";
    }
}

TEST_F(GlDeviceTest, InjectedLossFailsPresent) {
    GpuSwapChainDesc sd;
    sd.width = sd.height = 64;
    GpuSwapChain* chain = nullptr;
    ASSERT_EQ(device_->CreateSwapChain(sd, &chain), GPU_OK);
    EXPECT_EQ(chain->Present(0), GPU_OK);
    device_->InjectDeviceLoss(GPU_E_DEVICE_RESET);
    EXPECT_EQ(chain->Present(0), GPU_E_DEVICE_REMOVED);
    EXPECT_EQ(device_->GetDeviceRemovedReason(), GPU_E_DEVICE_RESET);
    EXPECT_EQ(chain->WaitForVBlank(), GPU_E_UNSUPPORTED);
    chain->Release();
}

// The texture load manager gives back an unloaded group's storage once the frames that drew it are
// done: a count that ran ahead of the driver, or one read from another frame's fence, would give it
// back while the driver still holds it.
TEST_F(GlDeviceTest, PresentedFramesCountTheFramesTheDriverHasDrawn) {
    uint64_t presented = 1, drawn = 1;
    device_->PresentedFrames(&presented, &drawn);
    EXPECT_EQ(presented, 0u);
    EXPECT_EQ(drawn, 0u);
    GpuSwapChainDesc sd;
    sd.width = sd.height = 64;
    GpuSwapChain* chain = nullptr;
    ASSERT_EQ(device_->CreateSwapChain(sd, &chain), GPU_OK);
    GpuView* rtv = nullptr;
    MakeTarget(64, 64, GpuFormat::RGBA8, &rtv);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    for (uint64_t frame = 1; frame <= 5; ++frame) {  // past the frames a present lets run ahead
        device_->ClearRenderTargetView(rtv, grey);
        ASSERT_EQ(chain->Present(0), GPU_OK);
        device_->PresentedFrames(&presented, &drawn);
        EXPECT_EQ(presented, frame);
        EXPECT_LE(drawn, presented);
        EXPECT_GE(drawn + 3, presented) << "a present waits for the frame three back";
    }
    EXPECT_TRUE(vhtest::WaitUntil([&] {
        device_->PresentedFrames(&presented, &drawn);
        return drawn == 5;
    }));
    chain->Release();
}
}  // namespace VH_UNITY_ID
