#pragma once
// An instance's part in physics: the library body whose user data is the instance, the fixtures
// bindings put on it (ids count up from 0 for the object's life) and the operations the built-ins
// and the phy_* variables use. Positions in metres unless stated. Main thread only.
#include <cstdint>
#include <unordered_map>

#include <box2d/box2d.h>

class CInstance;
class CPhysicsFixture;
class CPhysicsWorld;

class CPhysicsObject {
public:
    CPhysicsObject(CPhysicsWorld* world, b2Body* body, CInstance* instance, float offsetX, float offsetY, int32_t slot);
    // Destroys the body in its world, its joints (and their records) first.
    ~CPhysicsObject();
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;
    // The world is going with its bodies: the instance loses this object, which frees itself.
    void Orphan();

    // The binding's id (the next one, taken even when the fixture is not the body's).
    int32_t AddFixture(b2Fixture* fixture);
    // Destroys the fixture of that id; false for an unknown id or while the world steps.
    bool RemoveFixture(int32_t id);
    // The fixture of that id, or null.
    b2Fixture* Fixture(int32_t id) const;

    // Forces and impulses at a point (metres), in world or (Local) body axes; dynamic bodies only,
    // and non-finite values are refused with the library's check text.
    void ApplyForce(float px, float py, float fx, float fy);
    void ApplyImpulse(float px, float py, float ix, float iy);
    void ApplyLocalForce(float px, float py, float fx, float fy);
    void ApplyLocalImpulse(float px, float py, float ix, float iy);
    void ApplyAngularImpulse(float impulse);
    void ApplyTorque(float torque);
    void SetPosition(float x, float y);
    // Degrees in the body's sense (phy_rotation is -image_angle).
    void SetRotation(float degrees);
    // A static body given a non-zero velocity becomes kinematic.
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degreesPerSecond);
    void SetMassData(float mass, float cx, float cy, float inertia);
    // The body's circle and polygon outlines and its joints' marks, in the draw colour; k = 1 / scale.
    void DrawDebug(float k) const;
    // The nearest fixture hit along p1..p2 (metres) within maxFraction; false for none.
    bool RayCast(b2Vec2 p1, b2Vec2 p2, float maxFraction, float* fraction, b2Vec2* normal) const;

    CPhysicsWorld* world;  // the world the body lives in; not owned
    b2Body* body;  // owned through the world; user data is the instance
    CInstance* instance;  // not owned; its physicsObject points back here
    float offsetX, offsetY;  // pixels, rotated by the body angle at write-back
    b2Vec2 previous;         // the body position before the last step
    int32_t slot;  // the object's collision-category slot in the world; -1 when none was free
    int32_t nextFixtureId = 0;  // the id the next binding on this body takes
    std::unordered_map<int32_t, b2Fixture*> fixtures;  // binding id -> the body's library fixture

private:
    bool orphaned = false;  // the world went first: the body is already gone and must not be destroyed
};

// Binds template to instance in world (making its body at the first binding); the fixture id, or -1.
// originOffsetMode (an object's own shape) puts the body origin at the offset and keeps the instance
// at its position at write-back; otherwise the shape is moved by the offset.
int32_t Physics_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float ox, float oy,
                            bool originOffsetMode);
// The instance gets its object's physics shape in the current room's world.
void Physics_CreateInstanceBody(CInstance* instance);
// Whether a fixture of instance's body, placed at (x, y, angle) in metres and radians, overlaps a
// fixture of other's body where it is; false when either has no body.
bool Physics_TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle);
