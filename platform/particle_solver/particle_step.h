#pragma once
// One step of a particle system: neighbours from a sorted uniform grid, contacts with the world's
// fixtures, the behaviour of each flag as velocity changes, then the contacts solved as a body's
// contacts are: each pair of particles and each particle on a fixture keeps a closest distance
// through an impulse that is warm-started from the last step (so a deep pool carries its weight
// from step to step instead of squashing until a step's few iterations can hold it), then the move,
// then a pass that parts what is still too close by moving positions only (so putting overlaps
// right adds no speed). Dynamic bodies take the opposite impulses. Its buffers keep their capacity
// from step to step.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <box2d/box2d.h>

#include "platform/particle_solver/particle_system.h"
#include "platform/particle_solver/particle_types.h"

// 1 / sqrt(x) as the library takes it: the classic bit-level estimate with one Newton step,
// within 0.2%. Where the library uses it, ours does too, so that its results come out alike.
inline float ApproxInvSqrt(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5f3759dfu - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.5f * x * y * y);
}

// The target of a contact the solve leaves alone: no closing speed is below it.
constexpr float kUnheld = -INFINITY;

// A contact within 60 degrees of straight up or down (its cosine) covers a particle or lies on it:
// a particle with nothing above it is on its pool's open surface.
constexpr float kCovered = 0.5f;

class ParticleStep {
public:
    explicit ParticleStep(ParticleSystem* s) : system(s) {}
    void Run(float dt);
    // Scratch for the zombie removal.
    std::vector<int32_t>& IndexMap() { return indexMap; }
    // The particles were renumbered (newIndex: the new index of each old one, -1 for one removed;
    // count: how many there are now): the remembered impulses follow them.
    void Renumber(const std::vector<int32_t>& newIndex, int32_t count);
    // The last step's contacts: between particles, and of particles with fixtures.
    int32_t ContactCount() const { return int32_t(contacts.size()); }
    int32_t BodyContactCount() const { return int32_t(bodyContacts.size()); }

private:
    // A particle's place in the neighbour grid. Sorted by key, the cells lie row after row, so the
    // neighbours right of and below a cell are found by cursors that follow along, without a hash
    // table.
    struct Proxy {
        uint64_t key;   // the cell: row in the high half, column in the low, sign bits flipped to sort
        int32_t index;  // the particle
    };
    // Two particles closer than a diameter; normal from a to b. What every iteration of the solve
    // reads, kept small so the iterations stream through less memory; the rest is in ContactInfo.
    struct Contact {
        int32_t a, b;        // particle indices, at least one of them movable
        b2Vec2 normal;       // unit
        float target;        // the closing speed allowed this step: the gap over the step, or 0 once
                             // closer; kUnheld for a lone pair, which the solve leaves alone
        float impulse;       // the push apart (velocity), never below 0; warm-started
        float moveA, moveB;  // 1 for a movable particle, 0 for a wall particle
    };
    // The rest of a contact, at the same index.
    struct ContactInfo {
        float weight;        // 1 - distance / diameter: 0 just touching, 1 on top of each other
        float distance;      // metres
        float minDistance;   // metres: the pair comes no closer than this
        float friction;      // the powder friction so far this step (velocity, along the tangent)
        uint32_t flags;      // both particles' flags together
    };
    // A body touched by particles this step, with a copy of its motion that the solver's impulses
    // change as they go; what it took in total is handed to the body at the end of the step.
    struct BodySlot {
        b2Body* body;
        b2Vec2 centre;              // world centre of mass
        b2Vec2 velocity;            // of the centre
        float angularVelocity;
        float invMass, invInertia;  // 0 for static and kinematic bodies
        bool denser;                // a dynamic body denser than the particles: it sinks
        b2Vec2 impulse;             // linear impulse taken so far
        float angularImpulse;       // about the centre
    };
    // A particle closer than a diameter to a fixture's child; normal from the fixture to the particle.
    struct BodyContact {
        int32_t index;       // the particle (never a wall particle)
        b2Fixture* fixture;  // the fixture touched; its body takes the opposite push
        int32_t child;       // the child shape of a chain
        int32_t slot;        // the body's slot
        float weight;        // 1 - distance / diameter; above 1 inside the shape
        b2Vec2 normal;       // unit
        float impulse;       // the push out (velocity), never below 0; warm-started
        float friction;      // a powder grain's friction on it so far this step (velocity, along the tangent)
        bool unheld;         // a lone particle by a static fixture: pushed by the weight, kept only outside
    };
    // What a particle's contacts pushed with at the end of the last step, to start the next from:
    // those with higher-numbered particles (each pair once) and those with fixtures.
    static constexpr int kRemembered = 6;
    struct Memory {
        int32_t other[kRemembered];   // the first `pairs` are in use
        float impulse[kRemembered];
        const b2Fixture* fixture[2];  // the first `fixtures`; compared, never followed: it may be gone
        int32_t child[2];
        float fixtureImpulse[2];
        uint8_t pairs, fixtures;
        void Clear() { pairs = fixtures = 0; }
    };
    class FixtureQuery;

    uint64_t KeyOf(const b2Vec2& p) const;
    // The first proxy at or after the key.
    size_t LowerBound(uint64_t key) const;
    void BuildGrid();
    void FindContacts();
    void FindBodyContacts();
    void ReleaseUnpressed();
    void AddFixture(b2Fixture* fixture);
    bool Movable(int32_t i) const;
    // How a push divides between the two: half each, or all of it to the one that moves.
    static float Share(const Contact& c) { return 1.5f - 0.5f * (c.moveA + c.moveB); }
    float MinDistance(int32_t a, int32_t b, uint32_t flags) const;
    // The share of a push the first particle of a pair takes when the second lies t (weighted
    // heights) above it: a half for a level pair, towards none as the second rises.
    static float LowerShare(float t) { return 0.5f - 0.5f * t / (1 + std::fabs(t)); }

    // Bodies (particle_bodies.cpp).
    void AddSlot(b2Body* body);
    b2Vec2 BodyVelocityAt(const BodySlot& slot, const b2Vec2& p) const;
    // An impulse on the slot's body at p, in kilograms times metres per second.
    void ApplyToBody(BodySlot& slot, const b2Vec2& impulse, const b2Vec2& p);
    // How much the body gives way to a push along u at p, per unit of a particle's mass.
    float BodyCompliance(const BodySlot& slot, const b2Vec2& u, const b2Vec2& p) const;
    void WriteBodies();

    // The solve (particle_solve.cpp).
    void WarmStart();
    void Remember();
    void SolveConstraints();
    void MeasurePressure();
    void SolveContacts(bool forward);
    void SolveFixtures();
    // The support pass and its momentum (particle_support.cpp): what the pass and the water moved
    // out of a sinking body's way added to each pool's momentum is handed to what the pool lies
    // on, or taken back.
    void SupportFromBelow();
    void BalanceSupport();
    // Joins the movable particles in contact into pools: poolOf, a union-find forest
    // (particle_pressure.cpp).
    void FindPools();
    int32_t PoolRoot(int32_t i);
    void SolvePowderFriction();
    void SolvePowderOnFixtures();
    void LimitSpeed();
    // After the move (positions only).
    void SolvePositions();

    // Behaviours (particle_behaviours.cpp).
    void SolveDamping();
    void SolveViscous();
    void SolveTensile();
    void SolveSprings();
    void SolveElastic();
    void SolveColourMixing();
    void SolveRigid();

    ParticleSystem* system;  // the owner
    // Per step: the step's seconds, the system's diameter and particle mass (with their inverses),
    // and the critical velocity, one diameter per step: faster, a particle could pass through
    // another, so speeds are limited to it and the behaviours' pushes are scaled by it.
    float dt = 0, invDt = 0, diameter = 1, invDiameter = 1, criticalVelocity = 0, mass = 1;
    uint32_t allFlags = 0;                  // every particle's flags together
    bool anySolid = false;                  // a solid group exists
    b2AABB bounds;                          // of every particle, to find the fixtures near any of them
    std::vector<Proxy> proxies;             // one per particle, sorted by cell
    bool proxiesKept = false;               // proxies hold the last step's particles, in its order
    std::vector<Contact> contacts;          // particle pairs, in grid order
    std::vector<ContactInfo> contactInfo;   // the rest of each
    std::vector<BodyContact> bodyContacts;  // sorted by particle, then body position (not tree order)
    std::vector<b2Fixture*> fixturesNear;  // the fixtures the world reported near the particles
    std::vector<BodySlot> slots;            // bodies touched this step, in the order of slotBodies
    std::vector<b2Body*> slotBodies;        // each slot's body, sorted by address
    std::vector<float> pressure;            // per particle: the push it may give a dynamic body (velocity)
    bool anyUnheld = false;                 // some fixture contact is unheld this step
    std::vector<b2Vec2> moveFrom;           // each particle's position before the move (if anyUnheld)
    // ReleaseUnpressed's scratch, per particle: its contacts' summed weights, how many particles
    // it touches, and whether it touches a fixture.
    std::vector<float> crowding;
    std::vector<int32_t> neighbours;
    std::vector<uint8_t> touchesFixture;
    b2Vec2 up{0, 0};                        // against gravity, unit; zero without gravity (set each solve)
    // MeasurePressure's scratch, per particle: its pool (a union-find forest), whether something
    // lies on it, and for each pool's root the summed height and count of its open surface.
    std::vector<int32_t> poolOf;
    std::vector<uint8_t> covered;
    // The support pass's scratch, per pool root: the momentum it added (per particle mass), then
    // what each particle gives back; what a unit of a support's push takes of it; the pool's
    // particles; the contacts it lies on and their summed push.
    std::vector<b2Vec2> poolGain, poolLoad;
    std::vector<int32_t> poolSize, poolHeld;
    std::vector<float> poolPush;
    std::vector<float> poolLevel;
    std::vector<int32_t> poolCount;
    std::vector<Memory> memory;             // per particle, kept from step to step
    // SolveTensile's scratch, per particle: the drop it belongs to (a union-find forest), and for
    // each drop's root its particles' summed positions, count and summed pull; each particle's pull.
    uint32_t tensileSteps = 0;              // steps with tensile particles, for their wander
    std::vector<int32_t> dropOf;
    std::vector<b2Vec2> dropCentre;
    std::vector<int32_t> dropCount;
    std::vector<b2Vec2> dropPull;
    std::vector<b2Vec2> accumulation;
    std::vector<int32_t> indexMap;          // RemoveZombies' scratch: new index per old, -1 removed
};

inline bool ParticleStep::Movable(int32_t i) const { return !(system->flags[size_t(i)] & kParticleWall); }
