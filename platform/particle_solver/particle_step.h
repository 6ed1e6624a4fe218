#pragma once
// One step of a particle system: neighbours from a sorted uniform grid, contacts with the world's
// fixtures, the behaviour of each flag as velocity changes, the push out of fixtures (with the
// opposite impulse on dynamic bodies), rigid groups, then the move. Its buffers keep their capacity
// from step to step.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "platform/particle_solver/particle_types.h"

class ParticleSystem;

class ParticleStep {
public:
    explicit ParticleStep(ParticleSystem* s) : system(s) {}
    void Run(float dt);
    // Scratch for the zombie removal.
    std::vector<int32_t>& IndexMap() { return indexMap; }

private:
    // A particle's place in the neighbour grid. Sorted by key, the cells lie row after row, so the
    // neighbours right of and below a cell are found by binary search without a hash table.
    struct Proxy {
        uint64_t key;   // the cell: row in the high half, column in the low, sign bits flipped to sort
        int32_t index;  // the particle
    };
    // Two particles closer than a diameter; normal from a to b.
    struct Contact {
        int32_t a, b;    // particle indices, at least one of them movable
        float weight;    // 1 - distance / diameter: 0 just touching, 1 on top of each other
        b2Vec2 normal;   // unit
    };
    // A particle closer than a diameter to a fixture's child; normal from the fixture to the particle.
    struct BodyContact {
        int32_t index;       // the particle (never a wall particle)
        b2Fixture* fixture;  // the fixture touched; its body takes the opposite push
        int32_t child;       // the child shape of a chain
        float weight;        // 1 - distance / diameter; above 1 inside the shape
        b2Vec2 normal;       // unit
    };
    class FixtureQuery;

    uint64_t KeyOf(const b2Vec2& p) const;
    // The first proxy at or after the key.
    size_t LowerBound(uint64_t key) const;
    void BuildGrid();
    void FindContacts();
    void FindBodyContacts();
    void AddFixture(b2Fixture* fixture);
    bool Movable(int32_t i) const;
    void ApplyToBody(b2Fixture* fixture, const b2Vec2& impulse, const b2Vec2& point);

    void SolvePressure();
    void SolveDamping();
    void SolveViscous();
    void SolvePowder();
    void SolveTensile();
    void SolveSolid();
    void SolveSprings();
    void SolveElastic();
    void SolveColourMixing();
    void SolveCollision();
    void SolveRigid();
    void LimitSpeed();

    ParticleSystem* system;  // the owner
    // Per step: the step's seconds, the system's diameter and particle mass (with their inverses),
    // and the critical velocity, one diameter per step: faster, a particle could pass through
    // another, so speeds are limited to it and the behaviours' pushes are scaled by it.
    float dt = 0, invDt = 0, diameter = 1, invDiameter = 1, criticalVelocity = 0, mass = 1;
    b2AABB bounds;                          // of every particle, to find the fixtures near any of them
    std::vector<Proxy> proxies;             // one per particle, sorted by cell
    std::vector<Contact> contacts;          // particle pairs, in grid order
    std::vector<BodyContact> bodyContacts;  // sorted by particle, then body position (not tree order)
    std::vector<float> weights;             // per particle: the sum of its contacts' weights
    std::vector<float> pressures;           // per particle, from its weight
    std::vector<b2Vec2> accumulation;       // per particle: weighted normals, for surface tension
    std::vector<int32_t> indexMap;          // RemoveZombies' scratch: new index per old, -1 removed
};
