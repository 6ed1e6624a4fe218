#pragma once
// A room's physics world: one library world plus what the engine adds on top of it: pixels to
// metres, the per-frame sub-steps in place of ordinary motion, the collision categories that the
// objects' Collision events ask for, and the contact stack that turns library contacts into
// Collision events. Lengths in metres = pixels x scale; body angle = -image_angle x pi / 180.
// Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <box2d/box2d.h>

class CInstance;
class CPhysicsObject;

constexpr float kPhysicsPi = 3.1415927f;
constexpr int kPhysicsCategorySlots = 32;
constexpr int kPhysicsManifoldsPerContact = 8;

// One pair of fixtures in one frame: a manifold per recording (one per sub-step while touching).
struct PhysicsContact {
    int32_t manifoldCount = 0;
    b2Fixture* fixtureA = nullptr;  // null once the fixture was removed during the frame
    b2Fixture* fixtureB = nullptr;
    b2Manifold manifolds[kPhysicsManifoldsPerContact];
    b2WorldManifold worldManifolds[kPhysicsManifoldsPerContact];
};

struct PhysicsCategory {
    int32_t object = -1;  // -1: free
    uint32_t categoryBits = 0;
    uint32_t maskBits = 0;
};

class CPhysicsWorld {
public:
    CPhysicsWorld(float scale, int32_t updateSpeed);
    // An empty world with the source's gravity, update speed, iterations and scale (a room copied).
    explicit CPhysicsWorld(const CPhysicsWorld& source);
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;
    ~CPhysicsWorld();

    // Wakes every dynamic body unless the gravity is (0, 0).
    void SetGravity(float gx, float gy);
    // The frame's step: paths, sub-steps, write-back and Collision events.
    void Update(int32_t fps, bool anyPathFollowers);
    // The object's slot 0..31 (its parent's when it shares all its partners), or -1 when it has no
    // collision partners or no slot is left.
    int32_t AssignCollisionCategory(int32_t objectIndex);
    // Gives a fixture the slot's 32-bit words (kept in its user data) and re-filters its contacts.
    static void SetFilterWords(b2Fixture* fixture, uint32_t categoryBits, uint32_t maskBits);

    void PushContact(b2Contact* contact);
    // The last record, or null; its storage is reused.
    PhysicsContact* PopContact();
    void ForgetFixture(b2Fixture* fixture);
    int32_t ContactCount() const { return contactCount; }

    // Valid while a Collision event runs, for one of the contact's two instances.
    int32_t GetCollisionPointCount(const CInstance* instance) const;
    bool GetCollisionPoint(const CInstance* instance, int32_t index, float* x, float* y) const;
    bool GetCollisionNormal(const CInstance* instance, int32_t index, float* nx, float* ny) const;

    // The library's walk over the world for the engine's debug flags, drawn in room coordinates.
    void DrawDebug(uint32_t engineFlags);
    // The drawer's library flag word: 0 except while DrawDebug runs.
    uint32_t DebugFlags() const { return debugRender->GetFlags(); }

    b2World* World() const { return world.get(); }
    // Physics objects with a body in this world (they end with it).
    std::unordered_set<CPhysicsObject*>& Objects() { return objects; }
    const PhysicsCategory& Category(int32_t slot) const { return categories[slot]; }

    int32_t updateSpeed;
    int32_t iterations = 10;
    float scale;
    bool paused = false;

private:
    void Init();
    // The manifold holding point index of the current contact, with the index inside it; false when
    // instance is not one of its two or the index is past the points.
    bool FindPoint(const CInstance* instance, int32_t index, int32_t* manifold, int32_t* point) const;

    std::vector<PhysicsContact> contacts;  // grown by 10, never shrunk
    int32_t contactCount = 0;
    PhysicsContact* current = nullptr;
    std::unique_ptr<b2World> world;
    std::unique_ptr<b2ContactListener> listener;
    std::unique_ptr<b2ContactFilter> filter;
    std::unique_ptr<b2Draw> debugRender;
    PhysicsCategory categories[kPhysicsCategorySlots];
    std::unordered_set<CPhysicsObject*> objects;
};

// The current room's world, or null (no room, or a room without physics).
CPhysicsWorld* Physics_CurrentWorld();
// The instance in a body's user data (null for none).
CInstance* Physics_InstanceOf(b2Body* body);
