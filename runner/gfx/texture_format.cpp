/*
 * Looks up the platform number, byte count and surface name of a format kind in one switch, which
 * the accessors below share. Kinds outside 1 to 16 take its default: number 0, one byte, no name.
 * The block-compressed test keeps its own list of kinds, so a new compressed kind has to be added
 * there too.
 */
#include "runner/gfx/texture_format.h"

namespace {
struct KindInfo {
    uint32_t dxgi;
    int bytes;
    const char* name;
};

KindInfo Info(uint32_t kind) {
    switch (kind) {
        case 1: case 2: return {71, 1, nullptr};
        case 3: case 4: return {74, 1, nullptr};
        case 5: return {77, 1, nullptr};
        case 6: return {28, 4, "surface_rgba8unorm"};
        case 7: return {0, 1, nullptr};
        case 8: return {44, 4, nullptr};
        case 9: return {54, 2, "surface_r16float"};
        case 10: return {41, 4, "surface_r32float"};
        case 11: return {115, 2, "surface_rgba4unorm"};
        case 12: return {61, 1, "surface_r8unorm"};
        case 13: return {49, 2, "surface_rg8unorm"};
        case 14: return {10, 8, "surface_rgba16float"};
        case 15: return {2, 16, "surface_rgba32float"};
        case 16: return {98, 1, nullptr};
        default: return {0, 1, nullptr};
    }
}
}  // namespace

uint32_t GR_D3D_FormatToDXGI(uint32_t kind) { return Info(kind).dxgi; }
int GR_Texture_BytesPerPixel(uint32_t kind) { return Info(kind).bytes; }
const char* GR_Texture_FormatName(uint32_t kind) { return Info(kind).name; }
bool GR_Texture_IsBlockCompressed(uint32_t kind) { return (kind >= 1 && kind <= 5) || kind == 16; }

GpuFormat GR_Texture_GpuFormat(uint32_t kind) {
    // Both depth kinds are answered before the table is read, since its numbers for them differ (0
    // and 44).
    if (kind == 7 || kind == 8) return GpuFormat::D24S8;
    return static_cast<GpuFormat>(Info(kind).dxgi);
}
