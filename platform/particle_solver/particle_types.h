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
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct ParticleDef {
    uint32_t flags = 0;
    b2Vec2 position{0, 0};
    b2Vec2 velocity{0, 0};
    ParticleColour colour;
    intptr_t userData = 0;
};

struct ParticleGroupDef {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    ParticleColour colour;
    float strength = 1;  // of springs and elastic triads
    const b2Shape* shape = nullptr;
    bool destroyAutomatically = true;
    intptr_t userData = 0;
};

// Two spring particles and their rest distance.
struct ParticlePair {
    int32_t a, b;
    float strength, distance;
};
// Three elastic particles and the rest offsets of each from their centre.
struct ParticleTriad {
    int32_t a, b, c;
    float strength;
    b2Vec2 pa, pb, pc;
};
