#pragma once
// Parameter rows at their table defaults and a repeatable noise block for the effect tests.
#include <cstdint>
#include <vector>

#include "runner/audio/qbal/effect.h"

namespace efftest {

inline std::vector<double> Defaults(int type) {
    int rows = 0;
    const AudioEffectParamDesc* t = AudioEffect_ParamTable(type, &rows);
    std::vector<double> v;
    for (int i = 0; i < rows; ++i) v.push_back(t[i].defaultValue);
    return v;
}

inline std::vector<float> Noise(int n) {
    std::vector<float> v(static_cast<size_t>(n));
    uint32_t x = 12345;
    for (float& f : v) f = static_cast<float>((x = x * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    return v;
}

}  // namespace efftest
