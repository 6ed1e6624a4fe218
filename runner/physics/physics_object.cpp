#include "runner/physics/physics_object.h"

#include "runner/core/instance.h"
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_world.h"

CPhysicsObject::CPhysicsObject(CPhysicsWorld* w, b2Body* b, CInstance* i, float ox, float oy, int32_t s)
    : world(w), body(b), instance(i), offsetX(ox), offsetY(oy), previous(b->GetPosition()), slot(s) {
    world->Objects().insert(this);
}

CPhysicsObject::~CPhysicsObject() {
    world->Objects().erase(this);
    if (orphaned) return;
    // Contacts recorded this frame must not name fixtures about to be freed.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) world->ForgetFixture(f);
    // Destroying while the world steps would corrupt it; the body then stays, unowned and inert.
    if (Physics_CheckUnlocked(world->World())) {
        PhysicsJoint_RemoveForBody(body);
        world->World()->DestroyBody(body);
    } else {
        body->GetUserData().pointer = 0;
    }
}

void CPhysicsObject::Orphan() {
    orphaned = true;
    if (instance && instance->physicsObject == this) instance->physicsObject = nullptr;
    delete this;
}

int32_t CPhysicsObject::AddFixture(b2Fixture* fixture) {
    const int32_t id = nextFixtureId++;
    // Only a fixture the body really holds is entered; the id is used up either way.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (f == fixture) {
            fixtures[id] = fixture;
            break;
        }
    return id;
}

b2Fixture* CPhysicsObject::Fixture(int32_t id) const {
    auto it = fixtures.find(id);
    return it == fixtures.end() ? nullptr : it->second;
}

bool CPhysicsObject::RemoveFixture(int32_t id) {
    b2Fixture* f = Fixture(id);
    if (!f || !Physics_CheckUnlocked(world->World())) return false;
    world->ForgetFixture(f);
    body->DestroyFixture(f);
    fixtures.erase(id);
    return true;
}

namespace {
bool Dynamic(b2Body* b) { return b->GetType() == b2_dynamicBody; }
bool Finite(float a, float b, float c, float d) {
    return Physics_Check(Physics_Finite(a) && Physics_Finite(b) && Physics_Finite(c) && Physics_Finite(d), "b2IsValid(value)");
}
}  // namespace

void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy) {
    // Static and kinematic bodies take no force (nor is what they are given checked).
    if (Dynamic(body) && Finite(px, py, fx, fy)) body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}
void CPhysicsObject::ApplyImpulse(float px, float py, float ix, float iy) {
    if (Dynamic(body) && Finite(px, py, ix, iy)) body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}
void CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy) {
    if (Dynamic(body) && Finite(px, py, fx, fy))
        body->ApplyForce(body->GetWorldVector(b2Vec2(fx, fy)), body->GetWorldPoint(b2Vec2(px, py)), true);
}
void CPhysicsObject::ApplyLocalImpulse(float px, float py, float ix, float iy) {
    if (Dynamic(body) && Finite(px, py, ix, iy))
        body->ApplyLinearImpulse(body->GetWorldVector(b2Vec2(ix, iy)), body->GetWorldPoint(b2Vec2(px, py)), true);
}
void CPhysicsObject::ApplyAngularImpulse(float impulse) {
    if (Dynamic(body) && Finite(impulse, 0, 0, 0)) body->ApplyAngularImpulse(impulse, true);
}
void CPhysicsObject::ApplyTorque(float torque) {
    if (Dynamic(body) && Finite(torque, 0, 0, 0)) body->ApplyTorque(torque, true);
}

void CPhysicsObject::SetPosition(float x, float y) {
    if (!Finite(x, y, 0, 0) || !Physics_CheckUnlocked(world->World())) return;
    // Woken so that contacts at the new place are found in the next step.
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    body->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
    if (!Finite(degrees, 0, 0, 0) || !Physics_CheckUnlocked(world->World())) return;
    body->SetTransform(body->GetPosition(), degrees * kPhysicsPi / 180.0f);
    body->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
    if (!Finite(vx, vy, 0, 0)) return;
    // A static body cannot move; one given a velocity becomes kinematic, which moves by it alone.
    if (vx * vx + vy * vy > 0 && body->GetType() == b2_staticBody) {
        if (!Physics_CheckUnlocked(world->World())) return;
        body->SetType(b2_kinematicBody);
    }
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(vx, vy));
    body->SetAwake(true);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond, 0, 0, 0)) return;
    if (body->GetType() != b2_staticBody) body->SetAngularVelocity(degreesPerSecond * kPhysicsPi / 180.0f);
    body->SetAwake(true);
}

void CPhysicsObject::SetMassData(float mass, float cx, float cy, float inertia) {
    if (!Finite(mass, cx, cy, inertia) || !Physics_CheckUnlocked(world->World())) return;
    // The library takes the inertia about the centre: what is left must stay positive.
    const float effective = mass > 0 ? mass : 1.0f;
    if (inertia > 0 && !body->IsFixedRotation() &&
        !Physics_Check(inertia - effective * (cx * cx + cy * cy) > 0, "m_I > 0.0f"))
        return;
    b2MassData m;
    m.mass = mass;
    m.center = b2Vec2(cx, cy);
    m.I = inertia;
    body->SetMassData(&m);
}
