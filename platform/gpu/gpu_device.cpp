/*
 * Creates the back end that a device request asks for and supplies two parts that need no
 * particular back end: the bytes per pixel of a format and the whole-image form of making a
 * texture in bands. Gpu_CreateDevice uses PickLevel to match the request's level list against what
 * the device supports. It nulls the caller's pointer before trying, and sets it only once a level
 * has been agreed.
 */
#include "platform/gpu/gpu_device.h"

#include "platform/gpu/gpu_gl_device.h"
#include "platform/gpu/gpu_null_device.h"

#include <atomic>
#include <vector>

namespace {
std::atomic<bool> g_hardwareDisabled{false};

// Highest level this device offers: the first requested level not above it.
bool PickLevel(GpuFeatureLevel supported, const GpuCreateParams& p, GpuFeatureLevel* reached) {
    // List order decides, not the highest match: a lower level listed first wins. An empty list
    // gives false.
    for (int i = 0; i < p.levelCount; ++i) {
        if (static_cast<uint32_t>(p.levels[i]) <= static_cast<uint32_t>(supported)) {
            *reached = p.levels[i];
            return true;
        }
    }
    return false;
}
}  // namespace

int Gpu_FormatBytes(GpuFormat format) {
    switch (format) {
        case GpuFormat::RGBA8:
        case GpuFormat::BGRA8:
        case GpuFormat::D24S8:
        case GpuFormat::R32F: return 4;
        case GpuFormat::R16F:
        case GpuFormat::RG8:
        case GpuFormat::BGRA4: return 2;
        case GpuFormat::R8: return 1;
        case GpuFormat::RGBA16F: return 8;
        case GpuFormat::RGBA32F: return 16;
        // A size of 0 marks a format not listed above, which CreateTexture2DInBands refuses.
        default: return 0;
    }
}

void Gpu_SetHardwareDisabled(bool disabled) { g_hardwareDisabled = disabled; }

GpuResult Gpu_CreateDevice(const GpuCreateParams& p, GpuDevice** out, GpuFeatureLevel* reached) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    GpuFeatureLevel level = GpuFeatureLevel::L11_0;
    if (p.driver == GpuDriver::Software) {
        if (!PickLevel(GpuFeatureLevel::L11_1, p, &level)) return GPU_E_INVALIDARG;
        *out = new GpuNullDevice(level);
    } else {
        if (g_hardwareDisabled) return GPU_E_FAIL;
        GlDevice* device = nullptr;
        GpuResult r = GlDevice::Create(p.window, &device);
        if (Gpu_Failed(r)) return r;
        if (!PickLevel(device->FeatureLevel(), p, &level)) {
            // The caller never receives this device, so its creation reference is dropped here.
            device->Release();
            return GPU_E_INVALIDARG;
        }
        *out = device;
    }
    if (reached) *reached = level;
    return GPU_OK;
}

GpuResult GpuDevice::CreateTexture2DInBands(const GpuTextureDesc& d, const GpuBandFill& fill, GpuTexture** out) {
    const size_t pitch = size_t(d.width > 0 ? d.width : 0) * size_t(Gpu_FormatBytes(d.format));
    if (!out || pitch == 0 || d.height <= 0) return GPU_E_INVALIDARG;
    *out = nullptr;
    // A 256 by 64 RGBA8 texture has a pitch of 1024 and takes 65536 bytes, filled as one band
    // covering all 64 rows.
    std::vector<uint8_t> pixels(pitch * size_t(d.height));
    if (!fill(pixels.data(), 0, d.height)) return GPU_E_FAIL;
    return CreateTexture2D(d, pixels.data(), uint32_t(pitch), out);
}
