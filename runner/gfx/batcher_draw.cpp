// The batcher's draw call, built-in shaders and layouts, and the static buffers of frozen vertex
// buffers.
#include "platform/gpu/gpu_device.h"
#include "runner/gfx/gfx_state.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/builtin_shader.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/input_layout.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_program.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/base/console.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The shaders, input layouts, quad indices and tint buffer sit in the shared graphics state. Code
// below reaches them through this call at the time of use, so a release and rebuild after a device
// loss leaves no stale pointer here.
BuiltinDrawObjects& BuiltinObjects() { return Gfx_State().builtinObjects; }
// uploaded tells whether tintBuffer already holds value. It is cleared when the tint changes and
// when the buffer is made anew, and TwoColourShader sets it after copying.
TwoColourTint& Tint() { return Gfx_State().tint; }
}  // namespace

void VertexBuilder_ReleaseRing();
void VertexBuilder_CountStaticBatch();

namespace {

// The two-colour pixel stage with its constants bound, or null when it cannot be made.
GpuShader* TwoColourShader(GpuDevice* device) {
    // Made at the first tinted draw, so a program that never tints does not compile it. As long as
    // the pointer is null, the next tinted draw tries again.
    if (!BuiltinObjects().twoColourPs) {
        const char* ps = BuiltinShader_TwoColourPixelSource();
        device->CreateShader(GpuStage::Pixel, ps, std::strlen(ps), &BuiltinObjects().twoColourPs);
    }
    if (!BuiltinObjects().tintBuffer) {
        GpuBufferDesc d;
        d.byteWidth = sizeof Tint().value;
        d.bind = GPU_BIND_CONSTANT;
        device->CreateBuffer(d, nullptr, &BuiltinObjects().tintBuffer);
        // A new buffer holds no tint yet, even if the same value was copied into the one released
        // before it.
        Tint().uploaded = false;
    }
    // On null, GR_D3D_Draw falls back to the ordinary pixel stage, so the geometry still appears,
    // without its dark colour.
    if (!BuiltinObjects().twoColourPs || !BuiltinObjects().tintBuffer) return nullptr;
    if (!Tint().uploaded) device->UpdateSubresource(BuiltinObjects().tintBuffer, Tint().value, 0);
    Tint().uploaded = true;
    // Bound every draw: a user shader's own buffers may have taken the slot since.
    device->SetConstantBuffers(GpuStage::Pixel, 1, 1, &BuiltinObjects().tintBuffer);
    return BuiltinObjects().twoColourPs;
}

// Fans (6) have no case because the batcher turns them into lists and VertexBuilder_CanDrawStatic
// refuses them. A caller that passed 6 straight through would get points.
GpuTopology Topology(int type) {
    switch (type) {
        case 2: return GpuTopology::LineList;
        case 3: return GpuTopology::LineStrip;
        case 4: return GpuTopology::TriangleList;
        case 5: return GpuTopology::TriangleStrip;
        default: return GpuTopology::PointList;
    }
}

// The shared quad indices for at least count listed vertices, for a buffer holding them listed or
// their corners alone; null when they cannot be made.
GpuBuffer* QuadIndices(GpuDevice* device, uint32_t count, bool corners) {
    BuiltinDrawObjects& o = BuiltinObjects();
    // References, so that the code below updates whichever of the two stored buffers and counts
    // the caller needs.
    GpuBuffer*& made = corners ? o.cornerIndices : o.quadIndices;
    uint32_t& madeCount = corners ? o.cornerIndexCount : o.quadIndexCount;
    // The index pattern does not depend on the vertices, so a buffer made for a larger draw serves
    // smaller ones as it is.
    if (madeCount >= count) return made;
    // At least a full batch of whole quads: 16384 / 6 * 6 = 16380 indices, or 2730 quads. Ordinary
    // batches therefore do not make the buffer grow again and again; only a larger static draw
    // does.
    const uint32_t n = std::max<uint32_t>(count, kVertexBuilderMaxVerts / 6 * 6);
    std::vector<uint32_t> indices(n);
    for (uint32_t q = 0; q + 6 <= n; q += 6) {
        // Second quad, q = 6: with corners, b = 4 and bl = 7, giving 4, 5, 6, 6, 7, 4. Listed, b =
        // 6 and bl = 10, giving 6, 7, 8, 8, 10, 6, which skips the repeated vertices 9 and 11.
        const uint32_t b = corners ? q / 6 * 4 : q;
        const uint32_t bl = corners ? b + 3 : b + 4;
        const uint32_t listed[6] = {b, b + 1, b + 2, b + 2, bl, b};
        std::memcpy(&indices[q], listed, sizeof listed);
    }
    GpuBufferDesc d;
    d.byteWidth = n * 4;
    d.bind = GPU_BIND_INDEX;
    Gpu_SafeRelease(made);
    // The count goes to 0 before the attempt and rises only on success, so a failed creation is
    // tried again by the next call instead of passing for a finished buffer.
    madeCount = 0;
    GR_D3D_CheckResult(device->CreateBuffer(d, indices.data(), &made), "GR_D3D_Device->CreateBuffer", __FILE__,
                       __LINE__);
    if (made) madeCount = n;
    return made;
}

// A quad's two repeated corners are not shaded twice where the device prefers indexed quads.
void Submit(GpuDevice* device, int count, QuadVertices quads) {
    // Corners must go through indices: the buffer holds four vertices where count says six.
    // Callers therefore ask VertexBuilder_CornersFit first, which makes the indices in advance.
    // Listed vertices can be drawn either way.
    const bool indexed = quads == QuadVertices::Corners || (quads == QuadVertices::Listed && device->PrefersIndexedQuads());
    GpuBuffer* indices = indexed ? QuadIndices(device, uint32_t(count), quads == QuadVertices::Corners) : nullptr;
    // For listed vertices this fallback gives the same picture, since all six vertices of a quad
    // are in the buffer.
    if (!indices) {
        device->Draw(static_cast<uint32_t>(count), 0);
        return;
    }
    device->SetIndexBuffer(indices);
    device->DrawIndexed(static_cast<uint32_t>(count));
}

// Read from the state block at draw time. Both shaders take the same four inputs, so layout36,
// created against the normal shader, serves the lit one too.
BuiltinShader LitOrNormal() { return GR_D3D_StateShadow().block.lightingenable ? BUILTIN_LIT : BUILTIN_NORMAL; }

GpuShader* PixelShader(GpuDevice* device, BuiltinShader shader, bool white) {
    const D3DStateBlock& b = GR_D3D_StateShadow().block;
    // Only the full variant contains the fog blend and the alpha test, so either state rules out
    // the shorter stages.
    if (b.fogenable || b.alphatestenable) return BuiltinObjects().ps[shader];
    // White vertices are enough only for the textured shader; the lit one computes a new colour in
    // its vertex stage, which the pixel stage must still multiply in.
    const bool textureOnly = white && shader == BUILTIN_TEXTURED;
    GpuShader*& plain = textureOnly ? BuiltinObjects().textureOnlyPs : BuiltinObjects().plainPs[shader];
    if (!plain) {
        const char* ps = textureOnly ? BuiltinShader_TextureOnlyPixelSource() : BuiltinShader_PixelSource(shader, true);
        device->CreateShader(GpuStage::Pixel, ps, std::strlen(ps), &plain);
    }
    // If the short stage cannot be made, the full one gives the same pixels here, because both of
    // its tests are off.
    return plain ? plain : BuiltinObjects().ps[shader];
}

}  // namespace

void VertexBuilder_SetTwoColourTint(const float dark[3], bool premultiplied) {
    const float value[4] = {dark[0], dark[1], dark[2], premultiplied ? 1.0f : 0.0f};
    // Setting the same tint again keeps the open batch, so a run of sprites with one dark colour
    // still joins into one draw.
    if (Tint().on && std::memcmp(value, Tint().value, sizeof value) == 0) return;
    // The tint is read when the batch is drawn, not when its vertices are written, so the waiting
    // vertices must go out before the value changes.
    VertexBuilder_Flush();
    Tint().on = true;
    std::memcpy(Tint().value, value, sizeof value);
    Tint().uploaded = false;
}

void VertexBuilder_ClearTwoColourTint() {
    if (!Tint().on) return;
    // Flushed while the tint is still on, or the waiting vertices would lose it.
    VertexBuilder_Flush();
    Tint().on = false;
}

void VertexBuilder_BindDrawTexture(GRTexture* texture) {
    const int stage = Shader_BaseTextureStage();
    // A negative stage means the user shader has no base-texture sampler, so the device's bindings
    // stay as they are.
    if (stage >= 0) GR_D3D_SetTexture(stage, texture);
}

bool VertexBuilder_CornersFit(int count) {
    GpuDevice* device = GR_D3D_Device();
    // The cheap tests come first, so no index buffer is made where it would not be used. When this
    // returns true, the corner indices cover count, and Submit finds them ready.
    return device && device->PrefersIndexedQuads() && !Shader_Program(Shader_Current()) &&
           QuadIndices(device, uint32_t(count), true);
}

void GR_D3D_Draw(int type, int count, uint32_t offset, int layout, GpuBuffer* buffer, bool white, QuadVertices quads) {
    GpuDevice* device = GR_D3D_Device();
    if (!device) return;
    // Comes before this draw's own buffer, shaders and layout are set, so those are the last
    // bindings made before the draw call.
    if (GR_D3D_Display().carryPending) GR_D3D_CarryShownFrame();
    const uint32_t stride = VertexBuilder_StrideOf(layout);
    if (ShaderProgram* program = Shader_Program(Shader_Current())) {
        GpuInputLayout* userLayout = program->GetInputLayout(layout);
        // Without a matching layout or a complete shader pair the draw is dropped; it does not
        // fall back to the built-in shaders.
        if (!userLayout || !program->vs || !program->ps) {
            Console_PrintfDebug("Draw failed due to invalid input layout\n");
            return;
        }
        device->SetVertexBuffer(buffer, stride, offset);
        device->SetTopology(Topology(type));
        device->SetInputLayout(userLayout);
        device->SetShader(GpuStage::Vertex, program->vs);
        device->SetShader(GpuStage::Pixel, program->ps);
        program->BindConstantBuffers();
        // The program's buffers take the built-in slots: the built-in shaders' next draw must upload
        // and bind theirs again, so their bits stay set and they are not applied here.
        GR_D3D_StateShadow().dirty |= SHADOW_CONSTANTS;
        GR_D3D_StateShadow().Apply(false);
        Submit(device, count, quads);
        return;
    }
    BuiltinShader shader = BUILTIN_COLOUR;
    GpuInputLayout* inputLayout = BuiltinObjects().layout36;
    if (layout & kVertexFormatIdBit) {
        const VertexFormat* f = VertexFormat_Find(layout);
        const uint32_t mask = f ? f->usageMask : 0;
        // Bit n of the mask stands for usage n in the shader input tables: 6 is position and
        // colour (bits 1 and 2), 22 adds texture coordinates (bit 4), and 30 adds the normal (bit
        // 3).
        if (mask == 6 || mask == 22 || mask == 30) {
            shader = mask == 6 ? BUILTIN_COLOUR : mask == 22 ? BUILTIN_TEXTURED : LitOrNormal();
            const ShaderInputUsage* usages = nullptr;
            const int n = BuiltinShader_Inputs(shader, &usages);
            // There is one cache per shader because an input layout is matched to a vertex stage's
            // inputs. A format drawn both lit and unlit gets an entry in each.
            inputLayout =
                InputLayoutCache_Get(layout, &BuiltinObjects().caches[shader], usages, n, BuiltinObjects().vs[shader]);
        }
    } else if (layout == 16) {
        inputLayout = BuiltinObjects().layout16;
    } else if (layout == 24) {
        shader = BUILTIN_TEXTURED;
        inputLayout = BuiltinObjects().layout24;
    } else if (layout == 36) {
        shader = LitOrNormal();
    }
    // Also reached when VertexBuilder_Init could not make a fixed layout, for example because its
    // vertex shader failed.
    if (!inputLayout) {
        Console_PrintfDebug("Draw failed due to invalid input layout\n");
        return;
    }
    device->SetVertexBuffer(buffer, stride, offset);
    device->SetTopology(Topology(type));
    device->SetInputLayout(inputLayout);
    device->SetShader(GpuStage::Vertex, BuiltinObjects().vs[shader]);
    // The tint outranks the shorter pixel stages. Its own stage includes fog and alpha test, so it
    // needs no variant for them.
    GpuShader* tinted = Tint().on && shader == BUILTIN_TEXTURED ? TwoColourShader(device) : nullptr;
    device->SetShader(GpuStage::Pixel, tinted ? tinted : PixelShader(device, shader, white));
    GR_D3D_StateShadow().Apply(true);
    Submit(device, count, quads);
}

void VertexBuilder_Init() {
    // Calling this again replaces the objects instead of leaking them. It also means
    // VertexBuilder_Release must work when nothing has been made yet.
    VertexBuilder_Release();
    GpuDevice* device = GR_D3D_Device();
    if (!device) return;
    for (int i = 0; i < BUILTIN_SHADER_COUNT; ++i) {
        const auto which = static_cast<BuiltinShader>(i);
        const char* vs = BuiltinShader_VertexSource(which);
        const char* ps = BuiltinShader_PixelSource(which);
        GR_D3D_CheckResult(device->CreateShader(GpuStage::Vertex, vs, std::strlen(vs), &BuiltinObjects().vs[i]), "",
                           __FILE__, __LINE__);
        GR_D3D_CheckResult(device->CreateShader(GpuStage::Pixel, ps, std::strlen(ps), &BuiltinObjects().ps[i]), "",
                           __FILE__, __LINE__);
    }
    struct {
        int stride;
        BuiltinShader shader;
        GpuInputLayout** out;
    } const fixed[] = {{36, BUILTIN_NORMAL, &BuiltinObjects().layout36},
                       {16, BUILTIN_COLOUR, &BuiltinObjects().layout16},
                       {24, BUILTIN_TEXTURED, &BuiltinObjects().layout24}};
    for (const auto& f : fixed) {
        // A layout needs its vertex stage; without one the pointer stays null and GR_D3D_Draw
        // reports the draws that would use it.
        if (!BuiltinObjects().vs[f.shader]) continue;
        GR_D3D_CheckResult(InputLayout_CreateFixed(f.stride, BuiltinObjects().vs[f.shader], f.out),
                           "GR_D3D_Device->CreateInputLayout", __FILE__, __LINE__);
    }
}

void VertexBuilder_Release() {
    VertexBuilder_ReleaseRing();
    for (int i = 0; i < BUILTIN_SHADER_COUNT; ++i) {
        BuiltinObjects().caches[i].Release();
        Gpu_SafeRelease(BuiltinObjects().vs[i]);
        Gpu_SafeRelease(BuiltinObjects().ps[i]);
        Gpu_SafeRelease(BuiltinObjects().plainPs[i]);
    }
    Gpu_SafeRelease(BuiltinObjects().textureOnlyPs);
    Gpu_SafeRelease(BuiltinObjects().twoColourPs);
    Gpu_SafeRelease(BuiltinObjects().tintBuffer);
    Gpu_SafeRelease(BuiltinObjects().layout16);
    Gpu_SafeRelease(BuiltinObjects().layout24);
    Gpu_SafeRelease(BuiltinObjects().layout36);
    Gpu_SafeRelease(BuiltinObjects().quadIndices);
    Gpu_SafeRelease(BuiltinObjects().cornerIndices);
    // The counts must fall with the buffers, or QuadIndices would take a released buffer as large
    // enough and return null for good.
    BuiltinObjects().quadIndexCount = BuiltinObjects().cornerIndexCount = 0;
}

bool StaticVertexBuffer::Create(int layout, int count, int flags) {
    Release();
    GpuDevice* device = GR_D3D_Device();
    // Having no device is not an error: Buffer() stays null and VertexBuilder_DrawStatic skips the
    // draw.
    if (!device) return true;
    GpuBufferDesc d;
    d.byteWidth = static_cast<uint32_t>(count) * VertexBuilder_StrideOf(layout);
    d.bind = GPU_BIND_VERTEX;
    if (flags & 2) {
        d.usage = GpuUsage::Dynamic;
        d.cpuAccess = GPU_CPU_WRITE;
    }
    GR_D3D_CheckResult(device->CreateBuffer(d, nullptr, &buffer_), "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
    size_ = buffer_ ? d.byteWidth : 0;
    return true;
}

// The device updates whole buffers, so a shorter update goes through a zero-padded block of the
// buffer's size (the device never reads past the caller's bytes).
void StaticVertexBuffer::Update(const void* bytes, uint32_t length) {
    GpuDevice* device = GR_D3D_Device();
    if (!device || !buffer_ || !bytes) return;
    // Bytes past the buffer's size are ignored.
    if (length >= size_) {
        device->UpdateSubresource(buffer_, bytes, 0);
        return;
    }
    // A short update also clears the rest: 600 bytes into a buffer of 2400 leave bytes 600 to 2399
    // zero, whatever they held before.
    std::vector<uint8_t> block(size_);
    std::memcpy(block.data(), bytes, length);
    device->UpdateSubresource(buffer_, block.data(), 0);
}

void StaticVertexBuffer::Release() {
    Gpu_SafeRelease(buffer_);
    size_ = 0;
}

void VertexBuilder_DrawStatic(int type, int count, uint32_t offset, int layout, GRTexture* texture,
                              StaticVertexBuffer* buffer) {
    if (!buffer || !buffer->Buffer()) return;
    // Earlier batched geometry must be drawn first to keep the drawing order, and before the
    // texture is bound, since the open batch may use another one.
    VertexBuilder_Flush();
    VertexBuilder_BindDrawTexture(texture);
    GR_D3D_Draw(type, count, offset, layout, buffer->Buffer());
    VertexBuilder_CountStaticBatch();
}

// Position and colour are both required: 30 & 6 is 6 and passes, while 18 & 6 is 2 and does not.
bool VertexBuilder_CanDrawFormat(uint32_t usageMask) { return (usageMask & 6) == 6; }
// A fan would have to be rewritten as a list, which the batcher does to its own vertices but
// nothing does to a frozen buffer.
bool VertexBuilder_CanDrawStatic(int type) { return type != 6; }
bool VertexBuilder_StaticBufferValid() { return true; }
