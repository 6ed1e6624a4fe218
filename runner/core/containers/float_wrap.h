#pragma once
// Animation times and frame positions wrapped into [0, b).
#include <cmath>

// a itself when b <= 0 or a already lies in [0, b); otherwise fmod(fmod(a, b) + b, b).
inline float Float_Wrap(float a, float b) {
    if (b <= 0 || (a >= 0 && a < b)) return a;
    return std::fmod(std::fmod(a, b) + b, b);
}
