/*
 * Draws physics shapes and joints for debugging, by two routes. For a whole world,
 * CPhysicsWorld::DrawDebug sets the flags and the library calls back into CPhysicsDebugRender,
 * which turns metres into game units and sets the draw colour for each shape. For one object,
 * CPhysicsObject::DrawDebug walks the body's fixtures and joints itself, using the factor k it is
 * given and whatever draw colour is current.
 */
#include "runner/physics/physics_debug_draw.h"

#include "runner/draw/draw_state.h"
#include "runner/draw/shapes.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

// 256 per channel, truncated and masked to a byte: 1.0 wraps to 0.
int32_t Pack(const b2Color& c) {
    // 0.5 gives 128 and 0.9 gives 230. Red goes in the low byte.
    auto byte = [](float v) { return int32_t(v * 256.0f) & 0xFF; };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16;
}

// Draws in colour, the draw colour as it was afterwards.
class InColour {
public:
    // The old colour is read before the new one is set, and the destructor puts it back however
    // the scope is left.
    explicit InColour(int32_t colour) : saved(GR_Draw_GetColour()) { GR_Draw_SetColour(colour); }
    ~InColour() { GR_Draw_SetColour(int32_t(saved)); }
    // A copy would put the saved colour back a second time, at the end of its own life.
    InColour(const InColour&) = delete;
    InColour& operator=(const InColour&) = delete;

private:
    uint32_t saved;  // the draw colour before, put back on leaving
};

class CPhysicsDebugRender : public b2Draw {
public:
    // With no flags the library draws nothing, until DrawDebug sets some.
    explicit CPhysicsDebugRender(CPhysicsWorld* w) : world(w) { SetFlags(0); }

    void DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) override {
        InColour in(Pack(colour));
        // scale is metres per game unit, so its inverse turns metres into units: at 0.1, k is 10
        // and 3.2 metres become 32. It is read at each call, so a changed scale takes effect at
        // once.
        const float k = 1.0f / world->scale;
        for (int32 i = 0; i < count; ++i) {
            const b2Vec2& next = v[(i + 1) % count];
            GR_Draw_Line(v[i].x * k, v[i].y * k, next.x * k, next.y * k);
        }
    }
    void DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) override {
        if (count <= 2) return;
        InColour in(Pack(colour));
        const float k = 1.0f / world->scale;
        // A fan around vertex 0, which fills the shape only if it is convex. Five vertices give
        // the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (int32 i = 1; i + 1 < count; ++i)
            GR_Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
    }
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override {
        InColour in(Pack(colour));
        Ellipse(centre, radius, true);
    }
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour) override {
        InColour in(Pack(colour));
        Ellipse(centre, radius, false);
    }
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override {
        InColour in(Pack(colour));
        const float k = 1.0f / world->scale;
        GR_Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
    }
    void DrawTransform(const b2Transform& xf) override {
        const float k = 1.0f / world->scale;
        // Each axis is drawn 0.4 metres long, so its length on screen follows the scale.
        const b2Vec2 p = xf.p, x = p + 0.4f * xf.q.GetXAxis(), y = p + 0.4f * xf.q.GetYAxis();
        {
            InColour red(0x0000FF);
            GR_Draw_Line(p.x * k, p.y * k, x.x * k, x.y * k);
        }
        InColour blue(0xFF0000);
        GR_Draw_Line(p.x * k, p.y * k, y.x * k, y.y * k);
    }
    void DrawPoint(const b2Vec2& p, float, const b2Color& colour) override {
        InColour in(Pack(colour));
        const float k = 1.0f / world->scale;
        GR_Draw_Point(p.x * k, p.y * k);
    }

private:
    void Ellipse(const b2Vec2& c, float r, bool outline) {
        const float k = 1.0f / world->scale;
        // The ellipse is given by its bounding box, hence centre minus and plus radius.
        GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, outline);
    }

    CPhysicsWorld* world;  // for its scale: the library draws in metres
};

void Line(b2Vec2 a, b2Vec2 b, float k) { GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k); }

}  // namespace

// The renderer keeps a plain pointer to the world, which must outlive any drawing through it.
std::unique_ptr<b2Draw> Physics_MakeDebugRender(CPhysicsWorld* world) {
    return std::make_unique<CPhysicsDebugRender>(world);
}

// The engine's bits are not the library's, so each is mapped by name and unlisted ones are
// dropped: 0x5 gives shapes and centres of mass, 0x10 alone gives 0.
uint32_t Physics_DebugFlags(uint32_t engineFlags) {
    uint32_t flags = 0;
    if (engineFlags & 0x1) flags |= b2Draw::e_shapeBit;
    if (engineFlags & 0x2) flags |= b2Draw::e_jointBit;
    if (engineFlags & 0x4) flags |= b2Draw::e_centerOfMassBit;
    if (engineFlags & 0x8) flags |= b2Draw::e_aabbBit;
    if (engineFlags & 0x40) flags |= b2Draw::e_pairBit;
    return flags;
}

void CPhysicsWorld::DrawDebug(uint32_t engineFlags) {
    // The flags go back to 0 even when a draw raises, so no later library draw call finds them set.
    struct Reset {
        b2Draw* d;
        ~Reset() { d->SetFlags(0); }
    } reset{debugRender.get()};
    debugRender->SetFlags(Physics_DebugFlags(engineFlags));
    world->DebugDraw();
}

// Outlines circles and polygons only; fixtures of other shapes are passed over.
void CPhysicsObject::DrawDebug(float k) const {
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* s = f->GetShape();
        if (s->GetType() == b2Shape::e_circle) {
            // m_p is relative to the body, so the body's position and rotation are applied before
            // scaling.
            const b2Vec2 c = body->GetWorldPoint(static_cast<const b2CircleShape*>(s)->m_p);
            const float r = s->m_radius;
            GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
        } else if (s->GetType() == b2Shape::e_polygon) {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            for (int32 i = 0; i < p->m_count; ++i)
                Line(body->GetWorldPoint(p->m_vertices[i]), body->GetWorldPoint(p->m_vertices[(i + 1) % p->m_count]), k);
        }
    }
    // A joint is on the lists of both its bodies, so drawing both objects draws it twice.
    for (const b2JointEdge* e = body->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        // Without a record the library's own type number stands in, which works only where it
        // agrees with the kJoint values.
        const CPhysicsJoint* r = PhysicsJoint_FindByLibraryJoint(j);
        // The record's kind, so a rope (a library distance joint) is not drawn as a distance joint.
        const int32_t kind = r ? r->kind : int32_t(j->GetType());
        const b2Vec2 a = j->GetAnchorA();
        if (kind == kJointRevolute) {
            // The 2 is added after scaling, so the cross keeps its size whatever k is: an anchor
            // at x = 32 is crossed from 30 to 34.
            const float x = a.x * k, y = a.y * k;
            GR_Draw_Line(x - 2, y - 2, x + 2, y + 2);
            GR_Draw_Line(x - 2, y + 2, x + 2, y - 2);
        } else if (kind == kJointPrismatic) {
            Line(a, body->GetPosition(), k);
        } else if (kind == kJointDistance) {
            Line(a, j->GetAnchorB(), k);
        } else if (kind == kJointPulley) {
            auto* p = static_cast<b2PulleyJoint*>(j);
            // Only this body's side of the rope is drawn, then the line joining the ground
            // anchors; the other side comes when the other body's object is drawn.
            const bool isA = p->GetBodyA() == body;
            Line(isA ? p->GetAnchorA() : p->GetAnchorB(), isA ? p->GetGroundAnchorA() : p->GetGroundAnchorB(), k);
            Line(p->GetGroundAnchorA(), p->GetGroundAnchorB(), k);
        }
    }
}
