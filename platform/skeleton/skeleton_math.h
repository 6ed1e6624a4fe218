#pragma once
// Angle helpers shared by posing, constraints and timelines. Angles are kept in degrees, as the
// skeleton texts give them.
#include <cmath>

constexpr float kSkeletonPi = 3.14159265358979323846f;
constexpr float kSkeletonDegRad = kSkeletonPi / 180.0f;
constexpr float kSkeletonRadDeg = 180.0f / kSkeletonPi;

inline float SkeletonCosDeg(float degrees) { return std::cos(degrees * kSkeletonDegRad); }
inline float SkeletonSinDeg(float degrees) { return std::sin(degrees * kSkeletonDegRad); }
inline float SkeletonAtan2Deg(float y, float x) { return std::atan2(y, x) * kSkeletonRadDeg; }

// An angle difference taken the short way round, in (-180, 180]: a mix of 0.5 between 350 and 10
// degrees passes through 0, not 180.
inline float SkeletonWrap180(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}
