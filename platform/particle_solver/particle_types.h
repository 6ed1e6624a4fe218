#pragma once
// The particle solver's flags and definitions. Lengths in metres, angles in radians.
#include <cstdint>

#include <box2d/box2d.h>

// Particle flags: behaviour in the step.
enum : uint32_t {
    kParticleWater = 0,
    kParticleZombie = 0x2,
    kParticleWall = 0x4,
    kParticleSpring = 0x8,
    kParticleElastic = 0x10,
    kParticleViscous = 0x20,
    kParticlePowder = 0x40,
    kParticleTensile = 0x80,
    kParticleColourMixing = 0x100,
    kParticleDestructionListener = 0x200,
};
// Group flags.
enum : uint32_t {
    kParticleGroupSolid = 0x1,
    kParticleGroupRigid = 0x2,
};

// Lattice spacing of a group fill, in particle diameters.
constexpr float kParticleSpacing = 0.75f;

struct ParticleColour {
    uint8_t r = 0, g = 0, b = 0, a = 0;  // 0..255 each
};

// One particle to add (ParticleSystem::CreateParticle).
struct ParticleDef {
    uint32_t flags = 0;           // kParticle* bits; 0 is water
    b2Vec2 position{0, 0};        // world position, metres
    b2Vec2 velocity{0, 0};        // metres per second
    ParticleColour colour;        // mixed with neighbours' under kParticleColourMixing; 0 is none
    intptr_t userData = 0;        // the caller's value, kept with the particle and moved as it moves
};

// A group of particles filling a shape on a lattice of kParticleSpacing diameters
// (ParticleSystem::CreateParticleGroup).
struct ParticleGroupDef {
    uint32_t flags = 0;             // kParticle* bits given to every particle of the group
    uint32_t groupFlags = 0;        // kParticleGroup* bits: solid (keeps others out), rigid (moves as one)
    b2Vec2 position{0, 0};          // where the shape's origin is placed, metres
    float angle = 0;                // the shape's rotation about its origin, radians
    b2Vec2 linearVelocity{0, 0};    // of the group's origin, metres per second
    float angularVelocity = 0;      // about the origin, radians per second; adds to each particle's velocity
    ParticleColour colour;          // every particle's colour
    float strength = 1;             // of the springs and elastic triads made for kParticleSpring/Elastic
    const b2Shape* shape = nullptr; // a circle or a polygon of 3 or more points (required; not owned)
    bool destroyAutomatically = true;  // the group is freed when its last particle goes
    intptr_t userData = 0;          // the caller's value, on the group and each of its particles
};

// Two spring particles and their rest distance. Made once with their group, between lattice
// neighbours only, and renumbered whenever the particles move in the buffers.
struct ParticlePair {
    int32_t a, b;             // particle indices
    float strength;           // the group's strength, scaling the pull back
    float distance;           // rest length, metres: the distance at creation
};
// Three elastic particles and the rest offsets of each from their centre: a triad resists shearing
// and turning as well as stretching, which pairs alone cannot.
struct ParticleTriad {
    int32_t a, b, c;      // particle indices
    float strength;       // the group's strength
    b2Vec2 pa, pb, pc;    // rest offsets from the triad's centre at creation, metres
};
