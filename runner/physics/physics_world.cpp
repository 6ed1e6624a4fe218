#include "runner/physics/physics_world.h"

#include <cmath>

#include "runner/core/instance.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room.h"

CInstance* Physics_InstanceOf(b2Body* body) { return reinterpret_cast<CInstance*>(body->GetUserData().pointer); }

CPhysicsWorld::CPhysicsWorld(float scale_, int32_t updateSpeed_)
    : updateSpeed(updateSpeed_), scale(scale_), world(std::make_unique<b2World>(b2Vec2(0, 10))) {
    Init();
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& source)
    : updateSpeed(source.updateSpeed), iterations(source.iterations), scale(source.scale),
      world(std::make_unique<b2World>(source.world->GetGravity())) {
    Init();
}

CPhysicsWorld::~CPhysicsWorld() {
    // The groups' particles go first, while the table and the library world still stand.
    particles->SetGroupListener(nullptr, nullptr);
    particles.reset();
    groupTable.clear();
    // The bodies and joints go with the library world; the instances only lose their physics objects.
    PhysicsJoint_ForgetWorld(this);
    // A copy: each Orphan takes its object out of the set being walked.
    const std::unordered_set<CPhysicsObject*> owned = objects;
    for (CPhysicsObject* o : owned) o->Orphan();
    world->SetContactListener(nullptr);
    world->SetContactFilter(nullptr);
    world->SetDebugDraw(nullptr);
}

void CPhysicsWorld::SetGravity(float gx, float gy) {
    world->SetGravity(b2Vec2(gx, gy));
    if (gx == 0 && gy == 0) return;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        // A sleeping body would not feel the new pull until something touched it.
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void CPhysicsWorld::Update(int32_t fps, bool anyPathFollowers) {
    if (fps <= 0) return;
    CRoom* room = Room_Current();
    if (anyPathFollowers && room) {
        // A copy: a path-end event may make or destroy instances.
        const std::vector<CInstance*> list = room->active;
        for (CInstance* i : list) {
            if (!i->pathState || (i->instanceFlags & INSTANCE_INACTIVE_MASK)) continue;
            if (i->AdvancePath()) PerformEvent(i, i, kEventOther, kOtherEndOfPath);
            // Paths carry static and kinematic bodies along; dynamic bodies answer only to forces.
            CPhysicsObject* po = i->physicsObject;
            if (po && po->body->GetType() != b2_dynamicBody && world->IsLocked() == false) {
                po->body->SetTransform(b2Vec2(i->x * scale, i->y * scale), po->body->GetAngle());
                po->body->SetAwake(true);
            }
        }
    }
    if (paused) return;
    for (b2Body* b = world->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        CInstance* i = Physics_InstanceOf(b);
        if (i && i->physicsObject) {
            if (i->instanceFlags & INSTANCE_FLAG_MARKED) {
                // A destroyed instance's body leaves before the step, so nothing collides with it any more.
                delete i->physicsObject;
                i->physicsObject = nullptr;
            } else {
                // For phy_position_xprevious and yprevious.
                i->physicsObject->previous = b->GetPosition();
            }
        }
        b = next;
    }
    if (updateSpeed > 0) {
        const float dt = 1.0f / float(updateSpeed);
        // updateSpeed / fps library steps cover one game frame: whole steps, then the fraction left over, so the
        // simulated time matches the game's whatever the two rates are.
        for (float n = float(updateSpeed) / float(fps); n > 0; n -= 1) {
            world->Step(n > 1 ? dt : n * dt, iterations, iterations);
            particles->Step(n > 1 ? dt : n * dt);
        }
    }
    world->ClearForces();
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* i = Physics_InstanceOf(b);
        if (!i || !i->physicsObject) continue;
        const float a = b->GetAngle();
        float ox = i->physicsObject->offsetX, oy = i->physicsObject->offsetY;
        // The instance's origin sits at the offset from the body's origin, turned with the body.
        if (ox != 0 || oy != 0) {
            const float c = std::cos(a), s = std::sin(a);
            const float rx = ox * c - oy * s;
            oy = ox * s + oy * c;
            ox = rx;
        }
        i->x = b->GetPosition().x / scale + ox;
        i->y = b->GetPosition().y / scale + oy;
        i->SetImageAngle(-a * 180.0f / kPhysicsPi);
        i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        i->MarkCollisionDirty();
    }
    // The contact variables read current: an event that raises must not leave it pointing at a record the next
    // frame reuses.
    struct ClearCurrent {
        PhysicsContact*& current;
        ~ClearCurrent() { current = nullptr; }
    } clear{current};
    while (PhysicsContact* c = PopContact()) {
        // A fixture removed by an earlier event of this frame left null behind (ForgetFixture).
        if (!c->fixtureA || !c->fixtureB || !c->fixtureA->GetBody() || !c->fixtureB->GetBody()) continue;
        CInstance* a = Physics_InstanceOf(c->fixtureA->GetBody());
        CInstance* b = Physics_InstanceOf(c->fixtureB->GetBody());
        constexpr uint32_t kGone = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED;
        if (!a || !b || (a->instanceFlags & kGone) || (b->instanceFlags & kGone)) continue;
        current = c;
        // Both instances get the Collision event with the other, a first.
        PerformEvent(a, b, kEventCollision, b->objectIndex);
        PerformEvent(b, a, kEventCollision, a->objectIndex);
        current = nullptr;
    }
}

CPhysicsWorld* Physics_CurrentWorld() {
    CRoom* room = Room_Current();
    return room ? room->physics : nullptr;
}
