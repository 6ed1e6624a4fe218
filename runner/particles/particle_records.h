#pragma once
// The particle engine's records: particle types, the particles of an emitter, emitters and systems.
// Types and systems live in global tables whose indices are the handles scripts see; emitters live
// in their system's array, particles in their emitter's pool (dead records are kept for reuse).
#include <cstdint>
#include <vector>

// A particle property drawn between min and max at birth, changed by incr every step and swung by up
// to wiggle either way as the particle's wiggle runs.
struct ParticleRange {
    float min = 0, max = 0, incr = 0, wiggle = 0;
};

struct CParticleType {
    int32_t sprite = -1;
    int32_t subimage = 0;
    bool animate = true;
    bool stretch = false;
    bool random = false;
    int32_t shape = 0;
    ParticleRange sizeX{1, 1, 0, 0}, sizeY{1, 1, 0, 0};  // multiples of the shape's or sprite's size
    float xscale = 1, yscale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    ParticleRange speed;  // pixels per step
    ParticleRange dir;    // degrees, anticlockwise from the right
    float gravAmount = 0, gravDir = 270;
    ParticleRange ang;    // the drawn orientation, degrees
    bool angRelative = false;
    int32_t colourMode = 0;
    int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;
    bool additive = false;
};

struct CParticle {
    uint8_t alive = 0;
    int32_t type = 0;
    int32_t age = 0, life = 0;
    float x = 0, y = 0, xprevious = 0, yprevious = 0;
    float speed = 0, direction = 0, angle = 0;
    int32_t colourMode = 0;
    int32_t colourParams[6] = {};
    int32_t colour = 0xFFFFFF;
    float alpha = 1;
    float xsize = 1, ysize = 1;
    int32_t startFrame = 0;
    float frame = 0;
    int32_t phase = 0;
};

struct CParticleEmitter {
    ~CParticleEmitter();
    // Pool of particle records: the first `count` are the emitter's particles in creation order; the
    // rest up to the capacity are kept dead records or not yet allocated (null).
    std::vector<CParticle*> particles;
    int32_t count = 0;
    bool inUse = false;
    bool pendingDestroy = false;
    const char* name = nullptr;  // the asset's, not owned
    bool enabled = true;
    int32_t mode = -1;  // 1 bursts once when the delay ends; anything else streams
    float number = 0;
    bool relative = false;
    double delayMin = 0, delayMax = 0, delayRemaining = 0;
    int32_t delayUnit = 1;  // 1 steps, 0 seconds
    double intervalMin = 0, intervalMax = 0, intervalRemaining = 0;
    int32_t intervalUnit = 1;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = 0;  // 0 linear, 1 gaussian, 2 inverse gaussian
    int32_t shape = 0;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
    int32_t type = 0;
};

struct CParticleSystem {
    ~CParticleSystem();
    int32_t asset = -1;
    std::vector<CParticleEmitter*> emitters;  // owned; capacity and count are the vector's size
    bool oldToNew = true;
    float depth = 0;
    float x = 0, y = 0;
    bool automaticUpdate = true;
    bool automaticDraw = true;
    int32_t colour = 0xFFFFFF;
    float alpha = 1;
    float angle = 0;
    bool globalSpace = false;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t layerElement = -1;
    bool destroyAtRoomEnd = false;
};
