// The monkey: random pointer input of devices 0..2 for a number of steps, from the harness's own
// random state (seeded by the script's seed), so a run repeats exactly and the game's own random
// draws are not disturbed. It keeps out of the top 100 room units, where the clock, the pause
// button and the coin counter sit, so a monkey day is neither paused nor left early.
#include <algorithm>

#include "runner/shell/window_to_room.h"
#include "tests/game/harness/kitchen.h"

namespace kitchen {

namespace {
constexpr double kTopBand = 100;

// xorshift32: small, fast and the same on every machine.
uint32_t Next(uint32_t& state) {
    if (state == 0) state = 0x9E3779B9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
double Uniform(uint32_t& state) { return double(Next(state)) / 4294967296.0; }
}  // namespace

void Harness::Monkey(int count) {
    Boot();
    // The room area the window shows.
    int left, top, right, bottom;
    Window_ToRoom(0, 0, &left, &top);
    Window_ToRoom(m_width - 1, m_height - 1, &right, &bottom);
    const double y0 = std::max<double>(top, kTopBand);
    auto point = [&](double* x, double* y) {
        *x = left + Uniform(m_monkey) * (right - left);
        *y = y0 + Uniform(m_monkey) * std::max(0.0, bottom - y0);
    };
    for (int i = 0; i < count; ++i) {
        for (int device = 0; device < 3; ++device) {
            const double roll = Uniform(m_monkey);
            double x, y;
            if (!m_monkeyDown[device]) {
                // Mostly the first finger; the others now and then, as a second hand.
                if (roll < (device == 0 ? 0.12 : 0.02)) {
                    point(&x, &y);
                    Press(device, x, y);
                    m_monkeyDown[device] = true;
                }
            } else if (roll < 0.25) {
                Release(device);
                m_monkeyDown[device] = false;
            } else if (roll < 0.75) {
                point(&x, &y);  // a drag: carried items follow the pointer
                Move(device, x, y);
            }
        }
        Tick();
    }
    for (int device = 0; device < 3; ++device)
        if (m_monkeyDown[device]) Release(device), m_monkeyDown[device] = false;
    Tick();
}

}  // namespace kitchen
