// Device textures: creation, CPU copies, making and dropping the device objects, freeing.
#include "runner/gfx/texture_device.h"
#include "runner/gfx/gfx_state.h"

#include "platform/gpu/gpu_heap.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/image/dds.h"
#include "runner/gfx/image/gif_reader.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/image/qiof.h"
#include "runner/gfx/image/raw_image.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_format.h"
#include "runner/gfx/texture_global_scale.h"
#include "runner/gfx/texture_page_keep.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/base/console.h"
#include "runner/core/files/special_folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
TextureDeviceState& DeviceTextures() { return Gfx_State().textureDevices; }

// Pixels inside the game data's block or another area's constant data: a texture reads them in place
// and must never free them.
bool Borrowed(const uint8_t* p) {
    const TextureDeviceState& s = DeviceTextures();
    return p && ((p >= s.borrowedBegin && p < s.borrowedEnd) || (s.borrowedTest && s.borrowedTest(p)));
}

// The image kind is told by its first bytes, whatever the file was called.
bool Magic(const uint8_t* d, uint32_t n, const char* m) { return n >= 4 && std::memcmp(d, m, 4) == 0; }
bool IsJpeg(const uint8_t* d, uint32_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Decoded pixels and how to give them back, or the device texture a worker made of them.
struct Decoded {
    uint8_t* pixels = nullptr;
    GpuTexture* ready = nullptr;
    int width = 0, height = 0;
    enum { None, Borrowed, Png, Image } release = None;
    uint32_t kind = 6;
    void Release() {
        if (release == Png) ReadPNG_Release();
        if (release == Image) Image_Free(pixels);
        Gpu_SafeRelease(ready);
        pixels = nullptr;
        release = None;
    }
};

// oneLevel: a device texture a worker made of the page serves (no mipmaps are to be made).
Decoded DecodeSource(GpuDevice* device, const GRTexture* t, bool oneLevel) {
    Decoded r;
    const uint8_t* d = t->source;
    const uint32_t n = t->sourceLength;
    const bool mayScale = !(t->flags & kTexKeepFullSize);
    uint32_t rawKind = 0;
    if (Magic(d, n, "RAW ")) {
        // A block shorter than its header declares is refused (no pixels).
        if (RawImage_GetInfo(d, n, &r.width, &r.height, &rawKind)) {
            r.pixels = const_cast<uint8_t*>(RawImage_Pixels(d));
            r.release = Decoded::Borrowed;
            r.kind = rawKind == 1 ? 11 : 6;
        }
    } else if (n >= 4 && d[0] == 0x89 && std::memcmp(d + 1, "PNG", 3) == 0) {
        const int scale = mayScale ? std::max(1, TextureGlobalScale()) : 1;
        if (const KeptPage kept = TexturePageKeep_Find(d, n, scale); kept.pixels) {
            r.pixels = const_cast<uint8_t*>(kept.pixels);
            r.width = kept.width;
            r.height = kept.height;
            r.release = Decoded::Borrowed;
            return r;
        }
        PredecodedPixels ahead = TexturePredecode_Take(t);
        // A page made on a worker has one level only; wanting mips, it is decoded again on this thread.
        if (ahead.texture && !oneLevel) Gpu_SafeRelease(ahead.texture);  // decoded again for its mipmaps
        if (ahead.texture) {
            r.ready = ahead.texture;
            r.width = ahead.width;
            r.height = ahead.height;
            return r;
        }
        if (ahead.pixels) {
            r.pixels = ahead.pixels;
            r.width = ahead.width;
            r.height = ahead.height;
            r.release = Decoded::Image;
        } else if (oneLevel && scale == 1 && !TexturePageKeep_Enabled() &&
                   (r.ready = GR_D3D_MakePngTextureInBands(device, d, n, &r.width, &r.height))) {
            // Made in bands, as the workers make pages: no whole page of pixels beside its storage.
            return r;
        } else {
            r.pixels = ReadPNG_Downscaled(d, n, &r.width, &r.height, mayScale);
            r.release = Decoded::Png;
        }
        // Pages kept for a later flush and reload are held once, in the store: the decode goes back.
        if (const KeptPage kept = TexturePageKeep_Store(d, n, scale, r.pixels, r.width, r.height); kept.pixels) {
            r.Release();
            r.pixels = const_cast<uint8_t*>(kept.pixels);
            r.width = kept.width;
            r.height = kept.height;
            r.release = Decoded::Borrowed;
        }
    } else if (Magic(d, n, "GIF8")) {
        r.pixels = ReadGIF(d, n, &r.width, &r.height, 0, true);
        r.release = Decoded::Image;
    } else if (IsJpeg(d, n)) {
        r.pixels = ReadJPEG(d, n, &r.width, &r.height);
        r.release = Decoded::Image;
    } else if (Magic(d, n, "DDS ")) {
        int kind = 6;
        if (DDS_GetInfo(d, n, &r.width, &r.height, &kind)) {
            r.pixels = DDS_ReadBlocks(d, n, r.width, r.height);
            r.kind = uint32_t(kind);
        }
        r.release = Decoded::Image;
    } else if (n >= 8 && (Magic(d, n, "fioq") || Magic(d, n, "2zoq"))) {
        r.pixels = QIOF_Read(d, n, &r.width, &r.height);
        r.release = Decoded::Image;
    }
    if (!r.pixels) r.release = Decoded::None;
    return r;
}

// Mode 1 makes mips for any texture, 2 only for those that asked for them, 0 for none.
bool MipsWanted(const GRTexture* t, int mode) { return mode == 1 || (mode == 2 && (t->flags & kTexWantsMips)); }

// Levels down to 1 x 1, cut at the texture's mip limit (0: none).
int LevelCount(int w, int h, int mipLimit) {
    int levels = 1;
    for (int m = std::max(w, h); m > 1; m /= 2) ++levels;
    if (mipLimit >= 1) levels = std::min(levels, mipLimit + 1);
    return levels;
}

void Check(GpuResult r, const char* call, int line) { GR_D3D_CheckResult(r, call, __FILE__, line); }

// The mip chain below level 0 of RGBA8 pixels.
void UploadMips(GpuDevice* device, GRTextureD3D* o, const uint8_t* pixels, int w, int h) {
    // Two scratch levels, each at most the first halved, taken in turn as source and destination.
    const int hw = std::max(w / 2, 1), hh = std::max(h / 2, 1);
    auto* a = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(size_t(hw) * hh * 4));
    auto* b = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(size_t(hw) * hh * 4));
    const uint8_t* src = pixels;
    uint8_t* dst = a;
    for (int level = 1; level < o->desc.mipLevels; ++level) {
        GR_D3D_HalveLevel(src, w, h, dst);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        device->UpdateTextureRegion(o->texture, level, nullptr, dst, uint32_t(w) * 4);
        if (w == 1 && h == 1) break;
        src = dst;
        dst = dst == a ? b : a;
    }
    VH_FREE(a);
    VH_FREE(b);
    o->flags |= kD3DHasMips;
}
}  // namespace

GRTexture::GRTexture(int w, int h, int limit) : width(w), height(h), mipLimit(limit) {
    GRTexture*& head = DeviceTextures().list;
    next = head;
    if (head) head->prev = this;
    head = this;
}

GRTexture::~GRTexture() {
    if (source) TexturePredecode_Forget(this);
    GR_D3D_ReleaseTextureObjects(this);
    if (!Borrowed(source)) VH_FREE(const_cast<uint8_t*>(source));
    VH_FREE(cpu);
    if (prev) prev->next = next;
    else if (DeviceTextures().list == this)
        DeviceTextures().list = next;
    if (next) next->prev = prev;
}

GRTexture* GR_D3D_TextureListHead() { return DeviceTextures().list; }

void GR_D3D_SetBorrowedImageTest(bool (*contains)(const void* p)) { DeviceTextures().borrowedTest = contains; }

void GR_D3D_SetBorrowedImageBlock(const void* data, size_t size) {
    TextureDeviceState& s = DeviceTextures();
    s.borrowedBegin = static_cast<const uint8_t*>(data);
    s.borrowedEnd = s.borrowedBegin ? s.borrowedBegin + size : nullptr;
}

// An empty size makes a texture of no pixels rather than none, so callers need not test for null.
// Targets and depth textures never have mips; other textures are cut to the device's largest size.
GRTexture* GR_D3D_CreateTexture(int width, int height, int mipLimit, uint32_t flags, uint32_t kind) {
    if (width <= 0 || height <= 0) {
        auto* t = new GRTexture(0, 0, 0);
        t->format = kind;
        return t;
    }
    const bool target = flags & kCreateRenderTarget, depth = flags & kCreateDepth;
    if (target || depth) {
        mipLimit = 0;
    } else {
        width = std::min(width, GR_D3D_MaxTextureSize());
        height = std::min(height, GR_D3D_MaxTextureSize());
    }
    auto* t = new GRTexture(width, height, mipLimit);
    t->format = kind;
    if (!target) {
        if (depth) t->flags |= kTexDepth;
        else t->cpu = static_cast<uint8_t*>(VH_ALLOC(size_t(width) * height * GR_Texture_BytesPerPixel(kind)));
    }
    if (flags & kCreateWantsMips) t->flags |= kTexWantsMips;
    if (flags & kCreatePersistent) t->flags |= kTexPersistent;
    return t;
}

GRTexture* GR_D3D_CreateTextureFromPixels(const void* pixels, uint32_t length, int width, int height, int* outWidth,
                                          int* outHeight, uint32_t kind) {
    GRTexture* t = GR_D3D_CreateTexture(width, height, 0, 0, kind);
    Graphics_CopySurface(t, width, height, pixels, length, kind);
    if (outWidth) *outWidth = t->width;
    if (outHeight) *outHeight = t->height;
    return t;
}

// Only the size is read now: the image is decoded when the texture is first bound or read.
GRTexture* GR_D3D_CreateTextureFromImage(const void* data, uint32_t length, int* outWidth, int* outHeight,
                                         int* outKind, bool mayScale) {
    const auto* d = static_cast<const uint8_t*>(data);
    if (!d) return nullptr;
    int w = 1, h = 1, kind = 6;
    GRTexture* t = nullptr;
    if (Magic(d, length, "RAW ")) {
        uint32_t rawKind = 0;
        if (length < kRawImageHeaderSize) return nullptr;
        std::memcpy(&w, d + 4, 4);
        std::memcpy(&h, d + 8, 4);
        std::memcpy(&rawKind, d + 12, 4);
        kind = rawKind == 1 ? 11 : 6;
        t = new GRTexture(w, h, 0);
    } else if ((length >= 4 && d[0] == 0x89 && std::memcmp(d + 1, "PNG", 3) == 0) || Magic(d, length, "GIF8") ||
               IsJpeg(d, length) || Magic(d, length, "fioq") || Magic(d, length, "2zoq")) {
        t = new GRTexture(1, 1, 0);
        if (!mayScale) t->flags |= kTexKeepFullSize;
        bool ok = false;
        if (d[0] == 0x89) ok = ReadPNG_GetSize(d, length, &w, &h);
        else if (d[0] == 'G') ok = ReadGIF_GetSize(d, length, &w, &h);
        else if (d[0] == 0xFF) ok = ReadJPEG_GetSize(d, length, &w, &h);
        else ok = length >= 8 && QIOF_GetSize(d, &w, &h);
        if (!ok) {
            Console_PrintfDebug("an error occured");
            w = h = 1;
        }
    } else if (Magic(d, length, "DDS ")) {
        t = new GRTexture(1, 1, 0);
        if (!DDS_GetInfo(d, length, &w, &h, &kind)) {
            w = h = 1;
            kind = 6;
        }
    } else {
        return nullptr;
    }
    t->width = w;
    t->height = h;
    t->format = uint32_t(kind);
    t->source = d;
    t->sourceLength = length;
    if (outWidth) *outWidth = w;
    if (outHeight) *outHeight = h;
    if (outKind) *outKind = kind;
    return t;
}

// Pixels smaller than the texture have their last column and row repeated into the rest, so
// filtering at the edge samples the image and not stale memory.
bool Graphics_CopySurface(GRTexture* t, int w, int h, const void* pixels, uint32_t length, uint32_t kind) {
    const int W = t->width, H = t->height;
    if (W == 0 || H == 0 || w == 0 || h == 0) return true;
    if (kind != t->format) {
        Console_PrintfDebug("Graphics::CopySurface - source buffer does not match format of destination texture\n");
        return false;
    }
    const size_t b = size_t(GR_Texture_BytesPerPixel(kind));
    const int n = std::min(h, H);
    if (w < 0 || h < 0 || !pixels || uint64_t(length) < uint64_t(b) * w * n) {
        Console_PrintfDebug("Graphics::CopySurface - source buffer does not have enough data for specified width/height\n");
        return false;
    }
    if (!t->cpu) return false;
    const auto* src = static_cast<const uint8_t*>(pixels);
    const size_t copy = b * std::min(w, W), srcPitch = b * w, dstPitch = b * W;
    for (int y = 0; y < n; ++y) std::memcpy(t->cpu + dstPitch * y, src + srcPitch * y, copy);
    if (w < W)
        for (int y = 0; y < n; ++y) std::memcpy(t->cpu + dstPitch * y + b * w, src + srcPitch * y + b * (w - 1), b);
    if (h < H) std::memcpy(t->cpu + dstPitch * h, src + srcPitch * (h - 1), copy);
    if (w < W && h < H) std::memcpy(t->cpu + dstPitch * h + b * w, src + srcPitch * (h - 1) + b * (w - 1), b);
    GpuDevice* device = GR_D3D_Device();
    if (t->d3d && t->d3d->texture && device) device->UpdateTextureRegion(t->d3d->texture, 0, nullptr, t->cpu, uint32_t(dstPitch));
    return true;
}

// A box filter; a level one pixel high or wide averages pairs along its length.
void GR_D3D_HalveLevel(const uint8_t* src, int w, int h, uint8_t* dst) {
    const int dw = std::max(w / 2, 1), dh = std::max(h / 2, 1);
    if (w == 1 || h == 1) {
        const int n = dw * dh, count = w * h;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) {
                const int a = src[size_t(2 * i) * 4 + c];
                const int b = 2 * i + 1 < count ? src[size_t(2 * i + 1) * 4 + c] : a;
                dst[size_t(i) * 4 + c] = uint8_t((a + b) / 2);
            }
        return;
    }
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int sx, int sy) { return int(src[(size_t(sy) * w + sx) * 4 + c]); };
                dst[(size_t(y) * dw + x) * 4 + c] =
                    uint8_t((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4);
            }
}

// The device objects from whatever the texture holds: pixels handed in, its encoded image (decoded
// now, or made on a worker already), or its CPU copy. A size past the image limit is said in a
// message box and nothing is made, as is an empty one.
void SetupD3DTexture(GRTexture* t, int mode, const uint8_t* pixels, int width, int height) {
    GpuDevice* device = GR_D3D_Device();
    if (!t || !device) return;
    Decoded img;
    uint32_t kind = t->format;
    if (t->source) {
        if (pixels) {
            img.pixels = const_cast<uint8_t*>(pixels);
            img.width = width;
            img.height = height;
            img.release = Decoded::Borrowed;
        } else {
            img = DecodeSource(device, t, !MipsWanted(t, mode) && !t->IsRenderTarget());
            if (img.pixels) kind = img.kind;
        }
    } else if (t->cpu) {
        img.pixels = t->cpu;
        img.width = t->width;
        img.height = t->height;
        img.release = Decoded::Borrowed;
    }
    const bool target = t->IsRenderTarget(), depth = t->flags & kTexDepth;
    const bool made = img.ready != nullptr;
    int w = img.pixels || made ? img.width : t->width, h = img.pixels || made ? img.height : t->height;
    if (w > kImageMaxDimension || h > kImageMaxDimension) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the "
                      "maximum allowable dimension (%d)\n",
                      t->width, t->height, kImageMaxDimension);
        Win32_MessageBox(text);
        img.Release();
        return;
    }
    if (w <= 0 || h <= 0) {
        img.Release();
        return;
    }
    auto* o = new GRTextureD3D;
    o->desc.width = w;
    o->desc.height = h;
    o->desc.format = GR_Texture_GpuFormat(kind);
    o->desc.bind = GPU_BIND_SHADER_RESOURCE;
    // Mips are made by halving RGBA8 pixels here, so only RGBA8 textures that are not targets get them.
    if (kind == 6 && !target) o->flags |= kD3DMipsAllowed;
    const bool mips = (o->flags & kD3DMipsAllowed) && MipsWanted(t, mode);
    o->desc.mipLevels = mips ? LevelCount(w, h, t->mipLimit) : 1;
    if (target) o->desc.bind |= GPU_BIND_RENDER_TARGET;
    const int bpp = GR_Texture_BytesPerPixel(kind);
    if (Gpu_FormatBytes(o->desc.format) == 0) {
        // Block-compressed and format-less kinds: this device cannot make them.
        Console_PrintfDebug("Texture format %u is not supported by this device\n", kind);
    } else if (depth) {
        o->desc.format = GpuFormat::D24S8;
        o->desc.bind = GPU_BIND_DEPTH_STENCIL | GPU_BIND_SHADER_RESOURCE;
        Check(device->CreateTexture2D(o->desc, nullptr, 0, &o->texture), "GR_D3D_Device->CreateTexture2D", __LINE__);
        if (o->texture) {
            Check(device->CreateView(GpuViewKind::DepthStencil, o->texture, &o->dsv),
                  "GR_D3D_Device->CreateDepthStencilView", __LINE__);
            Check(device->CreateView(GpuViewKind::ShaderResource, o->texture, &o->srv),
                  "GR_D3D_Device->CreateShaderResourceView", __LINE__);
        }
    } else {
        // Made with its pixels: the device never fills storage that the upload would overwrite.
        if (made) {
            o->texture = std::exchange(img.ready, nullptr);
        } else {
            if (img.pixels) GpuHeap_Ready(size_t(bpp) * size_t(w) * size_t(h));
            Check(device->CreateTexture2D(o->desc, img.pixels, img.pixels ? uint32_t(bpp) * uint32_t(w) : 0,
                                          &o->texture),
                  "GR_D3D_Device->CreateTexture2D", __LINE__);
        }
        if (o->texture && img.pixels && o->desc.mipLevels >= 2) UploadMips(device, o, img.pixels, w, h);
        if (o->texture) {
            Check(device->CreateView(GpuViewKind::ShaderResource, o->texture, &o->srv),
                  "GR_D3D_Device->CreateShaderResourceView", __LINE__);
            if (target)
                Check(device->CreateView(GpuViewKind::RenderTarget, o->texture, &o->rtv),
                      "GR_D3D_Device->CreateRenderTargetView", __LINE__);
        }
    }
    t->d3d = o;
    // Pixels decoded here, a block of megabytes, would stay resident in the heap once freed.
    const bool decodedHere = (img.release == Decoded::Png || img.release == Decoded::Image) &&
                             size_t(w) * size_t(h) * size_t(bpp) >= (size_t(1) << 20);
    img.Release();
    if (decodedHere) GpuHeap_GiveBackFree();
    if (!(t->flags & kTexObjectsMade)) {
        t->flags |= kTexObjectsMade;
        GR_D3D_LogTextureUnpacked(t);
        GR_Texture_RefreshGroupStatus(t->textureId);
    }
}

// A texture whose mips no longer match the mode (0 none, 1 all, 2 those that want them) is made
// again; mode -1 leaves made objects as they are.
bool GR_D3D_PrepareTexture(GRTexture* t, bool resolve, int mode, const uint8_t* pixels, int width, int height) {
    if (!t) return false;
    if (t->d3d && mode != -1) {
        const bool has = t->d3d->flags & kD3DHasMips, allowed = t->d3d->flags & kD3DMipsAllowed;
        const bool wants = t->flags & kTexWantsMips;
        const bool rebuild = (mode == 1 && !has && allowed) || (mode == 0 && has) ||
                             (mode == 2 && ((has && !wants) || (!has && wants)));
        if (rebuild) {
            GR_D3D_ReleaseTextureObjects(t);
            SetupD3DTexture(t, mode, pixels, width, height);
        }
    } else if (!t->d3d) {
        SetupD3DTexture(t, mode, pixels, width, height);
    }
    // Multisampled targets are never made on this device, so nothing waits for a resolve.
    (void)resolve;
    return t->d3d && t->d3d->texture;
}

// The mode is stage 0's mip switch, as drawing has set it.
void GR_D3D_SyncTextureMips(GRTexture* t) {
    GR_D3D_PrepareTexture(t, true, int(GR_RenderStates().GetSamplerState(0, SS::mipenable)));
}

void GR_D3D_SyncTextureMipsFromPixels(GRTexture* t, const uint8_t* pixels, int width, int height) {
    GR_D3D_PrepareTexture(t, true, int(GR_RenderStates().GetSamplerState(0, SS::mipenable)), pixels, width, height);
}

void GR_D3D_ReleaseTextureObjects(GRTexture* t) {
    if (!t || !t->d3d) return;
    if (t->flags & kTexObjectsMade) {
        t->flags &= ~kTexObjectsMade;
        GR_D3D_LogTextureFlushed(t);
        GR_Texture_RefreshGroupStatus(t->textureId);
    }
    GRTextureD3D* o = t->d3d;
    Gpu_SafeRelease(o->rtv);
    Gpu_SafeRelease(o->srv);
    Gpu_SafeRelease(o->texture);
    Gpu_SafeRelease(o->dsv);
    Gpu_SafeRelease(o->msTexture);
    delete o;
    t->d3d = nullptr;
}

GpuTexture* GR_D3D_MakePngTextureInBands(GpuDevice* device, const uint8_t* bytes, size_t length, int* width,
                                         int* height) {
    PNGRowReader rows(bytes, length);
    if (!device || !rows.Streams()) return nullptr;
    GpuTextureDesc desc;
    desc.width = rows.Width();
    desc.height = rows.Height();
    GpuHeap_ReadyTexture(desc.width, desc.height, 4);
    const GpuBandFill fill = [&](uint8_t* band, int, int count) { return rows.Read(band, count); };
    GpuTexture* made = nullptr;
    if (Gpu_Failed(device->CreateTexture2DInBands(desc, fill, &made)) || !made) return nullptr;
    *width = desc.width;
    *height = desc.height;
    return made;
}
