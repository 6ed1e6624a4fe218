// Texture read-back, upload and surface copy.
#include "runner/gfx/texture_readback.h"

#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/surface_pixel_value.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_format.h"
#include "runner/gfx/view.h"

#include <algorithm>
#include <cstring>

namespace {
// The visible part of a rectangle: x0, y0 and the readable width and height.
struct Clip {
    int x0, y0, cw, ch;
};
Clip ClipRect(const GRTexture* t, int x, int y, int w, int h) {
    Clip c;
    c.x0 = std::max(x, 0);
    c.y0 = std::max(y, 0);
    // The sum is taken in 64 bits so a large x plus w cannot wrap. With a width of 100, x = -3 and
    // w = 10 give x0 = 0 and cw = 7, while x = 95 and w = 10 give x0 = 95 and cw = 5. A rectangle
    // wholly outside yields zero or less (x = 120 gives -20), so callers must test cw and ch
    // before using them.
    c.cw = int64_t(x) + w > t->width ? t->width - c.x0 : w + std::min(x, 0);
    c.ch = int64_t(y) + h > t->height ? t->height - c.y0 : h + std::min(y, 0);
    return c;
}

// Makes a texture that is bound to no pipeline stage and serves only for copies and CPU mapping.
// The caller releases it; s starts as null, so callers test for that after a failed create.
GpuTexture* Staging(GpuDevice* device, int w, int h, GpuFormat format, uint32_t access) {
    GpuTextureDesc d;
    d.width = w;
    d.height = h;
    d.format = format;
    d.usage = GpuUsage::Staging;
    d.bind = 0;
    d.cpuAccess = access;
    GpuTexture* s = nullptr;
    GR_D3D_CheckResult(device->CreateTexture2D(d, nullptr, 0, &s), "GR_D3D_Device->CreateTexture2D", __FILE__,
                       __LINE__);
    return s;
}

bool Ready(GRTexture* t) {
    // Batched vertices go out first, so draws issued earlier reach the texture before it is read
    // or overwritten. Callers touch t->d3d only after this function has answered true.
    VertexBuilder_Flush();
    return GR_D3D_Device() && GR_D3D_PrepareTexture(t, true, -1);
}
}  // namespace

namespace {
// The rectangle of t's pixels, read from `source` when given (the back buffer holding t's frame).
uint8_t* ReadRect(GRTexture* t, GpuTexture* source, int x, int y, int w, int h) {
    if (!t) return nullptr;
    VertexBuilder_Flush();
    const Clip c = ClipRect(t, x, y, w, h);
    if (c.cw <= 0 || c.ch <= 0 || w <= 0 || h <= 0) return nullptr;
    // A frame read from the back buffer leaves the frame target's storage unmade.
    if (!source && !Ready(t)) return nullptr;
    GpuDevice* device = GR_D3D_Device();
    if (!device) return nullptr;
    // Read in the frame's own format, whatever order the back buffer keeps its bytes in.
    GpuTexture* s = Staging(device, w, h, source ? GR_Texture_GpuFormat(t->format) : t->d3d->desc.format, GPU_CPU_READ);
    if (!s) return nullptr;
    // The clipped part lands at the staging texture's top left corner, not at its place within the
    // w by h request; the row loop below puts back the offset.
    device->CopyTextureRegion(s, 0, 0, source ? source : t->d3d->texture, GpuRect{c.x0, c.y0, c.x0 + c.cw, c.y0 + c.ch});
    GpuMapped m;
    const GpuResult r = device->Map(s, GpuMap::Read, &m);
    GR_D3D_CheckResult(r, "GR_D3D_Context->Map", __FILE__, __LINE__);
    uint8_t* out = nullptr;
    if (!Gpu_Failed(r)) {
        const size_t bpp = size_t(GR_Texture_BytesPerPixel(t->format));
        // The block has the full requested size with tightly packed rows, even when only part of
        // the rectangle lies on the texture. It passes to the caller, who frees it with VH_FREE.
        out = static_cast<uint8_t*>(VH_ALLOC(size_t(w) * h * bpp));
        // The part cut off at the left and top is skipped in the output: x = -3 and w = 10 give
        // col = 3, so each row's 7 readable pixels go to positions 3 to 9. Mapped rows are stepped
        // by rowPitch, which may be larger than the row's own bytes.
        const int col = x < 0 ? -x : 0, row0 = y < 0 ? -y : 0;
        for (int i = 0; i < c.ch; ++i)
            std::memcpy(out + (size_t(row0 + i) * w + col) * bpp, static_cast<uint8_t*>(m.data) + size_t(m.rowPitch) * i,
                        size_t(c.cw) * bpp);
        device->Unmap(s);
    }
    s->Release();
    return out;
}
}  // namespace

uint8_t* GR_D3D_ReadTextureRect(GRTexture* t, int x, int y, int w, int h) { return ReadRect(t, nullptr, x, y, w, h); }

uint8_t* GR_D3D_ReadFrameRect(int x, int y, int& w, int& h, uint32_t* formatOut) {
    VertexBuilder_Flush();
    GRTexture* frame = GR_D3D_FrameTarget();
    // Written only when there is a frame target; without one ReadRect returns null and the
    // caller's value stays as it was.
    if (formatOut && frame) *formatOut = frame->format;
    // A frame drawn straight into the back buffer is read there (same size and format).
    return ReadRect(frame, GR_D3D_FrameInBackBuffer() ? GR_D3D_Display().backBuffer : nullptr, x, y, w, h);
}

bool GR_ReadPixelValue(int x, int y, RValue* result) {
    // Set before anything can fail, so a pixel outside the target or a failed read leaves 0 in the
    // result.
    RValue_AssignReal(result, 0);
    int w = 1, h = 1;
    uint32_t format = 6;
    // The current render target: a surface or the application surface when one is bound, else the
    // back buffer, which holds the window's frame.
    GRTexture* targets[4];
    // Only the first of the four target slots is read.
    GR_D3D_CurrentTargets(targets);
    uint8_t* block = nullptr;
    if (GRTexture* target = targets[0]) {
        format = target->format;
        block = ReadRect(target, nullptr, x, y, w, h);
    } else {
        block = GR_D3D_ReadFrameRect(x, y, w, h, &format);
    }
    if (!block) return false;
    const bool read = Surface_PixelToValue(result, block, format) == 1;
    VH_FREE(block);
    return read;
}

// Returns the whole depth buffer as width times height floats in tightly packed rows, or null on
// failure; the caller owns the block. Multisampled textures are refused because a whole-resource
// copy needs matching sample counts, and the staging texture is made with the default one.
float* GR_D3D_ReadDepthFloats(GRTexture* t) {
    if (!t || t->sampleCount > 1 || !Ready(t)) return nullptr;
    GpuDevice* device = GR_D3D_Device();
    GpuTexture* s = Staging(device, t->d3d->desc.width, t->d3d->desc.height, GpuFormat::D24S8, GPU_CPU_READ);
    if (!s) return nullptr;
    device->CopyResource(s, t->d3d->texture);
    GpuMapped m;
    const GpuResult r = device->Map(s, GpuMap::Read, &m);
    GR_D3D_CheckResult(r, "GR_D3D_Context->Map", __FILE__, __LINE__);
    float* out = nullptr;
    if (!Gpu_Failed(r)) {
        const int w = s->desc.width, h = s->desc.height;
        out = static_cast<float*>(VH_ALLOC(size_t(w) * h * 4));
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                uint32_t v;
                std::memcpy(&v, static_cast<uint8_t*>(m.data) + size_t(m.rowPitch) * yy + size_t(xx) * 4, 4);
                // Depth is the low 24 bits and stencil the top 8, so the mask removes stencil
                // before scaling to 0..1. A stored 0xFFFFFF gives exactly 1.0.
                out[size_t(yy) * w + xx] = float((v & 0xFFFFFFu) / 16777215.0);
            }
        device->Unmap(s);
    }
    s->Release();
    return out;
}

// Expects one float for each texel, in tightly packed rows of the device texture's own width. The
// values are written to a mapped staging texture, which is then copied over the whole depth
// texture.
bool GR_D3D_WriteDepthFloats(const float* values, GRTexture* t) {
    if (!values || !t || uint32_t(GR_D3D_FeatureLevel()) < uint32_t(GpuFeatureLevel::L10_1) || t->sampleCount > 1)
        return false;
    if (!Ready(t)) return false;
    GpuDevice* device = GR_D3D_Device();
    GpuTexture* s =
        Staging(device, t->d3d->desc.width, t->d3d->desc.height, GpuFormat::D24S8, GPU_CPU_READ | GPU_CPU_WRITE);
    if (!s) return false;
    GpuMapped m;
    const GpuResult r = device->Map(s, GpuMap::ReadWrite, &m);
    GR_D3D_CheckResult(r, "GR_D3D_Context->Map", __FILE__, __LINE__);
    if (!Gpu_Failed(r)) {
        const int w = s->desc.width, h = s->desc.height;
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                uint8_t* p = static_cast<uint8_t*>(m.data) + size_t(m.rowPitch) * yy + size_t(xx) * 4;
                uint32_t v;
                std::memcpy(&v, p, 4);
                // Without the clamp a value above 1 would wrap in the 24-bit mask: 1.5 would scale
                // to 25165822 and be stored as 8388606, about 0.5.
                const float f = std::clamp(values[size_t(yy) * w + xx], 0.0f, 1.0f);
                // The product is truncated, not rounded: 0.5 becomes 8388607.
                v = (v & 0xFF000000u) | (uint32_t(double(f) * 16777215.0) & 0xFFFFFFu);
                std::memcpy(p, &v, 4);
            }
        device->Unmap(s);
        // Copied only after the unmap, since a mapped resource cannot take part in a GPU copy.
        device->CopyResource(t->d3d->texture, s);
    }
    s->Release();
    return !Gpu_Failed(r);
}

void GR_D3D_UpdateTextureRect(const void* pixels, GRTexture* t, int x, int y, int w, int h) {
    if (!pixels || !t) return;
    VertexBuilder_Flush();
    const Clip c = ClipRect(t, x, y, w, h);
    if (c.cw <= 0 || c.ch <= 0 || !Ready(t)) return;
    GpuDevice* device = GR_D3D_Device();
    const size_t bpp = size_t(GR_Texture_BytesPerPixel(t->format));
    const auto* src = static_cast<const uint8_t*>(pixels);
    // A rectangle wholly inside goes up in one call, with w pixels as the source pitch. One that
    // crosses an edge goes row by row below.
    if (x >= 0 && y >= 0 && x + w <= t->width && y + h <= t->height) {
        const GpuRect box{x, y, x + w, y + h};
        device->UpdateTextureRegion(t->d3d->texture, 0, &box, src, uint32_t(w * bpp));
        return;
    }
    // The source keeps its stride of w pixels whatever was clipped. With x = -2 and y = -1, row i
    // is read from source row i + 1 starting at pixel 2, and written at x0 = 0.
    const int col = x < 0 ? -x : 0, row0 = y < 0 ? -y : 0;
    for (int i = 0; i < c.ch; ++i) {
        const GpuRect box{c.x0, c.y0 + i, c.x0 + c.cw, c.y0 + i + 1};
        device->UpdateTextureRegion(t->d3d->texture, 0, &box, src + (size_t(row0 + i) * w + col) * bpp,
                                    uint32_t(c.cw * bpp));
    }
}

// False means only that the texture has no CPU copy. True does not promise an upload: it is also
// the answer when no device texture exists yet or the rectangle lies outside. Unlike the other
// writers it never calls Ready, so it does not prepare a device texture.
bool GR_D3D_UploadRectFromCopy(GRTexture* t, int x, int y, int w, int h) {
    if (!t || !t->cpu) return false;
    if (!t->d3d || !t->d3d->texture || !GR_D3D_Device()) return true;
    const Clip c = ClipRect(t, x, y, w, h);
    if (c.cw <= 0 || c.ch <= 0) return true;
    // Draws batched before this call must still sample the old pixels.
    VertexBuilder_Flush();
    const size_t bpp = size_t(GR_Texture_BytesPerPixel(t->format));
    // Rows of the CPU copy are t->width pixels apart, so the clipped rows are packed together to
    // go up in a single call.
    auto* block = static_cast<uint8_t*>(VH_ALLOC(size_t(c.cw) * c.ch * bpp));
    for (int i = 0; i < c.ch; ++i)
        std::memcpy(block + size_t(i) * c.cw * bpp, t->cpu + (size_t(c.y0 + i) * t->width + c.x0) * bpp,
                    size_t(c.cw) * bpp);
    const GpuRect box{c.x0, c.y0, c.x0 + c.cw, c.y0 + c.ch};
    GR_D3D_Device()->UpdateTextureRegion(t->d3d->texture, 0, &box, block, uint32_t(c.cw * bpp));
    VH_FREE(block);
    return true;
}

// Copies by drawing a textured quad into the render target in force. dest supplies only the size
// of the view, so the caller must have bound it already.
void GR_D3D_CopySurfaceRect(GRTexture* dest, int x, int y, GRTexture* src, int sx, int sy, int sw, int sh) {
    if (!dest || !src) return;
    // Earlier vertices must be drawn under the old matrices, before the view is replaced.
    VertexBuilder_Flush();
    Matrix saved[3];
    for (int i = 0; i < 3; ++i) GR_Matrix_Get(i, &saved[i]);
    GR_D3D_SetDefaultView(0, 0, float(dest->width), float(dest->height), 0);
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Texture coordinates are fractions of the source size, so sx = 32 and sw = 16 on a width of
    // 128 span 0.25 to 0.375. A size of zero is taken as 1 to avoid dividing by it.
    const float fw = float(src->width ? src->width : 1), fh = float(src->height ? src->height : 1);
    GR_Texture_DrawQuad(src, float(x), float(y), float(x + sw), float(y), float(x + sw), float(y + sh), float(x),
                        float(y + sh), float(sx) / fw, float(sy) / fh, float(sx + sw) / fw, float(sy + sh) / fh, white);
    // The quad has to go out while the default view is still set; restoring the matrices first
    // would draw it in the wrong place.
    VertexBuilder_Flush();
    for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, saved[i]);
    int vp[4];
    GR_D3D_GetViewportRect(vp);
    GR_D3D_SetViewportRect(vp[0], vp[1], vp[2], vp[3]);
}
