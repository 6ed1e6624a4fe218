// The world's contact stack and the library callbacks that fill it, the 32-bit collision filter
// and the collision queries of the running Collision event.
#include <cstdio>

#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/physics/physics_debug_draw.h"
#include "runner/physics/physics_world.h"


namespace {

// Solved contacts every sub-step; sensors only as they begin (the library solves none for them).
class ContactListener : public b2ContactListener {
public:
    explicit ContactListener(CPhysicsWorld* w) : world(w) {}
    void BeginContact(b2Contact* contact) override {
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world->PushContact(contact);
    }
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { world->PushContact(contact); }

private:
    CPhysicsWorld* world;  // the owner, whose contact list takes the pairs
};

// The library's filter words are 16 bits; the engine's 32 categories live in the fixture's user
// data (category in the low word, mask in the high one).
class ContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const b2Filter& fa = a->GetFilterData();
        const b2Filter& fb = b->GetFilterData();
        // A shared non-zero group decides alone: 3 and 3 collide whatever the masks say, -2 and -2
        // never do. Groups 3 and 4 go on to the category test.
        if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
        const uintptr_t wa = a->GetUserData().pointer, wb = b->GetUserData().pointer;
        const uint32_t categoryA = uint32_t(wa), maskA = uint32_t(uint64_t(wa) >> 32);
        const uint32_t categoryB = uint32_t(wb), maskB = uint32_t(uint64_t(wb) >> 32);
        return (maskA & categoryB) != 0 && (maskB & categoryA) != 0;
    }
};

}  // namespace

void CPhysicsWorld::Init() {
    paused = false;
    current = nullptr;
    contacts.resize(10);
    contactCount = 0;
    // The library keeps plain pointers to the listener, the filter and the debug renderer, so
    // these members own them and must last as long as the world can call them.
    listener = std::make_unique<ContactListener>(this);
    filter = std::make_unique<ContactFilter>();
    world->SetContactListener(listener.get());
    world->SetContactFilter(filter.get());
    debugRender = Physics_MakeDebugRender(this);
    world->SetDebugDraw(debugRender.get());
    for (PhysicsCategory& c : categories) c = PhysicsCategory();
    InitParticles();
}

void CPhysicsWorld::SetFilterWords(b2Fixture* fixture, uint32_t categoryBits, uint32_t maskBits) {
    // The layout ContactFilter unpacks: category 0x4 with mask 0x3 becomes 0x300000004. Both words
    // fit only where uintptr_t has 64 bits.
    fixture->GetUserData().pointer = uintptr_t(uint64_t(maskBits) << 32 | categoryBits);
    // The library does not watch the user data, so it has to be told to filter the fixture's
    // existing contacts again.
    fixture->Refilter();
}

// Adds the contact to the record its fixture pair already has on the stack, in either order, or
// opens a new one. A pair solved in several sub-steps thus gathers manifolds in one record and is
// popped once.
void CPhysicsWorld::PushContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    // Worked out now, while the bodies stand where they met. A sensor's manifold has no points, so
    // wm stays unfilled there, and FindPoint never picks such a manifold.
    b2WorldManifold wm;
    wm.Initialize(contact->GetManifold(), a->GetBody()->GetTransform(), a->GetShape()->m_radius,
                  b->GetBody()->GetTransform(), b->GetShape()->m_radius);
    for (int32_t i = 0; i < contactCount; ++i) {
        PhysicsContact& c = contacts[size_t(i)];
        if (!((c.fixtureA == a && c.fixtureB == b) || (c.fixtureA == b && c.fixtureB == a))) continue;
        if (c.manifoldCount >= kPhysicsManifoldsPerContact) {
            Console_PrintfDebug("WARNING: Too many manifolds in collision\n");
            return;
        }
        c.manifolds[c.manifoldCount] = *contact->GetManifold();
        c.worldManifolds[c.manifoldCount] = wm;
        ++c.manifoldCount;
        return;
    }
    // Growing can move the whole list, so a pointer from PopContact must not be used after another
    // push.
    if (size_t(contactCount) == contacts.size()) contacts.resize(contacts.size() + 10);
    PhysicsContact& c = contacts[size_t(contactCount++)];
    c.manifoldCount = 1;
    c.fixtureA = a;
    c.fixtureB = b;
    c.manifolds[0] = *contact->GetManifold();
    c.worldManifolds[0] = wm;
}

// Last in, first out. Popping only lowers the count, so the record stays readable until a later
// PushContact reuses its place.
PhysicsContact* CPhysicsWorld::PopContact() { return contactCount > 0 ? &contacts[size_t(--contactCount)] : nullptr; }

// Call this before the fixture is destroyed, or IsOneOf would follow a dangling pointer. The
// records stay on the stack, so a popped one can hold a null fixture.
void CPhysicsWorld::ForgetFixture(b2Fixture* fixture) {
    for (int32_t i = 0; i < contactCount; ++i) {
        if (contacts[size_t(i)].fixtureA == fixture) contacts[size_t(i)].fixtureA = nullptr;
        if (contacts[size_t(i)].fixtureB == fixture) contacts[size_t(i)].fixtureB = nullptr;
    }
    // The running event's record has left the stack but may still name the fixture.
    if (current && current->fixtureA == fixture) current->fixtureA = nullptr;
    if (current && current->fixtureB == fixture) current->fixtureB = nullptr;
}

namespace {
bool IsOneOf(const PhysicsContact* c, const CInstance* instance) {
    if (!c || !instance) return false;
    for (b2Fixture* f : {c->fixtureA, c->fixtureB})
        if (f && Physics_InstanceOf(f->GetBody()) == instance) return true;
    return false;
}
}  // namespace

// A point that touches through several sub-steps counts once for each manifold stored. Without a
// current record, or for an instance not in it, the count is 0.
int32_t CPhysicsWorld::GetCollisionPointCount(const CInstance* instance) const {
    if (!IsOneOf(current, instance)) return 0;
    int32_t n = 0;
    for (int32_t m = 0; m < current->manifoldCount; ++m) n += current->manifolds[m].pointCount;
    return n;
}

// Turns an index that runs over all the manifolds into a manifold and a point within it. With
// manifolds of 2 and 1 points, index 2 passes the first as 2 - 2 = 0 and lands on manifold 1,
// point 0. On failure the outputs are left as they were.
bool CPhysicsWorld::FindPoint(const CInstance* instance, int32_t index, int32_t* manifold, int32_t* point) const {
    if (!IsOneOf(current, instance) || index < 0) return false;
    for (int32_t m = 0; m < current->manifoldCount; ++m) {
        if (index < current->manifolds[m].pointCount) {
            *manifold = m;
            *point = index;
            return true;
        }
        index -= current->manifolds[m].pointCount;
    }
    return false;
}

// The stored points are in metres, and dividing by scale gives game units: at 0.1, 3.2 becomes 32.
bool CPhysicsWorld::GetCollisionPoint(const CInstance* instance, int32_t index, float* x, float* y) const {
    int32_t m = 0, p = 0;
    if (!FindPoint(instance, index, &m, &p)) return false;
    *x = current->worldManifolds[m].points[p].x / scale;
    *y = current->worldManifolds[m].points[p].y / scale;
    return true;
}

// All points of a manifold share one normal, so the index only selects the manifold. A direction
// needs no scaling.
bool CPhysicsWorld::GetCollisionNormal(const CInstance* instance, int32_t index, float* nx, float* ny) const {
    int32_t m = 0, p = 0;
    if (!FindPoint(instance, index, &m, &p)) return false;
    *nx = current->worldManifolds[m].normal.x;
    *ny = current->worldManifolds[m].normal.y;
    return true;
}
