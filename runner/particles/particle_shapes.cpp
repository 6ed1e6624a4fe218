#include "runner/particles/particle_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/gfx/texture_table.h"

namespace {
constexpr int kSize = 64;
constexpr int kImageCount = 16;
constexpr int kHeader = 16;
constexpr float kPiF = 3.14159265f;

const char* const kNames[kParticleShapeCount] = {
    "pt_shape_pixel",  "pt_shape_disk",   "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring",   "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// A small deterministic noise in 0..1 for the ragged shapes.
float Noise(int x, int y, int salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Alpha 0..1 of a shape at the pixel centre (x, y) of the 64 x 64 square.
float Mask(int shape, int px, int py) {
    const float x = float(px) + 0.5f - 32, y = float(py) + 0.5f - 32;
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    switch (shape) {
        case 0:  // a single opaque pixel with faint neighbours
            if (px == 32 && py == 32) return 1;
            return std::abs(px - 32) <= 1 && std::abs(py - 32) <= 1 ? 0.25f : 0;
        case 1: return Clamp01(28.5f - r);
        case 2: return px >= 3 && px <= 60 && py >= 3 && py <= 60 ? 1 : 0;
        case 3: return py >= 27 && py <= 37 ? Clamp01((6 - std::fabs(float(py) - 32)) / 3) : 0;
        case 4: {  // five points: the radius swings between an inner and an outer one
            const float k = std::fabs(std::fmod(a * 5 / (2 * kPiF) + 100.25f, 1.0f) - 0.5f) * 2;
            const float edge = 12 + 16 * k;
            return Clamp01((edge - r) / 4) * (222.0f / 255);
        }
        case 5: return Clamp01(1 - std::abs(r - 26) / 2) * (206.0f / 255);
        case 6: return Clamp01(1 - std::abs(r - 20) / 9) * (239.0f / 255);
        case 7: return Clamp01(1 - r / 30) * (239.0f / 255);
        case 8: return Clamp01(std::exp(-r * r / 60) + 0.5f * Clamp01(1 - r / 32));
        case 9: {
            float v = std::exp(-r * r / 12);
            const float ray = std::pow(std::fabs(std::cos(a * 2)), 40.0f) * Clamp01(1 - r / 20);
            v = std::max(v, ray);
            if (r < 26 && Noise(px, py, 9) > 0.985f) v = std::max(v, 0.8f);
            return Clamp01(v);
        }
        case 10: {
            const float edge = 22 + 8 * Noise(int((a + kPiF) * 6), 0, 10);
            return Clamp01((edge - r) / 6) * (0.75f + 0.25f * Noise(px, py, 11));
        }
        case 11: return Clamp01(1 - r / 30) * (0.6f + 0.4f * Noise(px / 4, py / 4, 12)) * (92.0f / 255);
        case 12: return Clamp01(1 - r / 28) * (0.8f + 0.2f * Noise(px / 3, py / 3, 13)) * (206.0f / 255);
        case 13: {  // six arms and a small core
            const float arm = std::fabs(std::fmod(a * 6 / (2 * kPiF) + 100.5f, 1.0f) - 0.5f) * r;
            return (r < 5 || (r < 28 && arm < 1.6f)) ? 1 : 0;
        }
        default: return 1;
    }
}

std::vector<uint8_t> BuildBlock() {
    const uint32_t imageSize = kHeader + kSize * kSize * 4;
    const uint32_t first = 4 + kImageCount * 8;
    std::vector<uint8_t> block(first + size_t(imageSize) * kImageCount);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&block[at], &v, 4); };
    put(0, kImageCount);
    for (int i = 0; i < kImageCount; ++i) {
        const uint32_t offset = first + uint32_t(i) * imageSize;
        put(4 + size_t(i) * 8, imageSize);
        put(8 + size_t(i) * 8, offset);
        std::memcpy(&block[offset], "RAW ", 4);
        put(offset + 4, kSize);
        put(offset + 8, kSize);
        put(offset + 12, 0);
        uint8_t* pixels = &block[offset + kHeader];
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) {
                const float alpha = i >= 1 && i <= kParticleShapeCount ? Mask(i - 1, px, py) : 1.0f;
                uint8_t* p = pixels + (size_t(py) * kSize + size_t(px)) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::lround(Clamp01(alpha) * 255));
            }
    }
    return block;
}

const std::vector<uint8_t>& Block() {
    static const std::vector<uint8_t> block = BuildBlock();
    return block;
}

int g_textures[kParticleShapeCount + 1];
bool g_texturesMade = false;
EmbeddedImage* g_embedded[kParticleShapeCount] = {};
}  // namespace

const uint8_t* ShapeImage_Block() { return Block().data(); }
size_t ShapeImage_BlockSize() { return Block().size(); }

bool ShapeImage_Contains(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return b >= Block().data() && b < Block().data() + Block().size();
}

const uint8_t* ShapeImage_Get(int32_t index, uint32_t* size) {
    if (index < 0 || index >= kImageCount) return nullptr;
    uint32_t s, offset;
    std::memcpy(&s, &Block()[4 + size_t(index) * 8], 4);
    std::memcpy(&offset, &Block()[8 + size_t(index) * 8], 4);
    if (size) *size = s;
    return &Block()[offset];
}

void ParticleSystem_CreateShapeTextures() {
    if (g_texturesMade) return;
    // The pixels are copied into the textures: no texture ever holds block memory.
    for (int shape = 0; shape < kParticleShapeCount; ++shape) {
        uint32_t size = 0;
        const uint8_t* image = ShapeImage_Get(shape + 1, &size);
        g_textures[shape] = GR_Texture_CreateFromPixels(kSize, kSize, image + kHeader, kSize * kSize * 4, 6);
    }
    const std::vector<uint8_t> white(kSize * kSize * 4, 0xFF);
    g_textures[kParticleShapeCount] = GR_Texture_CreateFromPixels(kSize, kSize, white.data(), int(white.size()), 6);
    g_texturesMade = true;
}

void ParticleSystem_FreeShapeTextures() {
    if (!g_texturesMade) return;
    for (int id : g_textures)
        if (id >= 0) GR_Texture_Free(id);
    g_texturesMade = false;
}

GRTexture* ParticleShape_Texture(int32_t shape) {
    if (shape < 0 || shape >= kParticleShapeCount) return nullptr;
    ParticleSystem_CreateShapeTextures();
    return GR_Texture_GetResident(g_textures[shape]);
}

void ParticleSystem_BindShapeImages() {
    for (int shape = 0; shape < kParticleShapeCount; ++shape) g_embedded[shape] = GR_Texture_FindEmbedded(kNames[shape], false);
}

EmbeddedImage* ParticleShape_Embedded(int32_t shape) {
    return shape >= 0 && shape < kParticleShapeCount ? g_embedded[shape] : nullptr;
}
