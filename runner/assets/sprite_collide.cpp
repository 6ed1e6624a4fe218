// The precise point, rectangle, line and ellipse tests of a transformed sprite frame. Integer
// variants sample at whole pixels with the position taken half a pixel back; float variants at
// pixel centres. The first sample that hits ends a test.
#include <algorithm>
#include <cmath>
#include <utility>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_sampling.h"

using namespace spritetest;

namespace {
constexpr float kUnrotated = 0.0001f;

// The mask read of a mapped point, floored.
bool ReadFloored(const CSprite& s, const uint8_t* mask, float u, float v) {
    return s.TestMaskPixel(FloorInt(u), FloorInt(v), mask);
}
}  // namespace

// The point mapped back into the frame through the instance's scale and angle. Every test answers
// false for a sprite without frames and true for one without a mask (its box already hit).
bool CSprite::CollidePointInt(int32_t frame, const SpriteBox&, int32_t x, int32_t y, float xscale, float yscale,
                              float angle, int32_t px, int32_t py) const {
    if (numFrames <= 0) return false;
    const Mapper m(*this, 0, 0, xscale, yscale, angle, std::fabs(angle) >= kUnrotated);
    float u, v;
    m.Divide(float(px - (x - 0.5)), float(py - (y - 0.5)), &u, &v);
    return ReadFloored(*this, GetCollisionMask(frame), u, v);
}

bool CSprite::CollidePoint(int32_t frame, const SpriteBox&, int32_t x, int32_t y, float xscale, float yscale,
                           float angle, float px, float py) const {
    if (numFrames <= 0) return false;
    const Mapper m(*this, 0, 0, xscale, yscale, angle, std::fabs(angle) >= kUnrotated);
    float u, v;
    m.Divide(px - float(x), py - float(y), &u, &v);
    return ReadFloored(*this, GetCollisionMask(frame), u, v);
}

// Whole pixels of the rectangle inside the instance's box, each mapped back into the frame; an
// unscaled, unrotated instance reads the mask directly.
bool CSprite::CollideRectangleInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale,
                                  float yscale, float angle, const SpriteBox& q) const {
    if (numFrames <= 0) return false;
    const uint8_t* mask = GetCollisionMask(frame);
    if (!mask) return true;
    const Integers xs(std::max(box.left, q.left), std::min(box.right, q.right));
    const Integers ys(std::max(box.top, q.top), std::min(box.bottom, q.bottom));
    const bool unit = xscale == 1 && yscale == 1 && std::fabs(angle) < kUnrotated;
    const Mapper m(*this, 0, 0, xscale, yscale, angle, !unit);
    for (int32_t X = xs.first; X <= xs.last; ++X)
        for (int32_t Y = ys.first; Y <= ys.last; ++Y) {
            const double dx = X - (x - 0.5), dy = Y - (y - 0.5);
            if (unit) {
                if (TestMaskPixel(Trunc(dx + xOrigin), Trunc(dy + yOrigin), mask)) return true;
                continue;
            }
            float u, v;
            m.Divide(float(dx), float(dy), &u, &v);
            if (ReadFloored(*this, mask, u, v)) return true;
        }
    return false;
}

// Pixel centres of the rectangle inside the box; a whole column outside the frame's box is skipped.
bool CSprite::CollideRectangle(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                               float angle, const SpriteBox& q) const {
    if (numFrames <= 0) return false;
    const uint8_t* mask = GetCollisionMask(frame);
    if (!mask) return true;
    const Centres xs(std::max(box.left, q.left), std::min(box.right, q.right), false);
    const Centres ys(std::max(box.top, q.top), std::min(box.bottom, q.bottom), false);
    const Mapper m(*this, x, y, xscale, yscale, angle, Rotated(angle));
    for (int64_t i = 0; i < xs.count; ++i) {
        const float X = xs.At(i);
        if (X < q.left || X > q.right) continue;
        float u = 0, v = 0;
        if (!m.rotated) {
            m.Multiply(X - x, 0, &u, &v);
            if (u < bbox.left || u >= bbox.right + 1) continue;
        }
        for (int64_t j = 0; j < ys.count; ++j) {
            const float Y = ys.At(j);
            if (Y < q.top || Y > q.bottom) continue;
            m.Multiply(X - x, Y - y, &u, &v);
            if (InBoxOpen(*this, u, v) && TestMaskPixel(Trunc(u), Trunc(v), mask)) return true;
        }
    }
    return false;
}

namespace {
// Walks a line one unit at a time along its major axis: visit(X, Y) for each point.
template <class Visit>
bool WalkInt(const SpriteBox& box, float x1, float y1, float x2, float y2, Visit&& visit) {
    const bool alongX = std::fabs(x2 - x1) >= std::fabs(y2 - y1);
    float a1 = alongX ? x1 : y1, b1 = alongX ? y1 : x1, a2 = alongX ? x2 : y2, b2 = alongX ? y2 : x2;
    if (a2 < a1) std::swap(a1, a2), std::swap(b1, b2);
    const float slope = (b2 - b1) / (a2 - a1);
    const Integers range(std::max(alongX ? box.left : box.top, a1), std::min(alongX ? box.right : box.bottom, a2));
    for (int32_t A = range.first; A <= range.last; ++A) {
        const float B = (float(A) - a1) * slope + b1;
        if (alongX ? visit(float(A), B) : visit(B, float(A))) return true;
    }
    return false;
}

// The same from max(lo, first end) in steps of 1.0 while at or below min(hi, last end).
template <class Visit>
bool WalkFloat(const SpriteBox& box, float x1, float y1, float x2, float y2, Visit&& visit) {
    const bool alongX = std::fabs(x2 - x1) >= std::fabs(y2 - y1);
    float a1 = alongX ? x1 : y1, b1 = alongX ? y1 : x1, a2 = alongX ? x2 : y2, b2 = alongX ? y2 : x2;
    if (a2 < a1) std::swap(a1, a2), std::swap(b1, b2);
    const float slope = (b2 - b1) / (a2 - a1);
    const double start = std::max(alongX ? box.left : box.top, a1);
    const double end = std::min(alongX ? box.right : box.bottom, a2);
    const int64_t steps = end < start ? 0 : int64_t(std::min(std::floor(end - start) + 1, double(kMaxSteps)));
    for (int64_t i = 0; i < steps; ++i) {
        const float A = float(start + double(i));
        const float B = (A - a1) * slope + b1;
        if (alongX ? visit(A, B) : visit(B, A)) return true;
    }
    return false;
}
}  // namespace

// An axis-aligned line is tested as a one-pixel rectangle; others are walked along their major axis.
bool CSprite::CollideLineInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                             float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    if (numFrames <= 0) return false;
    const uint8_t* mask = GetCollisionMask(frame);
    if (!mask) return true;
    if (x1 == x2 || y1 == y2)
        return CollideRectangleInt(frame, box, x, y, xscale, yscale, angle,
                                   {float(x1), float(std::min(y1, y2)), float(x2), float(std::max(y1, y2))});
    const Mapper m(*this, 0, 0, xscale, yscale, angle, true);
    return WalkInt(box, float(x1), float(y1), float(x2), float(y2), [&](float X, float Y) {
        float u, v;
        m.Divide(float(X - (x - 0.5)), float(Y - (y - 0.5)), &u, &v);
        return ReadFloored(*this, mask, u, v);
    });
}

// A line of zero length is a point test.
bool CSprite::CollideLine(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                          float angle, float x1, float y1, float x2, float y2) const {
    if (numFrames <= 0) return false;
    const uint8_t* mask = GetCollisionMask(frame);
    if (!mask) return true;
    if (x1 == x2 && y1 == y2) {
        const Mapper m(*this, 0, 0, xscale, yscale, angle, std::fabs(angle) >= kUnrotated);
        float u, v;
        m.Divide(x1 - float(Trunc(x)), y1 - float(Trunc(y)), &u, &v);
        return ReadFloored(*this, mask, u, v);
    }
    const Mapper m(*this, 0, 0, xscale, yscale, angle, true);
    return WalkFloat(box, x1, y1, x2, y2, [&](float X, float Y) {
        float u, v;
        m.Divide(X - x, Y - y, &u, &v);
        return ReadFloored(*this, mask, u, v);
    });
}

// Whole pixels inside both the box and the ellipse, each mapped back into the frame.
bool CSprite::CollideEllipse(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                             float angle, const SpriteBox& e) const {
    if (numFrames <= 0) return false;
    const uint8_t* mask = GetCollisionMask(frame);
    if (!mask) return true;
    const float cx = (e.right + e.left) * 0.5f, rx = (e.right - e.left) * 0.5f;
    const float cy = (e.bottom + e.top) * 0.5f, ry = (e.bottom - e.top) * 0.5f;
    const Integers xs(std::max(box.left, e.left), std::min(box.right, e.right));
    const Integers ys(std::max(box.top, e.top), std::min(box.bottom, e.bottom));
    const bool unit = xscale == 1 && yscale == 1 && std::fabs(angle) < kUnrotated;
    const Mapper m(*this, 0, 0, xscale, yscale, angle, !unit);
    for (int32_t X = xs.first; X <= xs.last; ++X)
        for (int32_t Y = ys.first; Y <= ys.last; ++Y) {
            const float nx = (float(X) - cx) / rx, ny = (float(Y) - cy) / ry;
            if (nx * nx + ny * ny > 1) continue;
            if (unit) {
                if (TestMaskPixel(xOrigin - x + X, yOrigin - y + Y, mask)) return true;
                continue;
            }
            float u, v;
            m.Divide(float(X - (x - 0.5)), float(Y - (y - 0.5)), &u, &v);
            if (ReadFloored(*this, mask, u, v)) return true;
        }
    return false;
}
