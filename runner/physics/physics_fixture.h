#pragma once
// Fixture templates: one collision shape with its material and body settings, built up by game code
// or by an instance taking its object's physics shape, and copied into a library fixture by each
// binding. Templates live in a run-wide table keyed by id; ids start at 1 and are never reused.
// Lengths are in metres. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

class CPhysicsFixture {
public:
    CPhysicsFixture();

    // Each replaces the shape and drops the points of the previous one.
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetCircleShape(float radius);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool loop);
    // False when the point is refused (no room, a concave polygon, a shape without a point array).
    bool AddPoint(float x, float y);
    // Builds a polygon or chain from the points before a binding; false (after an error) when the
    // points cannot make the shape. objectName names the instance's object in the message.
    bool FinishShape(const char* objectName);
    void TranslateShape(float dx, float dy);
    b2Shape* Shape() const { return shape.get(); }
    int32_t PointCapacity() const { return pointCapacity; }
    const std::vector<b2Vec2>& Points() const { return points; }

    // Body settings, used when a binding makes the instance's body (a body that exists keeps its own).
    float linearDamping = 0;   // velocity lost per second; finite and >= 0, checked at binding
    float angularDamping = 0;  // likewise for the spin
    bool awake = true;         // false: the new body starts asleep until something touches it
    bool kinematic = false;    // a body with no density moves by its velocity alone (else it is static)
    bool loop = false;         // a chain shape closes back to its first point
    int32_t id = 0;            // the handle game code holds; from 1, never reused
    // The library definition: shape, friction, restitution, density, sensor; its filter's group
    // index is the template's group. The 32-bit category and mask are the binding's.
    b2FixtureDef def;

private:
    void Replace(b2Shape* next);

    std::unique_ptr<b2Shape> shape;  // null until a Set...Shape call
    std::vector<b2Vec2> points;      // a polygon's or chain's points in metres, in the order added
    int32_t pointCapacity = 0;       // 0: no point array
};

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
// Run end: every remaining template goes.
void PhysicsFixture_FreeAll();
