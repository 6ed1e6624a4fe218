#include "runner/draw/circle_table.h"

#include <cmath>

#include "runner/draw/draw_area_state.h"

namespace {
constexpr float kPi = 3.1415927f;

// precision + 1 steps from angle 0 round to 2 pi, so a loop over the rim closes on its first point.
void Fill() {
    CircleTableState& c = DrawArea_State().circle;
    for (int k = 0; k <= c.precision; ++k) {
        const float angle = float(2 * k) * kPi / float(c.precision);
        c.cos[k] = std::cos(angle);
        c.sin[k] = std::sin(angle);
    }
}

// Filled before any shape can be drawn, ahead of the registration that sets the precision again.
[[maybe_unused]] const bool g_filled = (Fill(), true);
}  // namespace

void GR_Draw_SetCirclePrecision(int n) {
    if (n < 4) n = 4;
    DrawArea_State().circle.precision = n > 64 ? 64 : n / 4 * 4;
    Fill();
}

int GR_Draw_GetCirclePrecision() { return DrawArea_State().circle.precision; }
void GR_Draw_InitCircleTable() { GR_Draw_SetCirclePrecision(24); }
CircleTable GR_Draw_GetCircleTable() {
    const CircleTableState& c = DrawArea_State().circle;
    return {c.precision, c.cos, c.sin};
}
