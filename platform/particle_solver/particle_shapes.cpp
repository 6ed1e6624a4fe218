/*
 * Measures a world point against one child of a shape. Circles are solved directly, edges and
 * chain links through SegmentDistance, and polygons by their side planes, then by SegmentDistance
 * if the point lies outside. ParticleShape_Contains reads the sign of the same distance.
 */
#include "platform/particle_solver/particle_shapes.h"

#include <cmath>

namespace {

// Distance from p to the segment ab, and the normal from the segment towards p.
void SegmentDistance(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p, float* distance, b2Vec2* normal) {
    const b2Vec2 ab = b - a;
    const float len2 = b2Dot(ab, ab);
    // A segment of zero length takes t = 0 and is measured from a; the clamp makes a point beyond
    // an end measure from that end.
    float t = len2 > 0 ? b2Dot(p - a, ab) / len2 : 0;
    t = b2Clamp(t, 0.0f, 1.0f);
    const b2Vec2 d = p - (a + t * ab);
    const float len = d.Length();
    *distance = len;
    if (len > b2_epsilon) {
        *normal = (1.0f / len) * d;
    } else {
        // On the segment: its left-hand normal.
        b2Vec2 n(ab.y, -ab.x);
        n.Normalize();
        *normal = n;
    }
}

}  // namespace

void ParticleShape_Distance(const b2Shape& shape, const b2Transform& xf, int32 child, const b2Vec2& p,
                            float* distance, b2Vec2* normal) {
    switch (shape.GetType()) {
        case b2Shape::e_circle: {
            const auto& c = static_cast<const b2CircleShape&>(shape);
            const b2Vec2 d = p - b2Mul(xf, c.m_p);
            const float len = d.Length();
            *distance = len - c.m_radius;
            *normal = len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0, -1);
            return;
        }
        case b2Shape::e_edge: {
            const auto& e = static_cast<const b2EdgeShape&>(shape);
            SegmentDistance(b2Mul(xf, e.m_vertex1), b2Mul(xf, e.m_vertex2), p, distance, normal);
            return;
        }
        case b2Shape::e_chain: {
            b2EdgeShape e;
            static_cast<const b2ChainShape&>(shape).GetChildEdge(&e, child);
            SegmentDistance(b2Mul(xf, e.m_vertex1), b2Mul(xf, e.m_vertex2), p, distance, normal);
            return;
        }
        case b2Shape::e_polygon: {
            const auto& poly = static_cast<const b2PolygonShape&>(shape);
            const b2Vec2 local = b2MulT(xf, p);
            // In the polygon's own frame only the point needs transforming. For a box reaching 1
            // each way and a point at (0.8, 0) the sides give -0.2, -1, -1 and -1.8; the greatest,
            // -0.2, is the nearest way out.
            float maxSeparation = -b2_maxFloat;
            int32 best = 0;
            for (int32 i = 0; i < poly.m_count; ++i) {
                const float s = b2Dot(poly.m_normals[i], local - poly.m_vertices[i]);
                if (s > maxSeparation) maxSeparation = s, best = i;
            }
            if (maxSeparation <= 0) {
                // Inside: out through the nearest side.
                *distance = maxSeparation;
                *normal = b2Mul(xf.q, poly.m_normals[best]);
                return;
            }
            // Past a corner the side planes fall short: for that box and (4, 5) they give at most
            // 4, while the corner is 5 away.
            float nearest = b2_maxFloat;
            b2Vec2 n(0, 0);
            for (int32 i = 0; i < poly.m_count; ++i) {
                float d;
                b2Vec2 dn;
                SegmentDistance(poly.m_vertices[i], poly.m_vertices[(i + 1) % poly.m_count], local, &d, &dn);
                if (d < nearest) nearest = d, n = dn;
            }
            *distance = nearest;
            *normal = b2Mul(xf.q, n);
            return;
        }
        default:
            *distance = b2_maxFloat;
            *normal = b2Vec2(0, 0);
    }
}

bool ParticleShape_Contains(const b2Shape& shape, const b2Transform& xf, const b2Vec2& p) {
    // A point on an edge has distance 0, which the test below would take as inside. Circles and
    // polygons have a single child, hence child 0.
    if (shape.GetType() != b2Shape::e_circle && shape.GetType() != b2Shape::e_polygon) return false;
    float d;
    b2Vec2 n;
    ParticleShape_Distance(shape, xf, 0, p, &d, &n);
    return d <= 0;
}
