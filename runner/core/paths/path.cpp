/*
 * Turns a list of control points into a polyline and finds the position at a fraction of its
 * length. Apart from ClearPoints, which empties both lists itself, an edit changes the control
 * points or settings and then calls Compute. That rebuilds the polyline, by copying the points or
 * through Smooth and Subdivide, and measures it. GetPosition reads just the polyline and m_length,
 * so an edit without Compute would leave it answering for the old route.
 */
#include "runner/core/paths/path.h"

#include <algorithm>
#include <cmath>

namespace {
PathPoint Mid(const PathPoint& a, const PathPoint& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}
// Squared to spare the root, so a limit of 4 pixels is compared as 16.
float Distance2(const PathPoint& a, const PathPoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}  // namespace

// Adds the points of the quadratic curve from a to c with control point b, never a or c
// themselves. A control leg of at most 4 pixels is not refined further, and depth bounds the work
// (at most 2^depth - 1 points).
void CPath::Subdivide(int32_t depth, PathPoint a, PathPoint b, PathPoint c) {
    // Each pass splits the curve at m: the left half recurses and the right half becomes the next
    // pass, both with one level less. Adding m between the two keeps the points in order from a to
    // c.
    for (int32_t i = 0; i < depth; ++i) {
        // The curve's value halfway: a (50, 0), b (100, 0) and c (100, 50) give (87.5, 12.5).
        const PathPoint m{(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4, (a.speed + 2 * b.speed + c.speed) / 4};
        if (Distance2(b, a) > 16) Subdivide(depth - i - 1, a, Mid(a, b), m);
        AddEvaluated(m);
        if (Distance2(b, c) <= 16) return;
        a = m;
        b = Mid(b, c);
    }
}

// Each curve runs between the midpoints of two neighbouring legs and takes their shared control
// point as its b, so adjoining curves meet without a corner. Points are appended, so Compute must
// have cleared m_evaluated first.
void CPath::Smooth() {
    const int32_t n = GetNumber();
    if (n == 0) return;
    if (!m_closed) AddEvaluated(m_points[0]);
    // Four open points give curves for i = 0 and 1; four closed ones give four, with the indices
    // wrapping. With one or two open points the loop does not run and only the ends are added.
    const int32_t last = m_closed ? n - 1 : n - 3;
    for (int32_t i = 0; i <= last; ++i) {
        const PathPoint& p0 = m_points[size_t(i % n)];
        const PathPoint& p1 = m_points[size_t((i + 1) % n)];
        const PathPoint& p2 = m_points[size_t((i + 2) % n)];
        Subdivide(m_precision, Mid(p0, p1), p1, Mid(p1, p2));
    }
    // A closed curve starts at its first evaluated point, which is repeated to close it. At
    // precision 0 Subdivide adds nothing, so front() needs the check for an empty list.
    if (!m_closed) AddEvaluated(m_points[size_t(n - 1)]);
    else if (!m_evaluated.empty()) m_evaluated.push_back(m_evaluated.front());
}

void CPath::Compute() {
    m_evaluated.clear();
    if (m_kind == 1) {
        Smooth();
    } else {
        for (const PathPoint& p : m_points) AddEvaluated(p);
        if (m_closed && !m_points.empty()) AddEvaluated(m_points.front());
    }
    // Replaces the 0 that AddEvaluated stored with a running sum, which GetPosition's search needs
    // in ascending order. The open straight path (0, 0), (100, 0), (100, 100) gets 0, 100 and 200.
    float distance = 0;
    for (size_t i = 0; i < m_evaluated.size(); ++i) {
        if (i > 0) {
            const float dx = m_evaluated[i].x - m_evaluated[i - 1].x, dy = m_evaluated[i].y - m_evaluated[i - 1].y;
            distance += std::sqrt(dx * dx + dy * dy);
        }
        m_evaluated[i].distance = distance;
    }
    m_length = distance;
}

int32_t CPath::AddPoint(float x, float y, float speed) {
    InsertPoint(GetNumber(), x, y, speed);
    return GetNumber() - 1;
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index > GetNumber()) return;
    m_points.insert(m_points.begin() + index, PathPoint{x, y, speed});
    Compute();
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index >= GetNumber()) return;
    m_points[size_t(index)] = {x, y, speed};
    Compute();
}

void CPath::DeletePoint(int32_t index) {
    if (index < 0 || index >= GetNumber()) return;
    m_points.erase(m_points.begin() + index);
    Compute();
}

void CPath::SetPoints(std::vector<PathPoint> points) {
    m_points = std::move(points);
    Compute();
}

void CPath::ClearPoints() {
    m_points = {};
    m_evaluated = {};
    m_length = 0;
}

void CPath::Append(const CPath* other) {
    if (!other || other->m_points.empty()) return;
    // A vector's insert must not read its range from the vector itself.
    const std::vector<PathPoint> added = other->m_points;  // other may be this path
    m_points.insert(m_points.end(), added.begin(), added.end());
    Compute();
}

void CPath::Assign(const CPath& source) {
    if (&source == this) return;
    m_kind = source.m_kind;
    m_closed = source.m_closed;
    m_precision = source.m_precision;
    m_points = source.m_points;
    Compute();
}

void CPath::Reverse() {
    if (m_points.size() < 2) return;
    std::reverse(m_points.begin(), m_points.end());
    Compute();
}

void CPath::Shift(float dx, float dy) {
    for (PathPoint& p : m_points) p.x += dx, p.y += dy;
    Compute();
}

void CPath::GetCenter(float* x, float* y) const {
    // Without points these start values remain and cancel out, which gives the centre (0, 0).
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (const PathPoint& p : m_points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    *x = (minX + maxX) / 2;
    *y = (minY + maxY) / 2;
}

void CPath::Rotate(float degrees) {
    float cx, cy;
    GetCenter(&cx, &cy);
    const float theta = degrees * 3.1415927f / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    for (PathPoint& p : m_points) {
        // Both offsets are taken before p.x changes. An offset of (10, 0) turned by 90 degrees
        // becomes (0, -10), which is counter-clockwise where y grows downwards.
        const float dx = p.x - cx, dy = p.y - cy;
        p.x = cx + dx * c + dy * s;
        p.y = cy + dy * c - dx * s;
    }
    Compute();
}

void CPath::Rescale(float sx, float sy) {
    float cx, cy;
    GetCenter(&cx, &cy);
    for (PathPoint& p : m_points) p.x = cx + (p.x - cx) * sx, p.y = cy + (p.y - cy) * sy;
    Compute();
}

void CPath::Mirror() {
    float cx, cy;
    GetCenter(&cx, &cy);
    // With x from 10 to 30 the centre is 20, so 10 and 30 swap and the bounding box stays put.
    for (PathPoint& p : m_points) p.x = 2 * cx - p.x;
    Compute();
}

void CPath::Flip() {
    float cx, cy;
    GetCenter(&cx, &cy);
    for (PathPoint& p : m_points) p.y = 2 * cy - p.y;
    Compute();
}

void CPath::SetKind(int32_t kind) {
    m_kind = kind == 1 ? 1 : 0;
    Compute();
}

void CPath::SetClosed(bool closed) {
    m_closed = closed;
    Compute();
}

void CPath::SetPrecision(int32_t precision) {
    m_precision = std::clamp(precision, 0, kMaxPrecision);
    Compute();
}

PathPoint CPath::GetPoint(int32_t index) const {
    if (index < 0 || index >= GetNumber()) return {0, 0, 1};
    return m_points[size_t(index)];
}

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
    const size_t count = m_evaluated.size();
    if (count == 0) {
        *x = 0, *y = 0, *speed = 100;
        return;
    }
    auto take = [&](const Evaluated& e) { *x = e.x, *y = e.y, *speed = e.speed; };
    // Written as !(t > 0) so that a NaN also takes the first point.
    if (count == 1 || m_length == 0 || !(t > 0)) return take(m_evaluated.front());
    if (t >= 1) return take(m_evaluated.back());
    const float d = m_length * t;
    // Finds the segment holding d; i + 2 < count keeps i + 1 in range. On the path of length 200
    // above, t = 0.75 gives d = 150, i = 1 and f = 0.5, so the position is (100, 50).
    size_t i = 0;
    while (i + 2 < count && d >= m_evaluated[i + 1].distance) ++i;
    const Evaluated& a = m_evaluated[i];
    const Evaluated& b = m_evaluated[i + 1];
    // Repeated points at the end can leave a segment of no length, which would divide by zero
    // below.
    if (b.distance == a.distance) return take(a);
    const float f = (d - a.distance) / (b.distance - a.distance);
    *x = a.x + (b.x - a.x) * f;
    *y = a.y + (b.y - a.y) * f;
    *speed = a.speed + (b.speed - a.speed) * f;
}

float CPath::GetX(float t) const {
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return x;
}
float CPath::GetY(float t) const {
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return y;
}
float CPath::GetSpeed(float t) const {
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return s;
}
