// Gradient colours of vector fills and the textures made from them at load.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/assets/vector_data.h"
#include "runner/gfx/texture_table.h"

// Between the two stops around the position, blended per channel in 1/256 steps; before the first
// stop and after the last their colours hold.
uint32_t Vector_GradientColourAt(const VectorFill* g, int32_t position) {
    if (!g || g->records.empty()) return 0;
    const std::vector<VectorGradientRecord>& r = g->records;
    position = std::clamp(position, 0, 255);
    if (position < r[0].ratio) return r[0].colour;
    size_t i = 1;
    while (i < r.size() && r[i].ratio < position) ++i;
    if (i >= r.size()) return r.back().colour;
    const VectorGradientRecord& p = r[i - 1];
    const VectorGradientRecord& q = r[i];
    // Ratios are 0..255 in a sound file; a damaged one must not overflow the weights.
    const int64_t span = int64_t(q.ratio) - p.ratio;
    const int64_t w = span == 0 ? 0 : std::clamp<int64_t>((int64_t(position) - p.ratio) * 256 / span, 0, 256);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t pc = (p.colour >> shift) & 0xFF, qc = (q.colour >> shift) & 0xFF;
        out |= uint32_t((qc * w) / 256 + (pc * (256 - w)) / 256) << shift;
    }
    return out;
}

// A linear gradient runs along a 256 x 1 texture; a radial one from the centre of a 64 x 64 one
// to radius 31 (beyond it the last stop's colour).
void Vector_MakeGradientTexture(VectorFill& g) {
    std::vector<uint32_t> pixels;
    if (g.gradientKind == 0) {
        pixels.resize(256);
        for (int i = 0; i < 256; ++i) pixels[size_t(i)] = Vector_GradientColourAt(&g, i);
        g.textureId = GR_Texture_CreateFromPixels(256, 1, pixels.data(), 256 * 4, 6);
    } else if (g.gradientKind == 1) {
        pixels.resize(64 * 64);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) {
                const float d = std::sqrt(float((c - 31) * (c - 31) + (r - 31) * (r - 31)));
                pixels[size_t(r * 64 + c)] = Vector_GradientColourAt(&g, int32_t(d / 31.0f * 255.0f));
            }
        g.textureId = GR_Texture_CreateFromPixels(64, 64, pixels.data(), 64 * 64 * 4, 6);
    } else {
        return;
    }
    if (g.textureId >= 0)
        if (TexturePage* e = GR_Texture_Fetch(g.textureId, {})) g.texture = e->texture;
}
