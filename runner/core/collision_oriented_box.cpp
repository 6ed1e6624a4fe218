/*
 * Overlap is decided by looking for a separating axis: shapes are projected onto a direction, and
 * a gap between their intervals proves them disjoint. EdgeAxis supplies the direction, Project the
 * interval, and Apart or a plain range check finds the gap. A test returns false at the first gap
 * and true when no tried axis shows one.
 */
#include "runner/core/collision_oriented_box.h"

#include <algorithm>
#include <cmath>

namespace {
struct Axis {
    float x, y;
};
struct Interval {
    float lo, hi;
};

// Unit normal of the edge a -> b.
Axis Normal(float ax, float ay, float bx, float by) {
    float nx = -(by - ay), ny = bx - ax;
    float len = std::sqrt(nx * nx + ny * ny);
    // A zero-length edge yields the zero axis, where everything projects to 0, so a collapsed edge
    // never separates anything.
    return len > 0 ? Axis{nx / len, ny / len} : Axis{0, 0};
}

Interval Project(const OrientedBox& b, Axis a) {
    Interval r{INFINITY, -INFINITY};
    for (int i = 0; i < 4; ++i) {
        float p = b.x[i] * a.x + b.y[i] * a.y;
        r.lo = std::min(r.lo, p);
        r.hi = std::max(r.hi, p);
    }
    return r;
}

// Strict, so touching counts as overlap: [0, 10] and [10, 20] are not apart.
bool Apart(Interval a, Interval b) { return a.hi < b.lo || b.hi < a.lo; }

Axis EdgeAxis(const OrientedBox& b, int edge) {
    return Normal(b.x[edge], b.y[edge], b.x[edge + 1], b.y[edge + 1]);
}
}  // namespace

OrientedBox OrientedBox_FromRect(float left, float top, float right, float bottom) {
    return OrientedBox{{left, right, right, left}, {top, top, bottom, bottom}};
}

bool OrientedBox_Overlaps(const OrientedBox& a, const OrientedBox& b) {
    for (const OrientedBox* owner : {&a, &b})
        for (int e = 0; e < 2; ++e) {
            Axis axis = EdgeAxis(*owner, e);
            if (Apart(Project(a, axis), Project(b, axis))) return false;
        }
    return true;
}

bool OrientedBox_ContainsPoint(const OrientedBox& box, float px, float py) {
    for (int e = 0; e < 2; ++e) {
        Axis axis = EdgeAxis(box, e);
        Interval i = Project(box, axis);
        float p = px * axis.x + py * axis.y;
        if (p < i.lo || p > i.hi) return false;
    }
    return true;
}

bool OrientedBox_OverlapsLine(const OrientedBox& box, float x1, float y1, float x2, float y2) {
    Axis axes[3] = {EdgeAxis(box, 0), EdgeAxis(box, 1), Normal(x1, y1, x2, y2)};
    for (Axis axis : axes) {
        float p1 = x1 * axis.x + y1 * axis.y, p2 = x2 * axis.x + y2 * axis.y;
        if (Apart(Project(box, axis), Interval{std::min(p1, p2), std::max(p1, p2)})) return false;
    }
    return true;
}

bool OrientedBox_OverlapsEllipse(const OrientedBox& box, float cx, float cy, float rx, float ry) {
    // Scaling x by ry / rx turns the ellipse into a circle of radius ry: with rx 20 and ry 10, k
    // is 0.5. A zero rx keeps the scale at 1 instead of dividing by zero.
    float k = rx != 0 ? std::fabs(ry / rx) : 1.0f;
    float radius = std::fabs(ry);
    OrientedBox s = box;
    for (float& v : s.x) v *= k;
    float scx = cx * k;
    for (int e = 0; e < 2; ++e) {
        // Taken from the scaled box, because scaling x alone changes the direction of a slanted
        // edge's normal.
        Axis axis = EdgeAxis(s, e);
        float p = scx * axis.x + cy * axis.y;
        if (Apart(Project(s, axis), Interval{p - radius, p + radius})) return false;
    }
    return true;
}
