#include "runner/draw/circle_table.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
int g_precision = 24;
float g_cos[65], g_sin[65];

void Fill() {
    for (int k = 0; k <= g_precision; ++k) {
        const float angle = float(2 * k) * kPi / float(g_precision);
        g_cos[k] = std::cos(angle);
        g_sin[k] = std::sin(angle);
    }
}

[[maybe_unused]] const bool g_filled = (Fill(), true);
}  // namespace

void GR_Draw_SetCirclePrecision(int n) {
    if (n < 4) n = 4;
    g_precision = n > 64 ? 64 : n / 4 * 4;
    Fill();
}

int GR_Draw_GetCirclePrecision() { return g_precision; }
void GR_Draw_InitCircleTable() { GR_Draw_SetCirclePrecision(24); }
CircleTable GR_Draw_GetCircleTable() { return {g_precision, g_cos, g_sin}; }
