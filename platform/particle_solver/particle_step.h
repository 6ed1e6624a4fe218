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
    struct Proxy {
        uint64_t key;
        int32_t index;
    };
    // Two particles closer than a diameter; normal from a to b.
    struct Contact {
        int32_t a, b;
        float weight;
        b2Vec2 normal;
    };
    // A particle closer than a diameter to a fixture's child; normal from the fixture to the particle.
    struct BodyContact {
        int32_t index;
        b2Fixture* fixture;
        int32_t child;
        float weight;
        b2Vec2 normal;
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

    ParticleSystem* system;
    float dt = 0, invDt = 0, diameter = 1, invDiameter = 1, criticalVelocity = 0, mass = 1;
    b2AABB bounds;
    std::vector<Proxy> proxies;
    std::vector<Contact> contacts;
    std::vector<BodyContact> bodyContacts;
    std::vector<float> weights;
    std::vector<float> pressures;
    std::vector<b2Vec2> accumulation;
    std::vector<int32_t> indexMap;
};
