/*
 * Sets up a GL device on a hidden window for each test, with a pass-through shader pair, their
 * input layout, and states that turn culling and depth testing off. Tests make targets, bind them
 * and a viewport, draw coloured triangles and read the pixels back. Objects put in keep_ belong to
 * the fixture until TearDown, which releases them before the device.
 */
#include "tests/gfx/device_gl_fixture.h"

#include <cstring>

namespace vhgfx {

// Positions go straight through as clip coordinates, so a triangle at (-1, -1), (-1, 3), (3, -1)
// covers the whole viewport. The input names match the layout's semantic names and indices:
// POSITION and 0 give in_POSITION0.
const char kColourVS[] =
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 v_colour;\n"
    "void main() { gl_Position = vec4(in_POSITION0, 1.0); v_colour = in_COLOR0; }\n";
const char kColourPS[] =
    "in vec4 v_colour;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { vh_FragColor = v_colour; }\n";

SDL_Window* OpenGlWindow(int width, int height, std::string* why) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = SDL_GetError();
        return nullptr;
    }
    // SDL applies these attributes when it creates the window, so they must be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow("gfx test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) *why = SDL_GetError();
    return w;
}

void GlDeviceTest::SetUp() {
    std::string why;
    window_ = OpenGlWindow(64, 64, &why);
    ASSERT_NE(window_, nullptr) << why;
    const GpuFeatureLevel levels[] = {GpuFeatureLevel::L11_0, GpuFeatureLevel::L10_0};
    GpuCreateParams p;
    p.window = window_;
    p.levels = levels;
    p.levelCount = 2;
    ASSERT_EQ(Gpu_CreateDevice(p, &device_, nullptr), GPU_OK);
    ASSERT_EQ(device_->CreateShader(GpuStage::Vertex, kColourVS, std::strlen(kColourVS), &vs_), GPU_OK);
    ASSERT_EQ(device_->CreateShader(GpuStage::Pixel, kColourPS, std::strlen(kColourPS), &ps_), GPU_OK);
    // Offset 12 is where the colour follows three 4-byte floats. The normalised bytes turn
    // 0xFF0000FF into (1, 0, 0, 1), red first.
    const GpuInputElement elements[] = {{"POSITION", 0, GpuElementFormat::Float3, 0},
                                        {"COLOR", 0, GpuElementFormat::UByte4Norm, 12}};
    ASSERT_EQ(device_->CreateInputLayout(elements, 2, vs_, &layout_), GPU_OK);
    GpuRasterizerDesc rd;
    rd.cull = GpuCull::None;
    ASSERT_EQ(device_->CreateRasterizerState(rd, &noCull_), GPU_OK);
    GpuDepthStencilState* noDepth = nullptr;
    GpuDepthStencilDesc dd;
    dd.depthEnable = false;
    ASSERT_EQ(device_->CreateDepthStencilState(dd, &noDepth), GPU_OK);
    keep_.push_back(noDepth);
    device_->SetDepthStencilState(noDepth, 0);
    device_->SetRasterizerState(noCull_);
}

void GlDeviceTest::TearDown() {
    // Objects made by the device go before the device, and the device before the window its GL
    // context belongs to. A failed SetUp still gets here, which is why the window may be null.
    for (GpuObject* o : keep_) o->Release();
    keep_.clear();
    Gpu_SafeRelease(noCull_);
    Gpu_SafeRelease(layout_);
    Gpu_SafeRelease(vs_);
    Gpu_SafeRelease(ps_);
    Gpu_SafeRelease(device_);
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

GpuTexture* GlDeviceTest::MakeTarget(int w, int h, GpuFormat format, GpuView** rtv) {
    GpuTextureDesc d;
    d.width = w;
    d.height = h;
    d.format = format;
    d.bind = format == GpuFormat::D24S8 ? GPU_BIND_DEPTH_STENCIL : GPU_BIND_RENDER_TARGET | GPU_BIND_SHADER_RESOURCE;
    GpuTexture* t = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(d, nullptr, 0, &t), GPU_OK);
    if (rtv) {
        EXPECT_EQ(device_->CreateView(format == GpuFormat::D24S8 ? GpuViewKind::DepthStencil : GpuViewKind::RenderTarget,
                                      t, rtv),
                  GPU_OK);
        keep_.push_back(*rtv);
    }
    // The view and the texture each hold a reference owned by keep_, so a test that releases one
    // early must also erase it from keep_, or TearDown releases it again.
    keep_.push_back(t);
    return t;
}

std::vector<uint32_t> GlDeviceTest::Read(GpuTexture* texture) {
    GpuTextureDesc d = texture->desc;
    d.usage = GpuUsage::Staging;
    d.bind = 0;
    d.mipLevels = 1;
    d.cpuAccess = GPU_CPU_READ;
    if (texture->backBuffer) d.format = texture->desc.format;
    GpuTexture* staging = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(d, nullptr, 0, &staging), GPU_OK);
    device_->CopyResource(staging, texture);
    GpuMapped m;
    std::vector<uint32_t> out(size_t(d.width) * d.height);
    if (device_->Map(staging, GpuMap::Read, &m) == GPU_OK) {
        // Rows are copied one at a time because the mapped pitch may exceed width * 4. Four bytes
        // a pixel are assumed, and a failed map leaves the result all zeros.
        for (int y = 0; y < d.height; ++y)
            std::memcpy(&out[size_t(y) * d.width], static_cast<uint8_t*>(m.data) + size_t(m.rowPitch) * y, size_t(d.width) * 4);
        device_->Unmap(staging);
    }
    staging->Release();
    return out;
}

void GlDeviceTest::DrawColoured(const std::vector<ColouredVertex>& vertices) {
    GpuBufferDesc bd;
    bd.byteWidth = static_cast<uint32_t>(vertices.size() * sizeof(ColouredVertex));
    bd.bind = GPU_BIND_VERTEX;
    GpuBuffer* vb = nullptr;
    ASSERT_EQ(device_->CreateBuffer(bd, vertices.data(), &vb), GPU_OK);
    device_->SetShader(GpuStage::Vertex, vs_);
    device_->SetShader(GpuStage::Pixel, ps_);
    device_->SetInputLayout(layout_);
    device_->SetVertexBuffer(vb, sizeof(ColouredVertex), 0);
    device_->SetTopology(GpuTopology::TriangleList);
    device_->Draw(static_cast<uint32_t>(vertices.size()), 0);
    vb->Release();
}

void GlDeviceTest::SetViewport(float x, float y, float w, float h) {
    GpuViewport v;
    v.x = x;
    v.y = y;
    v.width = w;
    v.height = h;
    device_->SetViewport(v);
}

GpuBuffer* DynamicVertices(GpuDevice* device, uint32_t bytes) {
    GpuBufferDesc bd;
    bd.byteWidth = bytes;
    bd.bind = GPU_BIND_VERTEX;
    bd.usage = GpuUsage::Dynamic;
    bd.cpuAccess = GPU_CPU_WRITE;
    GpuBuffer* vb = nullptr;
    // The buffer starts without data; the caller fills it through Map and owns the reference
    // returned.
    EXPECT_EQ(device->CreateBuffer(bd, nullptr, &vb), GPU_OK);
    return vb;
}

}  // namespace vhgfx
