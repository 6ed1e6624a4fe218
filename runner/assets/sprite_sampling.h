#pragma once
// What the precise tests share: mapping room points into a transformed sprite's image, and the
// sampling ranges. Floors and ceilings of ranges follow the runner's rule (exact above -32768);
// every range is clamped to the int range first, so far-off shapes convert no huge float.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runner/assets/sprite.h"
#include "runner/core/rvalue_compare.h"
#include "runner/gfx/matrix.h"
#include "runner/core/debug/profiler.h"

namespace spritetest {

// Ranges are walked by counting; no sprite is this many pixels across.
constexpr int64_t kMaxSteps = int64_t(1) << 24;

inline double Clamp(double v) { return std::isnan(v) ? 0 : std::clamp(v, -1.0e9, 1.0e9); }
inline int32_t Trunc(double v) { return int32_t(Clamp(v)); }
inline double Floor(double v) { return double(Trunc(Clamp(v) + 32768) - 32768); }
inline double Ceil(double v) { return double(32768 - Trunc(32768 - Clamp(v))); }
inline int32_t FloorInt(double v) { return Trunc(Floor(v)); }

// An angle beyond the comparison epsilon either way.
inline bool Rotated(float angle) {
    const double eps = Math_GetEpsilon();
    return double(angle) > eps || double(angle) < -eps;
}
// A scale within [1 - eps, 1 + eps] (the bounds as single-precision values).
inline bool UnitScale(float scale) {
    const double eps = Math_GetEpsilon();
    return scale >= float(1 - eps) && scale <= float(1 + eps);
}

// The sprite and tile tests run inside the "PreciseCollision" mark.
struct ProfilerMark : ProfileScope {
    ProfilerMark() : ProfileScope(kProfileGroupEngine, kMarkPreciseCollision) {}
};

// Room point to image point for an instance at (x, y).
struct Mapper {
    Mapper(const CSprite& s, float x, float y, float xscale, float yscale, float angle, bool rotate)
        : x(x), y(y), xs(xscale), ys(yscale), ixs(1 / xscale), iys(1 / yscale), ox(float(s.xOrigin)),
          oy(float(s.yOrigin)), rotated(rotate) {
        const float theta = -angle * kPi / 180.0f;
        sine = std::sin(theta);
        cosine = std::cos(theta);
    }
    // Dividing by the scales.
    void Divide(float dx, float dy, float* u, float* v) const {
        if (!rotated) {
            *u = dx / xs + ox, *v = dy / ys + oy;
            return;
        }
        *u = (dx * cosine + dy * sine) / xs + ox;
        *v = (dy * cosine - dx * sine) / ys + oy;
    }
    // Multiplying by the inverse scales.
    void Multiply(float dx, float dy, float* u, float* v) const {
        if (!rotated) {
            *u = dx * ixs + ox, *v = dy * iys + oy;
            return;
        }
        *u = (dx * cosine + dy * sine) * ixs + ox;
        *v = (dy * cosine - dx * sine) * iys + oy;
    }
    // The instance's position, its scales and their inverses, and the sprite's origin.
    float x, y, xs, ys, ixs, iys, ox, oy;
    float sine = 0, cosine = 1;  // of minus the angle
    bool rotated;                // the angle is applied (else the rotation terms are skipped)
};

// left <= u < right + 1 and top <= v < bottom + 1 of the sprite's box.
inline bool InBoxOpen(const CSprite& s, float u, float v) {
    return u >= s.bbox.left && u < s.bbox.right + 1 && v >= s.bbox.top && v < s.bbox.bottom + 1;
}

// Pixel centres from floor(lo) + 0.5 while below ceil(hi) (or at it, when inclusive).
struct Centres {
    Centres(float lo, float hi, bool inclusive) {
        first = Floor(lo) + 0.5;
        const double end = Ceil(hi);
        const double span = inclusive ? std::floor(end - first) + 1 : std::ceil(end - first);
        count = int64_t(std::clamp(span, 0.0, double(kMaxSteps)));
    }
    float At(int64_t i) const { return float(first + double(i)); }
    double first;   // the first centre
    int64_t count;  // centres, at most kMaxSteps
};

// Integers from trunc(lo) to trunc(hi), both included.
struct Integers {
    Integers(double lo, double hi) : first(Trunc(lo)), last(Trunc(hi)) {
        if (int64_t(last) - first >= kMaxSteps) last = int32_t(first + kMaxSteps - 1);
    }
    int32_t first, last;  // at most kMaxSteps apart
};

}  // namespace spritetest
