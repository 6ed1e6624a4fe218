/*
 * Cuts triangles down to the area of a clipping attachment's polygon and works out texture
 * coordinates for the new corners. clipStart turns the polygon into convex pieces, clipTriangles
 * cuts each triangle against each piece, and clipEnd or clipEnd2 drops the pieces and the results.
 * One clip can be in force at a time. The pieces must be counter-clockwise, because the cutting
 * step takes the left side of each edge as inside. Results live in the clipper and are replaced by
 * the next clipTriangles, so they must be used before that call or the end of the clip.
 */
#include "platform/skeleton/skeleton_clipping.h"

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/slot.h"

#include <algorithm>

namespace {

using Points = std::vector<float>;  // x, y pairs

// Twice the signed area of the triangle a, b, p: positive when p is left of the line from a to b,
// zero on it, negative to the right. From (0, 0) to (1, 0), the point (0, 1) gives 1.
float Cross(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Shoelace sum over the edges, with the last point joined to the first; positive means
// counter-clockwise. The unit square listed counter-clockwise sums to 2 and gives 1.
float SignedArea(const Points& p) {
    float area = 0;
    const size_t n = p.size();
    for (size_t i = 0, prev = n - 2; i < n; prev = i, i += 2) area += p[prev] * p[i + 1] - p[i] * p[prev + 1];
    return area / 2;
}

// Reverses the point order while keeping each x with its y. With five points, 0 swaps with 4 and 1
// with 3, and the middle one stays.
void MakeCounterClockwise(Points& p) {
    if (SignedArea(p) >= 0) return;
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n / 2; ++i) {
        std::swap(p[i * 2], p[(n - 1 - i) * 2]);
        std::swap(p[i * 2 + 1], p[(n - 1 - i) * 2 + 1]);
    }
}

// Needs counter-clockwise input: one right turn makes it concave. Points in a straight line give 0
// and are accepted.
bool IsConvex(const Points& p) {
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t a = i, b = (i + 1) % n, c = (i + 2) % n;
        if (Cross(p[a * 2], p[a * 2 + 1], p[b * 2], p[b * 2 + 1], p[c * 2], p[c * 2 + 1]) < 0) return false;
    }
    return true;
}

// Needs a, b, c counter-clockwise. Points on the border count as inside, so a corner merely
// touching a candidate ear blocks it.
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    return Cross(ax, ay, bx, by, px, py) >= 0 && Cross(bx, by, cx, cy, px, py) >= 0 &&
           Cross(cx, cy, ax, ay, px, py) >= 0;
}

// A counter-clockwise simple polygon cut into counter-clockwise triangles by clipping ears.
std::vector<Points> Triangulate(const Points& p) {
    std::vector<Points> out;
    // The corners still to be cut, as point numbers into p; X and Y look up through it, so
    // removing a corner leaves the points themselves alone.
    std::vector<size_t> idx(p.size() / 2);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    auto X = [&](size_t k) { return p[idx[k] * 2]; };
    auto Y = [&](size_t k) { return p[idx[k] * 2 + 1]; };
    // Each pass cuts one ear and removes one corner. An outline of n points yields n - 2
    // triangles: five points give two ears, and the fan below adds the last three corners as the
    // third triangle.
    while (idx.size() > 3) {
        const size_t n = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            const size_t a = (i + n - 1) % n, b = i, c = (i + 1) % n;
            // A right turn cannot be an ear, and a straight corner would give a triangle without
            // area.
            if (Cross(X(a), Y(a), X(b), Y(b), X(c), Y(c)) <= 0) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k)
                if (k != a && k != b && k != c && InTriangle(X(k), Y(k), X(a), Y(a), X(b), Y(b), X(c), Y(c)))
                    empty = false;
            if (!empty) continue;
            out.push_back({X(a), Y(a), X(b), Y(b), X(c), Y(c)});
            // This makes n out of date, so clipped must end the scan at once; the next pass starts
            // over with the new size.
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(b));
            clipped = true;
        }
        if (!clipped) break;  // self-crossing outline: what is left goes as a fan
    }
    for (size_t k = 1; k + 1 < idx.size(); ++k) out.push_back({X(0), Y(0), X(k), Y(k), X(k + 1), Y(k + 1)});
    return out;
}

// Sutherland-Hodgman: the part of polygon inside the convex counter-clockwise clip.
Points ClipConvex(const Points& polygon, const Points& clip) {
    Points out = polygon, in;
    const size_t n = clip.size();
    // The output of one edge is the input of the next. Fewer than three points means nothing is
    // left to cut, and stopping there also keeps m - 2 below from wrapping around. The returned
    // polygon may therefore have under three points, which the caller checks.
    for (size_t e = 0, prev = n - 2; e < n && out.size() >= 6; prev = e, e += 2) {
        const float ax = clip[prev], ay = clip[prev + 1], bx = clip[e], by = clip[e + 1];
        in.swap(out);
        out.clear();
        const size_t m = in.size();
        for (size_t i = 0, j = m - 2; i < m; j = i, i += 2) {
            const float px = in[j], py = in[j + 1], qx = in[i], qy = in[i + 1];
            const float sp = Cross(ax, ay, bx, by, px, py), sq = Cross(ax, ay, bx, by, qx, qy);
            // Walks the edge from p to q. Entering adds the crossing and q, staying inside adds q,
            // leaving adds only the crossing; p was already handled as the previous step's q.
            if (sq >= 0) {
                if (sp < 0) {
                    const float t = sp / (sp - sq);
                    out.push_back(px + (qx - px) * t);
                    out.push_back(py + (qy - py) * t);
                }
                out.push_back(qx);
                out.push_back(qy);
            } else if (sp >= 0) {
                // The side values grow with distance from the clip edge, so their ratio places the
                // crossing: sp = 3 and sq = -1 give t = 3 / 4. One is negative and the other is
                // not, so the divisor is never zero.
                const float t = sp / (sp - sq);
                out.push_back(px + (qx - px) * t);
                out.push_back(py + (qy - py) * t);
            }
        }
    }
    return out;
}

}  // namespace

spSkeletonClipping* spSkeletonClipping_create() { return new spSkeletonClipping(); }

void spSkeletonClipping_dispose(spSkeletonClipping* clipping) { delete clipping; }

int spSkeletonClipping_clipStart(spSkeletonClipping* c, spSlot* slot, spClippingAttachment* clip) {
    // A second clip is refused while one is in force, and the first carries on unchanged.
    if (c->clipAttachment || !clip || !slot) return 0;
    const int n = clip->worldVerticesLength - clip->worldVerticesLength % 2;
    if (n < 6) return 0;
    Points polygon(static_cast<size_t>(n));
    spVertexAttachment_computeWorldVertices(clip, slot, 0, n, polygon.data(), 0, 2);
    if (SignedArea(polygon) == 0) return 0;
    MakeCounterClockwise(polygon);
    c->clippingPolygons.clear();
    // Clipping against a convex piece is a simple edge walk; a concave outline is cut into triangles
    // once per clip rather than handled by a general polygon clipper for every triangle drawn.
    if (IsConvex(polygon))
        c->clippingPolygons.push_back(std::move(polygon));
    else
        c->clippingPolygons = Triangulate(polygon);
    // Set only once the pieces exist, so a refused start leaves isClipping as it was.
    c->clipAttachment = clip;
    return static_cast<int>(c->clippingPolygons.size());
}

// Compares slot data, since endSlot names the slot in the shared data and not in one skeleton.
// Other slots have no effect, so this can be called after each slot drawn.
void spSkeletonClipping_clipEnd(spSkeletonClipping* c, spSlot* slot) {
    if (c->clipAttachment && slot && c->clipAttachment->endSlot == slot->data) spSkeletonClipping_clipEnd2(c);
}

// Ends the clip whatever the slot, for instance when drawing finishes before the end slot is
// reached; without a clip it just empties the arrays.
void spSkeletonClipping_clipEnd2(spSkeletonClipping* c) {
    c->clipAttachment = nullptr;
    c->clippingPolygons.clear();
    c->clippedVertices.clear();
    c->clippedUVs.clear();
    c->clippedTriangles.clear();
}

int spSkeletonClipping_isClipping(const spSkeletonClipping* c) { return c->clipAttachment != nullptr; }

void spSkeletonClipping_clipTriangles(spSkeletonClipping* c, const float* vertices, int verticesLength,
                                      const unsigned short* triangles, int trianglesLength, const float* uvs,
                                      int stride) {
    // Each call starts its results afresh, so they are empty when no clip is in force. Vertex
    // positions are stride floats apart, but uvs is read as tight pairs and must hold one for each
    // vertex used.
    c->clippedVertices.clear();
    c->clippedUVs.clear();
    c->clippedTriangles.clear();
    if (stride < 2) return;
    for (int t = 0; t + 2 < trianglesLength; t += 3) {
        float x[3], y[3], u[3], v[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const int i = triangles[t + k];
            // One index out of range drops the whole triangle. With stride 2 and 8 floats, index 3
            // ends at float 7 and is accepted, while index 4 would need float 9.
            if (i * stride + 1 >= verticesLength) valid = false;
            if (!valid) break;
            x[k] = vertices[i * stride];
            y[k] = vertices[i * stride + 1];
            u[k] = uvs[i * 2];
            v[k] = uvs[i * 2 + 1];
        }
        if (!valid) continue;
        const float det = (y[1] - y[2]) * (x[0] - x[2]) + (x[2] - x[1]) * (y[0] - y[2]);
        if (det == 0) continue;  // a degenerate triangle covers nothing and has no barycentric weights
        const Points triangle{x[0], y[0], x[1], y[1], x[2], y[2]};
        // A triangle spanning several pieces gives a separate part for each, with its own
        // vertices.
        for (const Points& piece : c->clippingPolygons) {
            const Points part = ClipConvex(triangle, piece);
            const size_t count = part.size() / 2;
            if (count < 3) continue;
            const size_t base = c->clippedVertices.size() / 2;
            // Checked before anything of this part is added, so the arrays stay consistent when
            // the limit ends the call early: they hold the parts so far, and the rest is left out.
            if (base + count > 65535) return;  // indices are 16-bit
            for (size_t k = 0; k < count; ++k) {
                const float px = part[k * 2], py = part[k * 2 + 1];
                // Texture coordinates from the point's barycentric weights in the source triangle.
                const float w0 = ((y[1] - y[2]) * (px - x[2]) + (x[2] - x[1]) * (py - y[2])) / det;
                const float w1 = ((y[2] - y[0]) * (px - x[2]) + (x[0] - x[2]) * (py - y[2])) / det;
                // The weights sum to 1. At the source's first corner they are 1, 0, 0, so an uncut
                // corner keeps its own texture coordinates; dividing by det makes them independent
                // of the source's winding.
                const float w2 = 1 - w0 - w1;
                c->clippedVertices.push_back(px);
                c->clippedVertices.push_back(py);
                c->clippedUVs.push_back(w0 * u[0] + w1 * u[1] + w2 * u[2]);
                c->clippedUVs.push_back(w0 * v[0] + w1 * v[1] + w2 * v[2]);
            }
            // A convex clip of a triangle is convex: a fan from its first point covers it.
            for (size_t k = 1; k + 1 < count; ++k) {
                // Offsetting by base points into this part's vertices. Five points give the
                // triangles 0-1-2, 0-2-3 and 0-3-4 relative to base.
                c->clippedTriangles.push_back(static_cast<unsigned short>(base));
                c->clippedTriangles.push_back(static_cast<unsigned short>(base + k));
                c->clippedTriangles.push_back(static_cast<unsigned short>(base + k + 1));
            }
        }
    }
}
