/*
 * Carries out the GPU device interface in plain memory, with no driver behind it. Calls that
 * create, bind, clear, copy or draw hand a line of text to Note, and CountCalls searches the
 * recorded lines by prefix. Binding calls keep part of their arguments in members, and draws touch
 * no pixels. Pixel data lives in each resource's cpu bytes, with tightly packed rows, and the
 * clears, updates, copies and Map reach a texture's bytes through Contents, which makes them if
 * they are missing. A removed device is reported by Map, Present and ResizeBuffers alone; creation
 * still succeeds.
 */
#include "platform/gpu/gpu_null_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Makes its back buffer on demand: GetBuffer creates it, ResizeBuffers only drops it and changes
// desc. The device is held by plain pointer, so it must outlive the swap chain.
struct NullSwapChain : GpuSwapChain {
    GpuNullDevice* device;
    // The chain's own reference; null before the first GetBuffer and again after each successful
    // resize.
    GpuTexture* buffer = nullptr;
    GpuSwapChainDesc desc;
    bool fullscreen = false;

    NullSwapChain(GpuNullDevice* d, const GpuSwapChainDesc& sd) : device(d), desc(sd) {}
    ~NullSwapChain() override { Gpu_SafeRelease(buffer); }

    // Goes through the device's CreateTexture2D, so making a back buffer also records a
    // "CreateTexture2D" line. On failure (a size of 0 after a resize, say) buffer stays null and
    // the next GetBuffer tries again.
    GpuResult MakeBuffer() {
        Gpu_SafeRelease(buffer);
        GpuTextureDesc td;
        td.width = desc.width;
        td.height = desc.height;
        td.format = desc.format;
        td.bind = GPU_BIND_RENDER_TARGET;
        GpuResult r = device->CreateTexture2D(td, nullptr, 0, &buffer);
        if (buffer) buffer->backBuffer = true;
        return r;
    }
    GpuResult GetBuffer(GpuTexture** out) override {
        if (!buffer) {
            GpuResult r = MakeBuffer();
            if (Gpu_Failed(r)) return r;
        }
        // This reference is the caller's to release; the chain keeps its own, so repeated calls
        // hand out the same texture until a resize.
        buffer->AddRef();
        *out = buffer;
        return GPU_OK;
    }
    GpuResult ResizeBuffers(int, int width, int height, GpuFormat format) override {
        // Tested before Note, so a resize refused on a removed device leaves no record and changes
        // nothing.
        if (device->Removed()) return GPU_E_DEVICE_REMOVED;
        device->Note("ResizeBuffers " + std::to_string(width) + "x" + std::to_string(height));
        desc.width = width;
        desc.height = height;
        // Unknown means keep the present format.
        if (format != GpuFormat::Unknown) desc.format = format;
        // A buffer still referenced elsewhere keeps its old size, as the platform refuses a resize
        // then; the next GetBuffer hands out a fresh one.
        Gpu_SafeRelease(buffer);
        return GPU_OK;
    }
    GpuResult SetFullscreenState(bool on) override {
        device->Note(on ? "SetFullscreenState 1" : "SetFullscreenState 0");
        fullscreen = on;
        return GPU_OK;
    }
    GpuResult Present(int interval) override {
        // Recorded even when the device is removed. Testing recordCalls here saves building the
        // string when nothing is recorded.
        if (device->recordCalls) device->Note("Present " + std::to_string(interval));
        return device->Removed() ? GPU_E_DEVICE_REMOVED : GPU_OK;
    }
};

// Shared by the four state creators: T needs a desc that takes a D. The call is recorded before
// out is checked, so a refused creation is counted too.
template <class T, class D>
GpuResult MakeState(GpuNullDevice& device, const char* name, const D& desc, T** out) {
    device.Note(name);
    if (!out) return GPU_E_INVALIDARG;
    T* s = new T;
    s->desc = desc;
    *out = s;
    return GPU_OK;
}

}  // namespace

GpuNullDevice::GpuNullDevice(GpuFeatureLevel level) {
    level_ = level;
    std::snprintf(adapter_.description, sizeof adapter_.description, "%s", "Null device");
    adapter_.software = true;
}

// Matches by prefix, not by whole name: "Draw" also counts "DrawIndexed 6", while "Draw " with the
// space does not. Likewise "SetShader" includes "SetShaderResources". An empty prefix counts every
// line.
int GpuNullDevice::CountCalls(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

bool GpuNullDevice::OutputSize(int* width, int* height) const {
    *width = 1920;
    *height = 1080;
    return true;
}

GpuResult GpuNullDevice::CreateBlendState(const GpuBlendDesc& d, GpuBlendState** out) {
    return MakeState(*this, "CreateBlendState", d, out);
}
GpuResult GpuNullDevice::CreateDepthStencilState(const GpuDepthStencilDesc& d, GpuDepthStencilState** out) {
    return MakeState(*this, "CreateDepthStencilState", d, out);
}
GpuResult GpuNullDevice::CreateRasterizerState(const GpuRasterizerDesc& d, GpuRasterizerState** out) {
    return MakeState(*this, "CreateRasterizerState", d, out);
}
GpuResult GpuNullDevice::CreateSamplerState(const GpuSamplerDesc& d, GpuSamplerState** out) {
    return MakeState(*this, "CreateSamplerState", d, out);
}

// init, when given, must hold byteWidth bytes; without it the buffer reads as zeros.
GpuResult GpuNullDevice::CreateBuffer(const GpuBufferDesc& d, const void* init, GpuBuffer** out) {
    Note("CreateBuffer");
    if (!out || d.byteWidth == 0) return GPU_E_INVALIDARG;
    auto* b = new GpuBuffer;
    b->desc = d;
    // Buffers get their bytes here whatever keepContents says, since Contents makes storage for
    // textures only.
    b->cpu.assign(d.byteWidth, 0);
    if (init) std::memcpy(b->cpu.data(), init, d.byteWidth);
    *out = b;
    return GPU_OK;
}

namespace {
// Size of level 0 alone; smaller levels are kept apart in mips. The factors are widened first so
// that the product is not formed in int.
size_t TextureBytes(const GpuTexture* t) {
    return size_t(t->desc.width) * size_t(Gpu_FormatBytes(t->desc.format)) * size_t(t->desc.height);
}
// A texture's contents, made when first touched (see keepContents).
std::vector<uint8_t>& Contents(GpuTexture* t) {
    // The size doubles as the "not made yet" mark: a texture left empty differs from its full size
    // and is filled with zeros once, and later calls find the sizes equal and keep the bytes.
    if (t->cpu.size() != TextureBytes(t)) t->cpu.assign(TextureBytes(t), 0);
    return t->cpu;
}
// Picks by isTexture, since a texture reached through a GpuResource pointer would otherwise skip
// the making of its storage.
std::vector<uint8_t>& Contents(GpuResource* r) {
    return r->isTexture ? Contents(static_cast<GpuTexture*>(r)) : r->cpu;
}
}  // namespace

GpuResult GpuNullDevice::CreateTexture2D(const GpuTextureDesc& d, const void* init, uint32_t rowPitch,
                                         GpuTexture** out) {
    Note("CreateTexture2D");
    // A format of 0 bytes per pixel is refused here, so textures made by this device have a
    // non-zero size.
    if (!out || d.width <= 0 || d.height <= 0 || d.width > 16384 || d.height > 16384 ||
        Gpu_FormatBytes(d.format) == 0)
        return GPU_E_INVALIDARG;
    auto* t = new GpuTexture;
    t->isTexture = true;
    t->desc = d;
    const size_t row = static_cast<size_t>(d.width) * Gpu_FormatBytes(d.format);
    // Made from its pixels, rows copied straight in: filling first would touch every byte twice.
    const auto* src = static_cast<const uint8_t*>(init);
    // With keepContents off the pixels in init are not stored: the first touch finds zeros, not
    // what was passed in.
    if (!keepContents) {
        // Left empty: made when first touched.
    } else if (!init) {
        t->cpu.assign(row * d.height, 0);
    } else if (rowPitch == row) {
        t->cpu.assign(src, src + row * d.height);
    } else {
        // Drops the padding between source rows: with 3 pixels of 4 bytes and a pitch of 16, 12
        // bytes are taken and 4 skipped per row. Reserving first keeps the inserts from
        // reallocating.
        t->cpu.reserve(row * d.height);
        for (int y = 0; y < d.height; ++y) t->cpu.insert(t->cpu.end(), src + size_t(rowPitch) * y, src + size_t(rowPitch) * y + row);
    }
    *out = t;
    return GPU_OK;
}

GpuResult GpuNullDevice::CreateView(GpuViewKind kind, GpuTexture* texture, GpuView** out) {
    Note("CreateView");
    if (!out || !texture) return GPU_E_INVALIDARG;
    auto* v = new GpuView;
    v->kind = kind;
    v->texture = texture;
    // The view counts as a user of the texture, so the caller may release its own reference and
    // keep the view.
    texture->AddRef();
    *out = v;
    return GPU_OK;
}

// The source is stored and never compiled, so faulty shader text still succeeds. length decides
// how much is read, not a terminating zero.
GpuResult GpuNullDevice::CreateShader(GpuStage stage, const char* source, size_t length, GpuShader** out) {
    Note(stage == GpuStage::Vertex ? "CreateVertexShader" : "CreatePixelShader");
    if (!out || !source) return GPU_E_INVALIDARG;
    auto* s = new GpuShader;
    s->stage = stage;
    s->source.assign(source, length);
    *out = s;
    return GPU_OK;
}

// The shader is ignored, so elements are not matched against its inputs. Names are built as "in_",
// semantic, index: "TEXCOORD" with 1 gives "in_TEXCOORD1".
GpuResult GpuNullDevice::CreateInputLayout(const GpuInputElement* elements, int count, GpuShader*,
                                           GpuInputLayout** out) {
    Note("CreateInputLayout");
    if (!out || count < 0 || (count > 0 && !elements)) return GPU_E_INVALIDARG;
    auto* l = new GpuInputLayout;
    for (int i = 0; i < count; ++i)
        l->elements.push_back({std::string("in_") + elements[i].semantic + std::to_string(elements[i].index),
                               elements[i].format, elements[i].offset});
    *out = l;
    return GPU_OK;
}

// Returns GPU_OK for unsupported counts as well; the caller has to look at levels, which is 1 up
// to 4 samples and 0 above.
GpuResult GpuNullDevice::CheckMultisampleQualityLevels(GpuFormat, int samples, uint32_t* levels) {
    *levels = samples <= 4 ? 1 : 0;
    return GPU_OK;
}

// Only the size is checked here. A format that cannot be used shows up later, when GetBuffer makes
// the texture.
GpuResult GpuNullDevice::CreateSwapChain(const GpuSwapChainDesc& d, GpuSwapChain** out) {
    Note("CreateSwapChain");
    if (!out || d.width <= 0 || d.height <= 0) return GPU_E_INVALIDARG;
    *out = new NullSwapChain(this, d);
    return GPU_OK;
}

// The blend factor and the sample mask are not kept.
void GpuNullDevice::SetBlendState(GpuBlendState* s, const float*, uint32_t) {
    Note("SetBlendState");
    blend = s;
}
void GpuNullDevice::SetDepthStencilState(GpuDepthStencilState* s, uint32_t ref) {
    Note("SetDepthStencilState");
    depthStencil = s;
    stencilRef = ref;
}
void GpuNullDevice::SetRasterizerState(GpuRasterizerState* s) {
    Note("SetRasterizerState");
    rasterizer = s;
}
void GpuNullDevice::SetSamplers(int first, int count, GpuSamplerState* const* s) {
    if (recordCalls) Note("SetSamplers " + std::to_string(first) + " " + std::to_string(count));
    // A null array clears the slots in the range, and slots from 16 up are dropped: first 14 with
    // count 4 sets 14 and 15. Slots outside the range keep what they had.
    for (int i = 0; i < count && first + i < 16; ++i) samplers[first + i] = s ? s[i] : nullptr;
}
void GpuNullDevice::SetShaderResources(int first, int count, GpuView* const* views) {
    Note("SetShaderResources");
    for (int i = 0; i < count && first + i < 16; ++i) resources[first + i] = views ? views[i] : nullptr;
}
void GpuNullDevice::SetConstantBuffers(GpuStage stage, int first, int count, GpuBuffer* const* buffers) {
    if (recordCalls)
        Note(std::string(stage == GpuStage::Vertex ? "VSSetConstantBuffers " : "PSSetConstantBuffers ") +
                    std::to_string(first));
    // Row 0 holds the vertex stage, row 1 any other; there are 14 slots per stage.
    for (int i = 0; i < count && first + i < 14; ++i)
        constants[stage == GpuStage::Vertex ? 0 : 1][first + i] = buffers ? buffers[i] : nullptr;
}
// This call and the three after it leave only their names in the record; what was bound is not
// kept.
void GpuNullDevice::SetShader(GpuStage, GpuShader*) { Note("SetShader"); }
void GpuNullDevice::SetInputLayout(GpuInputLayout*) { Note("SetInputLayout"); }
void GpuNullDevice::SetVertexBuffer(GpuBuffer*, uint32_t, uint32_t) { Note("SetVertexBuffer"); }
void GpuNullDevice::SetTopology(GpuTopology) { Note("SetTopology"); }
void GpuNullDevice::SetRenderTargets(int count, GpuView* const* t, GpuView* d) {
    if (recordCalls) Note("SetRenderTargets " + std::to_string(count));
    // Unlike the sampler and resource setters, this replaces the whole set: a count of 1 empties
    // slots 1 to 7.
    for (int i = 0; i < 8; ++i) targets[i] = (t && i < count) ? t[i] : nullptr;
    depth = d;
}
void GpuNullDevice::SetViewport(const GpuViewport& v) {
    Note("SetViewport");
    viewport = v;
}
void GpuNullDevice::SetScissorRect(const GpuRect& r) {
    Note("SetScissorRect");
    scissor = r;
}
void GpuNullDevice::Draw(uint32_t count, uint32_t) {
    if (recordCalls) Note("Draw " + std::to_string(count));
}
void GpuNullDevice::SetIndexBuffer(GpuBuffer* buffer) {
    Note("SetIndexBuffer");
    indices = buffer;
}
void GpuNullDevice::DrawIndexed(uint32_t count) {
    if (recordCalls) Note("DrawIndexed " + std::to_string(count));
}

void GpuNullDevice::ClearRenderTargetView(GpuView* target, const float rgba[4]) {
    Note("ClearRenderTargetView");
    if (!applyClears || !target || !target->texture) return;
    GpuTexture* t = target->texture;
    uint8_t px[4];
    // Clamped before scaling so the result fits a byte; halves round up, so 0.5 becomes 127.5 and
    // then 128.
    for (int i = 0; i < 4; ++i) px[i] = static_cast<uint8_t>(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
    // Bytes follow the format's memory order: opaque red is stored as 0, 0, 255, 255 in BGRA8.
    if (t->desc.format == GpuFormat::BGRA8) std::swap(px[0], px[2]);
    // Games clear a full-window target several times a frame: the pixel is laid once, then the filled
    // part is copied onto the rest, doubling, so the fill runs at memcpy's pace.
    std::vector<uint8_t>& contents = Contents(t);
    const size_t size = contents.size() / 4 * 4;
    if (size == 0) return;
    uint8_t* out = contents.data();
    std::memcpy(out, px, 4);
    // For 24 bytes the copies are 4, 8 and then the remaining 8. A copy is never longer than the
    // filled part, so source and destination do not overlap, and it starts on a pixel boundary.
    for (size_t filled = 4; filled < size; filled *= 2) std::memcpy(out + filled, out, std::min(filled, size - filled));
}

void GpuNullDevice::ClearDepthStencilView(GpuView* view, uint32_t flags, float z, uint8_t stencil) {
    Note("ClearDepthStencilView");
    if (!applyClears || !view || !view->texture) return;
    // Called for its effect: the loop below reads cpu directly and would do nothing on a texture
    // not yet touched.
    Contents(view->texture);
    // Depth takes the low 24 bits and stencil the top 8. A z of 0.5 gives 8388608 (0x800000); with
    // stencil 1 and both flags the word is 0x01800000.
    const uint32_t d24 = static_cast<uint32_t>(std::lround(std::clamp(z, 0.0f, 1.0f) * 16777215.0));
    for (size_t i = 0; i + 4 <= view->texture->cpu.size(); i += 4) {
        uint32_t w;
        std::memcpy(&w, &view->texture->cpu[i], 4);
        // Each flag replaces its own bits only, so clearing depth alone keeps the stencil, and the
        // reverse.
        if (flags & GPU_CLEAR_DEPTH) w = (w & 0xFF000000u) | d24;
        if (flags & GPU_CLEAR_STENCIL) w = (w & 0x00FFFFFFu) | (uint32_t(stencil) << 24);
        std::memcpy(&view->texture->cpu[i], &w, 4);
    }
}

void GpuNullDevice::UpdateSubresource(GpuResource* r, const void* data, uint32_t rowPitch) {
    Note("UpdateSubresource");
    if (!r || !data) return;
    if (!r->isTexture) {
        // A buffer is always replaced whole: data must hold its full size, and rowPitch plays no
        // part.
        std::memcpy(r->cpu.data(), data, r->cpu.size());
        return;
    }
    auto* t = static_cast<GpuTexture*>(r);
    const size_t row = size_t(t->desc.width) * Gpu_FormatBytes(t->desc.format);
    uint8_t* contents = Contents(t).data();
    for (int y = 0; y < t->desc.height; ++y)
        std::memcpy(contents + row * y, static_cast<const uint8_t*>(data) + size_t(rowPitch) * y, row);
}

// Hands out the storage itself, so writes count at once and Unmap has nothing to copy back. The
// map mode is ignored: old bytes stay visible even for a discarding map.
GpuResult GpuNullDevice::Map(GpuResource* r, GpuMap, GpuMapped* out) {
    Note("Map");
    if (!r || !out) return GPU_E_INVALIDARG;
    if (Removed()) return GPU_E_DEVICE_REMOVED;
    out->data = Contents(r).data();
    out->rowPitch = r->isTexture ? static_cast<GpuTexture*>(r)->desc.width *
                                       Gpu_FormatBytes(static_cast<GpuTexture*>(r)->desc.format)
                                 : static_cast<uint32_t>(r->cpu.size());
    return GPU_OK;
}
void GpuNullDevice::Unmap(GpuResource*) { Note("Unmap"); }

void GpuNullDevice::CopyResource(GpuResource* dest, GpuResource* src) {
    Note("CopyResource");
    // Only byte sizes are compared, so a 4 x 2 and a 2 x 4 texture of one format copy; a mismatch
    // is silently skipped. Contents has made both sides by the time cpu is copied. Smaller levels
    // are not copied.
    if (dest && src && Contents(dest).size() == Contents(src).size()) dest->cpu = src->cpu;
}
void GpuNullDevice::Flush() { Note("Flush"); }

void GpuNullDevice::UpdateTextureRegion(GpuTexture* t, int level, const GpuRect* box, const void* data,
                                        uint32_t rowPitch) {
    if (recordCalls) Note("UpdateTextureRegion " + std::to_string(level));
    if (!t || !data || level < 0 || level >= t->desc.mipLevels) return;
    const int bpp = Gpu_FormatBytes(t->desc.format);
    int w = t->desc.width, h = t->desc.height;
    // Halves down to at least 1 per side: a 10 x 3 texture is 5 x 1 at level 1 and 2 x 1 at level
    // 2.
    for (int i = 0; i < level; ++i) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // The box is in pixels of the chosen level, not of level 0; null stands for the whole level. A
    // box reaching outside is refused, not clipped.
    const GpuRect b = box ? *box : GpuRect{0, 0, w, h};
    if (bpp == 0 || b.left < 0 || b.top < 0 || b.right > w || b.bottom > h || b.left >= b.right || b.top >= b.bottom)
        return;
    std::vector<uint8_t>* dest = &Contents(t);
    if (level > 0) {
        // Level n sits at mips[n - 1], as level 0 is in cpu. Writing level 3 first leaves entries
        // for 1 and 2 empty.
        if (t->mips.size() < size_t(level)) t->mips.resize(size_t(level));
        dest = &t->mips[size_t(level) - 1];
        // Zero-fills a level on its first write; afterwards the size is unchanged and earlier
        // regions survive.
        dest->resize(size_t(w) * h * bpp);
    }
    const size_t row = size_t(b.right - b.left) * bpp;
    // data starts at the box's own corner, hence y - b.top. In a level 8 wide with 4-byte pixels,
    // a box at left 2, top 1 starts at byte (8 + 2) * 4 = 40.
    for (int y = b.top; y < b.bottom; ++y)
        std::memcpy(dest->data() + (size_t(y) * w + b.left) * bpp,
                    static_cast<const uint8_t*>(data) + size_t(rowPitch) * (y - b.top), row);
}

// Works on level 0 only. A box outside the source, or a place where it would not fit whole in the
// destination, copies nothing.
void GpuNullDevice::CopyTextureRegion(GpuTexture* dest, int x, int y, GpuTexture* src, const GpuRect& box) {
    Note("CopyTextureRegion");
    if (!dest || !src || dest->desc.format != src->desc.format) return;
    const int bpp = Gpu_FormatBytes(src->desc.format);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (bpp == 0 || w <= 0 || h <= 0 || box.left < 0 || box.top < 0 || box.right > src->desc.width ||
        box.bottom > src->desc.height || x < 0 || y < 0 || x + w > dest->desc.width || y + h > dest->desc.height)
        return;
    uint8_t* to = Contents(dest).data();
    const uint8_t* from = Contents(src).data();
    for (int r = 0; r < h; ++r)
        std::memcpy(to + (size_t(y + r) * dest->desc.width + x) * bpp,
                    from + (size_t(box.top + r) * src->desc.width + box.left) * bpp, size_t(w) * bpp);
}

// Advice to the caller only: CreateTexture2D does not ask it, and tests the format's byte size
// alone.
bool GpuNullDevice::FormatSupported(GpuFormat format) {
    return format != GpuFormat::D24S8 && Gpu_FormatBytes(format) != 0;
}
