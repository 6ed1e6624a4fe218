#pragma once
// A particle group: the contiguous index range [first, end) of its particles in the system, its
// group flags and its placement. A rigid group's placement follows its particles; other groups keep
// the placement they were made with. Mass, inertia, centre and velocities are computed from the
// particles on each query.
#include <cstdint>

#include <box2d/box2d.h>

class ParticleSystem;

// What a group's particles add up to.
struct ParticleGroupMotion {
    float mass = 0;             // kilograms: the particle count times one particle's mass
    b2Vec2 centre{0, 0};        // the particles' mean position, metres
    b2Vec2 velocity{0, 0};      // the mean velocity, metres per second
    float angularVelocity = 0;  // radians per second about the centre; 0 for a single particle
    float inertia = 0;          // about the centre, kg m²
};

class ParticleGroup {
public:
    int32_t GetParticleCount() const { return end - first; }
    int32_t GetBufferIndex() const { return first; }
    uint32_t GetGroupFlags() const { return groupFlags; }
    void SetGroupFlags(uint32_t f) { groupFlags = f; }
    ParticleGroupMotion Measure() const;
    float GetMass() const { return Measure().mass; }
    float GetInertia() const { return Measure().inertia; }
    b2Vec2 GetCenter() const { return Measure().centre; }
    b2Vec2 GetLinearVelocity() const { return Measure().velocity; }
    float GetAngularVelocity() const { return Measure().angularVelocity; }
    const b2Vec2& GetPosition() const { return position; }
    float GetAngle() const { return angle; }
    intptr_t GetUserData() const { return userData; }

private:
    friend class ParticleSystem;
    friend class ParticleStep;
    ParticleGroup(ParticleSystem* s) : system(s) {}

    ParticleSystem* system;     // the owner, which frees the group
    int32_t first = 0, end = 0;  // the particle range [first, end); the system keeps it contiguous
    uint32_t groupFlags = 0;     // kParticleGroup* bits
    b2Vec2 position{0, 0};       // the definition's origin, metres; a rigid group's follows its particles
    float angle = 0;             // radians, likewise
    float strength = 1;          // from the definition, for the springs and triads of its particles
    bool destroyAutomatically = true;  // freed once emptied; otherwise kept, empty, until the system goes
    intptr_t userData = 0;       // the caller's value
    // A rigid group's motion as its last step measured it, before the move, and that step's
    // number: until the next step the group reports it, as the library does (its centre lags the
    // particles by a step; its angle does not).
    ParticleGroupMotion stepMotion;
    uint32_t motionStep = 0;     // 0: none kept
};
