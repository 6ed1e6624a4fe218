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
    float mass = 0;
    b2Vec2 centre{0, 0};
    b2Vec2 velocity{0, 0};
    float angularVelocity = 0;
    float inertia = 0;  // about the centre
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

    ParticleSystem* system;
    int32_t first = 0, end = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    float strength = 1;
    bool destroyAutomatically = true;
    intptr_t userData = 0;
};
