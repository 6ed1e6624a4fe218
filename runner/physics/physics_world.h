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

#include "platform/particle_solver/particle_system.h"

class CInstance;
class CSprite;
struct IBuffer;
class CPhysicsObject;

constexpr float kPhysicsPi = 3.1415927f;
constexpr int kPhysicsCategorySlots = 32;
constexpr int kPhysicsManifoldsPerContact = 8;

// One pair of fixtures in one frame: a manifold per recording (one per sub-step while touching).
struct PhysicsContact {
    int32_t manifoldCount = 0;                          // manifolds recorded, at most kPhysicsManifoldsPerContact
    b2Fixture* fixtureA = nullptr;                      // null once the fixture was removed during the frame
    b2Fixture* fixtureB = nullptr;                      // likewise
    b2Manifold manifolds[kPhysicsManifoldsPerContact];  // in local coordinates, as the library gave them
    // The same in world metres, for the contact variables.
    b2WorldManifold worldManifolds[kPhysicsManifoldsPerContact];
};

struct PhysicsCategory {
    int32_t object = -1;        // -1: free
    uint32_t categoryBits = 0;  // the slot's one bit
    uint32_t maskBits = 0;      // the bits of the objects it collides with (both ways)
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

    // Records one touching pair's manifold: a pair already listed this frame gains a manifold (one per
    // sub-step, at most kPhysicsManifoldsPerContact), a new pair takes the next record.
    void PushContact(b2Contact* contact);
    // The last record, or null; its storage is reused.
    PhysicsContact* PopContact();
    // A fixture about to be freed leaves every record (and the running event's) as null.
    void ForgetFixture(b2Fixture* fixture);
    int32_t ContactCount() const { return contactCount; }

    // Valid while a Collision event runs, for one of the contact's two instances. Points are counted
    // over all the pair's manifolds of the frame, in recording order; room units, normals unscaled.
    int32_t GetCollisionPointCount(const CInstance* instance) const;
    bool GetCollisionPoint(const CInstance* instance, int32_t index, float* x, float* y) const;
    bool GetCollisionNormal(const CInstance* instance, int32_t index, float* nx, float* ny) const;

    // The library's walk over the world for the engine's debug flags, drawn in room coordinates.
    void DrawDebug(uint32_t engineFlags);
    // The drawer's library flag word: 0 except while DrawDebug runs.
    uint32_t DebugFlags() const { return debugRender->GetFlags(); }

    // Particles and groups, in room units (particles addressed by the solver's index).
    int32_t CreateParticle(uint32_t flags, float x, float y, float xVelocity, float yVelocity, int32_t colour, float alpha,
                           int32_t category);
    void DeleteParticle(int32_t index);
    int32_t DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
    int32_t DeleteParticlesInCircle(float x, float y, float radius);
    // The first 8 pairs at most; fewer than 3 usable points raise the polygon check's message.
    int32_t DeleteParticlesInPolygon(const float* xy, int32_t count);
    void SetParticleFlags(int32_t index, uint32_t flags);
    void SetParticleFlagsByCategory(int32_t category, uint32_t flags);
    void SetParticleGroupFlags(int32_t group, uint32_t flags);
    void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xVelocity,
                            float yVelocity, float angularVelocity, int32_t colour, float alpha, float strength,
                            int32_t category);
    // The world particle parameters in room units, each refused (as a runtime error naming its
    // built-in and the value) outside what the solver can work with.
    void SetParticleRadius(float radius);
    void SetParticleDensity(float density);
    void SetParticleDamping(float damping);
    void SetParticleGravityScale(float gravityScale);
    // The shape of the group being defined, replacing the previous one (room units).
    void SetGroupShapeBox(float halfWidth, float halfHeight);
    void SetGroupShapeCircle(float radius);
    void SetGroupShapePolygon();
    // A polygon point; past the library's eight, or for another shape, nothing.
    void AddGroupShapePoint(float x, float y);
    // The group's table index; -1 when the definition has no usable shape.
    int32_t EndParticleGroup();
    void JoinParticleGroups(int32_t into, int32_t from);
    void DeleteParticleGroup(int32_t group);
    // The table entry, or null for an invalid index.
    ParticleGroup* Group(int32_t index) const;
    int32_t GroupTableLength() const { return int32_t(groupTable.size()); }
    ParticleSystem& Particles() { return *particles; }

    // Drawing in a Draw event and export into buffers (particle_draw, particle_data).
    void DrawParticles(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage);
    void DrawParticlesExt(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage, float xscale,
                          float yscale, float angle, int32_t colour, float alpha);
    void WriteParticleData(IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t end);
    void WriteAllParticleData(IBuffer* buffer, uint32_t dataFlags);
    void WriteGroupParticleData(int32_t group, IBuffer* buffer, uint32_t dataFlags);
    void WriteOneParticleData(int32_t index, IBuffer* buffer, uint32_t dataFlags);

    b2World* World() const { return world.get(); }
    // Physics objects with a body in this world (they end with it).
    std::unordered_set<CPhysicsObject*>& Objects() { return objects; }
    const PhysicsCategory& Category(int32_t slot) const { return categories[slot]; }

    int32_t updateSpeed;      // library steps per second; a frame takes updateSpeed / fps of them, 0: none
    int32_t iterations = 10;  // velocity and position iterations per library step
    float scale;              // metres per pixel
    // No steps and no contacts while set; static and kinematic bodies still follow their instances.
    bool paused = false;

private:
    void Init();
    // A new particle system with an empty group table; groups the solver frees leave the table.
    void InitParticles();
    // A particle position or velocity (room units) the solver can work with; else the built-in's
    // runtime error.
    bool CheckParticlePlace(const char* builtin, float x, float y) const;
    bool CheckParticleSpeed(const char* builtin, float xVelocity, float yVelocity) const;
    // The manifold holding point index of the current contact, with the index inside it; false when
    // instance is not one of its two or the index is past the points.
    bool FindPoint(const CInstance* instance, int32_t index, int32_t* manifold, int32_t* point) const;

    std::vector<PhysicsContact> contacts;  // grown by 10, never shrunk
    int32_t contactCount = 0;  // contacts in use this frame
    PhysicsContact* current = nullptr;  // the contact whose collision events are running, for the contact variables
    std::unique_ptr<b2World> world;  // bodies, joints and contacts; gravity (0, 10) m/s² until set
    std::unique_ptr<b2ContactListener> listener;  // records each touching pair's manifold into contacts
    std::unique_ptr<b2ContactFilter> filter;  // collides by the 32-bit category words (the library keeps 16)
    std::unique_ptr<b2Draw> debugRender;  // physics_world_draw_debug's outlines
    PhysicsCategory categories[kPhysicsCategorySlots];  // one per object that collides; slot j owns bit j
    std::unordered_set<CPhysicsObject*> objects;  // not owned; each removes itself when it goes
    // After the library world, so the particles go first.
    std::unique_ptr<ParticleSystem> particles;
    ParticleGroupDef groupDef;               // what the next particle group is made with (physics_particle_group_*)
    std::unique_ptr<b2Shape> groupShape;     // the definition's shape, kept between groups
    std::vector<ParticleGroup*> groupTable;  // null: free; grows only
};

// The current room's world, or null (no room, or a room without physics).
CPhysicsWorld* Physics_CurrentWorld();
// The instance in a body's user data (null for none).
CInstance* Physics_InstanceOf(b2Body* body);
