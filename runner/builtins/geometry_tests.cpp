// Geometric tests of points and rectangles, in the arithmetic each one is defined with.
#include "runner/builtins/geometry_tests.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Decides containment and overlap from coordinates alone, without shared state. Point_InTriangle
// expresses the point as weights along two edges that leave the first vertex and checks the range
// of those weights. The rectangle tests against a rectangle and a circle rule out "apart" first,
// then look for full containment and report the rest as overlap. Rectangle_InTriangle goes the
// other way: it counts corners with Point_InTriangle and searches for a separating axis only when
// no corner is inside.
bool Point_InTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
    const double p[2] = {x2 - x1, y2 - y1}, q[2] = {x3 - x1, y3 - y1}, w[2] = {px - x1, py - y1};
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; };
    const double pp = dot(p, p), qq = dot(q, q), pq = dot(p, q), wp = dot(w, p), wq = dot(w, q);
    // This is the square of the cross product of p and q, so it is zero when the vertices lie on
    // one line; the test below keeps it out of the division.
    const double d = pp * qq - pq * pq;
    if (d == 0) return false;
    // v is the weight along p and u the weight along q. For the triangle (0,0), (4,0), (0,4) and
    // the point (1,1), d is 256 and both weights are 64 / 256 = 0.25.
    const double u = (pp * wq - wp * pq) / d, v = (wp * qq - wq * pq) / d;
    // In that triangle (2,0) gives u = 0, v = 0.5 and is inside; (2,2) gives a sum of 1 and is
    // outside.
    return u >= 0 && v >= 0 && u + v < 1;
}

bool Point_InRectangle(float px, float py, float x1, float y1, float x2, float y2) {
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

bool Point_InCircle(float px, float py, float cx, float cy, float r) {
    const float dx = px - cx, dy = py - cy;
    return std::sqrt(dx * dx + dy * dy) <= r;
}

int Rectangle_InRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2) {
    if (sx1 > sx2) std::swap(sx1, sx2);
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (dx1 > dx2) std::swap(dx1, dx2);
    if (dy1 > dy2) std::swap(dy1, dy2);
    if (sx2 < dx1 || sx1 > dx2 || sy2 < dy1 || sy1 > dy2) return 0;
    // Containment is asked of the first rectangle only: 2..4 within 0..10 on both axes gives 1,
    // but 0..10 around 2..4 gives 2.
    if (sx1 >= dx1 && sx2 <= dx2 && sy1 >= dy1 && sy2 <= dy2) return 1;
    return 2;
}

int Rectangle_InCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r) {
    // Clamping the centre to the rectangle gives its nearest point. For a rectangle 0..10 on both
    // axes and the centre (13,4) that is (10,4), at distance 3, so a radius of 3 still reaches it.
    const float nx = std::min(sx2, std::max(sx1, cx)) - cx, ny = std::min(sy2, std::max(sy1, cy)) - cy;
    if (std::sqrt(nx * nx + ny * ny) > r) return 0;
    const float r2 = r * r;
    auto within = [&](float x, float y) { return r2 >= (x - cx) * (x - cx) + (y - cy) * (y - cy); };
    // A circle is convex, so four corners within it put the whole rectangle within it.
    return within(sx1, sy1) && within(sx2, sy1) && within(sx2, sy2) && within(sx1, sy2) ? 1 : 2;
}

int Rectangle_InTriangle(double sx1, double sy1, double sx2, double sy2, double x1, double y1, double x2, double y2,
                         double x3, double y3) {
    const double cx[4] = {sx1, sx2, sx2, sx1}, cy[4] = {sy1, sy1, sy2, sy2};
    int inside = 0;
    for (int i = 0; i < 4; ++i) inside += Point_InTriangle(cx[i], cy[i], x1, y1, x2, y2, x3, y3);
    if (inside == 4) return 1;
    if (inside > 0) return 2;
    // No corner inside does not yet mean apart: the triangle may lie within the rectangle or cross
    // it between corners.
    const float tx[3] = {float(x1), float(x2), float(x3)}, ty[3] = {float(y1), float(y2), float(y3)};
    // The rectangle's two axes, then a normal for each triangle edge, which is enough for two
    // convex shapes. The normals need no unit length, since both shapes are projected on the same
    // one.
    const float axes[5][2] = {{0, 1},
                              {1, 0},
                              {-(ty[1] - ty[0]), tx[1] - tx[0]},
                              {-(ty[2] - ty[1]), tx[2] - tx[1]},
                              {-(ty[0] - ty[2]), tx[0] - tx[2]}};
    for (const auto& a : axes) {
        float tmin = INFINITY, tmax = -INFINITY, rmin = INFINITY, rmax = -INFINITY;
        for (int i = 0; i < 3; ++i) {
            const float d = tx[i] * a[0] + ty[i] * a[1];
            tmin = std::min(tmin, d);
            tmax = std::max(tmax, d);
        }
        for (int i = 0; i < 4; ++i) {
            const float d = float(cx[i]) * a[0] + float(cy[i]) * a[1];
            rmin = std::min(rmin, d);
            rmax = std::max(rmax, d);
        }
        // One axis without overlap proves the shapes apart.
        if (tmin >= rmax || rmin >= tmax) return 0;
    }
    return 2;
}
