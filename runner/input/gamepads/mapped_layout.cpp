/*
 * Turns one raw reading into the standard layout plus leftovers and stores it in the pad. The 28
 * buttons and 4 axes are evaluated through the mapping, then the raw inputs that no binding uses
 * are appended, so they stay readable.
 */
#include "runner/input/gamepads/mapped_layout.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/gamepad_mapping.h"

namespace {
// The elements of mapped buttons 0..27 (the control codes' order) and of mapped axes 0..3.
constexpr int kButtonElements[] = {0,  1,  2,  3,  4,  5,  6,  7,  28, 9,  10, 11, 12, 13,
                                   14, 15, 8,  29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
constexpr int kAxisElements[] = {16, 19, 22, 25};
}  // namespace

void Gamepad_UpdateMapped(CGamepad& pad, const GamepadMapping& mapping, const float* buttons, int buttonCount,
                          const float* axes, int axisCount, const int32_t* hats, int hatCount) {
    const auto value = [&](int element) {
        return GamepadMapping_Evaluate(mapping, element, axes, axisCount, buttons, buttonCount, hats, hatCount);
    };
    std::vector<float> mappedButtons, mappedAxes;
    for (int element : kButtonElements) mappedButtons.push_back(value(element));
    for (int element : kAxisElements) mappedAxes.push_back(value(element));

    // One buffer serves both passes, so it has room for the larger count; each marking call clears
    // the marks it uses first.
    const auto used = std::make_unique<bool[]>(size_t(std::max({buttonCount, axisCount, 0})));
    GamepadMapping_MarkUsedButtons(mapping, used.get(), buttonCount);
    // With 12 raw buttons of which 10 are bound, the pad gets 28 + 2 = 30 buttons.
    for (int i = 0; i < buttonCount; ++i)
        if (!used[size_t(i)]) mappedButtons.push_back(buttons[i]);
    GamepadMapping_MarkUsedAxes(mapping, used.get(), axisCount);
    for (int i = 0; i < axisCount; ++i)
        if (!used[size_t(i)]) mappedAxes.push_back(axes[i]);

    // SetValues is given no counts, so the pad must have its new sizes first.
    pad.Resize(int32_t(mappedButtons.size()), int32_t(mappedAxes.size()));
    pad.SetValues(mappedButtons.data(), mappedAxes.data());
}
