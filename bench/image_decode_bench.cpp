// Decode throughput of the engine's own formats and the halving filter on a 512 x 512 image.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/gfx/image/image_halve.h"
#include "runner/gfx/image/qiof.h"

namespace {

constexpr int kSide = 512;

std::vector<uint8_t> QiofImage() {
    std::vector<uint8_t> b = {'f', 'i', 'o', 'q', kSide & 0xFF, kSide >> 8, kSide & 0xFF, kSide >> 8, 0, 0, 0, 0};
    // A mix of small deltas, full colours and runs, like a sprite sheet.
    for (int i = 0; b.size() < size_t(kSide) * kSide; ++i) {
        switch (i % 4) {
            case 0: b.push_back(0x9E); break;
            case 1: b.insert(b.end(), {0xFF, uint8_t(i), uint8_t(i >> 3), uint8_t(i >> 5), 255}); break;
            case 2: b.insert(b.end(), {0xDF, 0x78}); break;
            default: b.push_back(0x45); break;
        }
    }
    return b;
}

}  // namespace

static void BM_QiofRead(benchmark::State& state) {
    auto data = QiofImage();
    for (auto _ : state) {
        int w = 0, h = 0;
        uint8_t* px = QIOF_Read(data.data(), data.size(), &w, &h);
        benchmark::DoNotOptimize(px);
        Image_Free(px);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_QiofRead);

static void BM_HalveBox(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(kSide) * kSide * 4, 77), dst(src.size() / 4);
    for (auto _ : state) {
        Image_HalveBox(kSide / 2, kSide / 2, dst.data(), kSide, kSide, src.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_HalveBox);
