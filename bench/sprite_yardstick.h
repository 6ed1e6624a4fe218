#pragma once
// What spritemark and glfloor share so their figures compare: a 1024x576 window (it fits the
// offscreen driver's 1024x768 screen, so the runner keeps the size it asks for), one 32x32 white
// disc with soft alpha edges, N sprites at seeded random positions bouncing with fixed per-frame
// steps, 60 warm-up frames and 300 timed ones (or a given count after a fifth as many warm-up
// frames, for large N on a slow renderer), and one output line
// "N=<n> frames=<f> mean_ms=<x> median_ms=<y> p95_ms=<z>".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace yardstick {

constexpr int kWidth = 1024, kHeight = 576, kSize = 32, kWarmUp = 60, kFrames = 300;

struct Options {
    int n = 0;
    bool linear = false;  // texture filtering; nearest unless "linear" is given
    int warmUp = kWarmUp, frames = kFrames;
};

// "<program> N [nearest|linear] [FRAMES]"; false after printing the usage.
inline bool ParseOptions(int argc, char** argv, Options* out) {
    out->n = argc > 1 ? std::atoi(argv[1]) : 0;
    const char* filter = argc > 2 ? argv[2] : "nearest";
    const bool known = std::strcmp(filter, "nearest") == 0 || std::strcmp(filter, "linear") == 0;
    const int frames = argc > 3 ? std::atoi(argv[3]) : kFrames;
    if (out->n <= 0 || !known || frames < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s N [nearest|linear] [FRAMES]   (N sprites, N >= 1; FRAMES >= 2)\n", argv[0]);
        return false;
    }
    out->linear = std::strcmp(filter, "linear") == 0;
    if (argc > 3) out->frames = frames, out->warmUp = std::max(1, frames / 5);
    return true;
}

// RGBA8 bytes in memory order: white, alpha falling off over the outer few pixels.
inline std::vector<uint32_t> SoftDisc() {
    std::vector<uint32_t> px(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x + 0.5f - kSize / 2, y + 0.5f - kSize / 2);
            const float a = std::clamp((kSize / 2 - d) / 4.0f, 0.0f, 1.0f);
            px[size_t(y) * kSize + x] = (uint32_t(a * 255.0f + 0.5f) << 24) | 0xFFFFFF;
        }
    }
    return px;
}

struct Sprite {
    float x, y, dx, dy;
};

inline std::vector<Sprite> Sprites(int n) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> px(0, kWidth - kSize), py(0, kHeight - kSize), step(-4, 4);
    std::vector<Sprite> sprites(static_cast<size_t>(n));
    for (Sprite& s : sprites) s = {px(rng), py(rng), step(rng), step(rng)};
    return sprites;
}

inline void Move(Sprite& s) {
    s.x += s.dx;
    s.y += s.dy;
    if (s.x < 0 || s.x > kWidth - kSize) s.dx = -s.dx, s.x = std::clamp(s.x, 0.0f, float(kWidth - kSize));
    if (s.y < 0 || s.y > kHeight - kSize) s.dy = -s.dy, s.y = std::clamp(s.y, 0.0f, float(kHeight - kSize));
}

// The line for the timed frames (in milliseconds).
inline void Report(int n, const std::vector<double>& times) {
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double t : times) mean += t;
    mean /= double(times.size());
    const size_t count = sorted.size();
    const double median = (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
    const double p95 = sorted[size_t(std::ceil(0.95 * double(count))) - 1];
    std::printf("N=%d frames=%zu mean_ms=%.3f median_ms=%.3f p95_ms=%.3f\n", n, count, mean, median, p95);
}

}  // namespace yardstick
