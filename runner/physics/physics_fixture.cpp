#include "runner/physics/physics_fixture.h"

#include <unordered_map>

#include "runner/core/runtime_errors.h"
#include "runner/physics/physics_check.h"

namespace {
struct FixtureTable {
    std::unordered_map<int32_t, std::unique_ptr<CPhysicsFixture>> records;  // by id
    int32_t lastId = 0;  // the id last handed out; kept past FreeAll so an old handle never finds a new template
};
FixtureTable& Fixtures() {
    static FixtureTable table;
    return table;
}
std::unordered_map<int32_t, std::unique_ptr<CPhysicsFixture>>& Table() { return Fixtures().records; }
}  // namespace

CPhysicsFixture::CPhysicsFixture() {
    def.friction = 0.2f;
    def.restitution = 0;
    def.density = 0;
    def.isSensor = false;
}

void CPhysicsFixture::Replace(b2Shape* next) {
    shape.reset(next);
    def.shape = next;
    points.clear();
    pointCapacity = 0;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
    auto* box = new b2PolygonShape();
    box->SetAsBox(halfWidth, halfHeight);
    Replace(box);
}

void CPhysicsFixture::SetCircleShape(float radius) {
    auto* circle = new b2CircleShape();
    circle->m_radius = radius;
    Replace(circle);
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
    auto* edge = new b2EdgeShape();
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    Replace(edge);
    points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
    pointCapacity = 2;
}

void CPhysicsFixture::SetPolygonShape() {
    Replace(new b2PolygonShape());
    points.reserve(8);
    pointCapacity = 8;
}

void CPhysicsFixture::SetChainShape(bool loopChain) {
    Replace(new b2ChainShape());
    loop = loopChain;
    points.reserve(8);
    pointCapacity = 8;
}

bool CPhysicsFixture::AddPoint(float x, float y) {
    if (!shape) {
        Error_Raise("physics_fixture_add_point called without shape having been set");
        return false;
    }
    // A box has a polygon shape but no point array to write into.
    if (pointCapacity == 0) return false;
    if (shape->GetType() == b2Shape::e_polygon) {
        // The library's polygons hold at most b2_maxPolygonVertices (8) points.
        if (points.size() >= 8) return false;
        points.push_back(b2Vec2(x, y));
        const size_t n = points.size();
        if (n < 3) return true;
        // Checked as each point arrives, so the point that breaks the shape is the one refused: every other point
        // must lie on the inner side of every edge (within a small tolerance for collinear points).
        for (size_t i = 0; i < n; ++i) {
            const b2Vec2& a = points[i];
            const b2Vec2& b = points[(i + 1) % n];
            for (size_t j = 0; j < n; ++j) {
                if (j == i || j == (i + 1) % n) continue;
                const b2Vec2& p = points[j];
                if ((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) <= -0.00001f) {
                    Error_Raise("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
                    return false;
                }
            }
        }
        return true;
    }
    if (shape->GetType() == b2Shape::e_chain) {
        if (int32_t(points.size()) >= pointCapacity) {
            // Chains have no point limit; the capacity only tells a shape with a point array from one without.
            pointCapacity = int32_t(points.size()) * 3 / 2;
            points.reserve(size_t(pointCapacity));
        }
        points.push_back(b2Vec2(x, y));
        return true;
    }
    return false;
}

bool CPhysicsFixture::FinishShape(const char* objectName) {
    if (!shape || pointCapacity == 0) return true;
    if (shape->GetType() == b2Shape::e_polygon) {
        if (points.size() <= 2) {
            Error_Raise("Too few vertices in polygon shape fixture for %s", objectName ? objectName : "<undefined>");
            return false;
        }
        if (!Physics_CheckPolygon(points.data(), int(points.size()))) return false;
        static_cast<b2PolygonShape*>(shape.get())->Set(points.data(), int32(points.size()));
        return true;
    }
    if (shape->GetType() == b2Shape::e_chain) {
        if (!Physics_CheckChain(points.data(), int(points.size()), loop)) return false;
        // A chain's vertices can be made only once: each binding builds a fresh one.
        auto* chain = new b2ChainShape();
        // An open chain's ends are their own ghost neighbours: nothing lies beyond them for edges to meet.
        if (loop)
            chain->CreateLoop(points.data(), int32(points.size()));
        else
            chain->CreateChain(points.data(), int32(points.size()), points.front(), points.back());
        shape.reset(chain);
        def.shape = chain;
    }
    return true;
}

void CPhysicsFixture::TranslateShape(float dx, float dy) {
    if (!shape) return;
    const b2Vec2 d(dx, dy);
    switch (shape->GetType()) {
    case b2Shape::e_circle: static_cast<b2CircleShape*>(shape.get())->m_p += d; break;
    case b2Shape::e_edge: {
        auto* e = static_cast<b2EdgeShape*>(shape.get());
        e->m_vertex1 += d, e->m_vertex2 += d;
        break;
    }
    case b2Shape::e_polygon: {
        auto* p = static_cast<b2PolygonShape*>(shape.get());
        for (int32 i = 0; i < p->m_count; ++i) p->m_vertices[i] += d;
        break;
    }
    case b2Shape::e_chain: {
        auto* c = static_cast<b2ChainShape*>(shape.get());
        for (int32 i = 0; i < c->m_count; ++i) c->m_vertices[i] += d;
        c->m_prevVertex += d, c->m_nextVertex += d;
        break;
    }
    default: break;
    }
}

CPhysicsFixture* PhysicsFixture_Create() {
    auto fixture = std::make_unique<CPhysicsFixture>();
    fixture->id = ++Fixtures().lastId;
    CPhysicsFixture* made = fixture.get();
    Table()[made->id] = std::move(fixture);
    return made;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second.get();
}

bool PhysicsFixture_Delete(int32_t id) { return Table().erase(id) > 0; }

void PhysicsFixture_FreeAll() { Table().clear(); }
