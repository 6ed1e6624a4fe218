// Writes the runner's built-in particle image block: 17 images, each a {size, offset} pair after the
// count. Images 1..14 are the shapes 0..13 as white 64 x 64 "RAW " images with alpha masks; image 0 is
// plain white; image 15 is a 256 x 128 bitmap of characters 32..127 (16 to a row in 16 x 16 cells)
// from the face the default font uses; image 16 a small PNG. Usage:
// particle_shapes_gen <face file> <output .cpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/gamedata/font_raster.h"

namespace {
constexpr int kShapeSize = 64;
constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// A small deterministic noise in 0..1 for the ragged shapes.
float Noise(int x, int y, int salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Alpha 0..1 of a shape at the pixel (px, py) of the 64 x 64 square.
float Mask(int shape, int px, int py) {
    const float x = float(px) + 0.5f - 32, y = float(py) + 0.5f - 32;
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    switch (shape) {
        case 0:  // pixel: one opaque pixel with faint neighbours
            if (px == 32 && py == 32) return 1;
            return std::abs(px - 32) <= 1 && std::abs(py - 32) <= 1 ? 0.25f : 0;
        case 1: return Clamp01(28.5f - r);                                           // disk
        case 2: return px >= 3 && px <= 60 && py >= 3 && py <= 60 ? 1 : 0;          // square
        case 3: return py >= 27 && py <= 37 ? Clamp01((6 - std::fabs(float(py) - 32)) / 3) : 0;  // line
        case 4: {  // star: the radius swings between an inner and an outer one five times
            const float k = std::fabs(std::fmod(a * 5 / (2 * kPi) + 100.25f, 1.0f) - 0.5f) * 2;
            return Clamp01((12 + 16 * k - r) / 4) * (222.0f / 255);
        }
        case 5: return Clamp01(1 - std::fabs(r - 26) / 2) * (206.0f / 255);  // circle
        case 6: return Clamp01(1 - std::fabs(r - 20) / 9) * (239.0f / 255);  // ring
        case 7: return Clamp01(1 - r / 30) * (239.0f / 255);                 // sphere
        case 8: return Clamp01(std::exp(-r * r / 60) + 0.5f * Clamp01(1 - r / 32));  // flare
        case 9: {  // spark: core, four short rays, scattered specks
            float v = std::max(std::exp(-r * r / 12), std::pow(std::fabs(std::cos(a * 2)), 40.0f) * Clamp01(1 - r / 20));
            if (r < 26 && Noise(px, py, 9) > 0.985f) v = std::max(v, 0.8f);
            return Clamp01(v);
        }
        case 10: {  // explosion: a ragged edge
            const float edge = 22 + 8 * Noise(int((a + kPi) * 6), 0, 10);
            return Clamp01((edge - r) / 6) * (0.75f + 0.25f * Noise(px, py, 11));
        }
        case 11: return Clamp01(1 - r / 30) * (0.6f + 0.4f * Noise(px / 4, py / 4, 12)) * (92.0f / 255);   // cloud
        case 12: return Clamp01(1 - r / 28) * (0.8f + 0.2f * Noise(px / 3, py / 3, 13)) * (206.0f / 255);  // smoke
        case 13: {  // snow: six arms and a core
            const float arm = std::fabs(std::fmod(a * 6 / (2 * kPi) + 100.5f, 1.0f) - 0.5f) * r;
            return r < 5 || (r < 28 && arm < 1.6f) ? 1 : 0;
        }
        default: return 1;
    }
}

std::vector<uint8_t> Raw(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> image(16 + rgba.size());
    std::memcpy(image.data(), "RAW ", 4);
    const uint32_t header[3] = {uint32_t(width), uint32_t(height), 0};
    std::memcpy(image.data() + 4, header, 12);
    std::memcpy(image.data() + 16, rgba.data(), rgba.size());
    return image;
}

std::vector<uint8_t> Shape(int shape) {
    std::vector<uint8_t> rgba(size_t(kShapeSize) * kShapeSize * 4, 255);
    for (int py = 0; py < kShapeSize; ++py)
        for (int px = 0; px < kShapeSize; ++px)
            rgba[(size_t(py) * kShapeSize + size_t(px)) * 4 + 3] =
                shape < 0 ? 255 : uint8_t(std::lround(Clamp01(Mask(shape, px, py)) * 255));
    return Raw(kShapeSize, kShapeSize, rgba);
}

std::vector<uint8_t> FontBitmap(const std::vector<uint8_t>& face, const char* name) {
    constexpr int kWidth = 256, kHeight = 128, kCell = 16;
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c <= 127; ++c) codes.push_back(c);
    const RasterFont font = Font_Rasterise({FaceSource{face, name}}, 10, codes, 2, 0, true);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const GlyphWrite& g : font.glyphs) {
        const int cell = int(g.ch) - 32;
        const int cx = (cell % 16) * kCell, cy = (cell / 16) * kCell;
        for (int y = 0; y < std::min<int>(g.h, kCell); ++y)
            for (int x = 0; x < std::min<int>(g.w, kCell); ++x)
                rgba[(size_t(cy + y) * kWidth + size_t(cx + x)) * 4 + 3] =
                    font.rgba[(size_t(g.y + y) * size_t(font.width) + size_t(g.x + x)) * 4 + 3];
    }
    return Raw(kWidth, kHeight, rgba);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: particle_shapes_gen <face file> <output .cpp>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const std::vector<uint8_t> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::vector<uint8_t>> images;
        images.push_back(Shape(-1));
        for (int s = 0; s < 14; ++s) images.push_back(Shape(s));
        images.push_back(FontBitmap(face, argv[1]));
        images.push_back(Font_EncodePng(std::vector<uint8_t>(16 * 16 * 4, 255), 16, 16));

        std::vector<uint8_t> block(4 + images.size() * 8);
        const uint32_t count = uint32_t(images.size());
        std::memcpy(block.data(), &count, 4);
        for (size_t i = 0; i < images.size(); ++i) {
            const size_t at = block.size();
            const uint32_t entry[2] = {uint32_t(images[i].size()), uint32_t(at)};
            std::memcpy(block.data() + 4 + i * 8, entry, 8);
            block.resize(at + images[i].size());
            std::memcpy(block.data() + at, images[i].data(), images[i].size());
        }
        std::ostringstream out;
        out << "// Generated by particle_shapes_gen; do not edit.\n#include <cstddef>\n#include <cstdint>\n\n"
            << "alignas(4) extern const uint8_t kParticleShapeImageBlock[] = {";
        for (size_t i = 0; i < block.size(); ++i) out << (i % 24 ? " " : "\n    ") << unsigned(block[i]) << ",";
        out << "\n};\nextern const size_t kParticleShapeImageBlockSize = sizeof kParticleShapeImageBlock;\n";
        const std::string text = out.str();
        std::ifstream old(argv[2], std::ios::binary);
        const std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (previous != text) std::ofstream(argv[2], std::ios::binary) << text;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "particle_shapes_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
