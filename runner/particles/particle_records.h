#pragma once
// The particle engine's records: particle types, the particles of an emitter, emitters and systems.
// Types and systems live in global tables whose indices are the handles scripts see; emitters live
// in their system's array, particles in their emitter's pool (dead records are kept for reuse).
#include <cstdint>
#include <vector>

// A particle property drawn between min and max at birth, changed by incr every step and swung by up
// to wiggle either way as the particle's wiggle runs.
struct ParticleRange {
    float min = 0, max = 0, incr = 0, wiggle = 0;  // units of the property (pixels, degrees, size multiples)
};

struct CParticleType {
    int32_t sprite = -1;  // drawn in place of the shape; -1: the shape
    int32_t subimage = 0;  // the sprite frame a particle starts on (unless random)
    bool animate = true;  // the frame moves on while the particle lives
    bool stretch = false;  // the animation is stretched over the life (else one frame per step)
    bool random = false;  // each particle starts on a random frame
    int32_t shape = 0;  // 0..13, the built-in shape drawn when there is no sprite
    ParticleRange sizeX{1, 1, 0, 0}, sizeY{1, 1, 0, 0};  // multiples of the shape's or sprite's size
    float xscale = 1, yscale = 1;  // multiply the drawn size on top of sizeX and sizeY
    int32_t lifeMin = 100, lifeMax = 100;  // steps a particle lives, drawn between the two
    // Spawned where a particle dies; a negative number is a 1-in-n chance of one.
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;  // spawned every step of its life; the same type is an error
    ParticleRange speed;                   // pixels per step
    ParticleRange dir;                     // degrees, anticlockwise from the right
    float gravAmount = 0, gravDir = 270;   // pixels per step added each step, and its direction in degrees (270: down)
    ParticleRange ang;                     // the drawn orientation, degrees
    bool angRelative = false;              // the drawn angle adds the direction of travel
    // 0 one colour, 1 two and 2 three over the life, 3 RGB and 4 HSV ranges, 5 a random mix of two
    int32_t colourMode = 0;
    int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};  // the mode's parameters (colours, or min/max pairs)
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;  // at birth, mid-life and death, blended linearly between
    bool additive = false;  // drawn with additive blending
};

struct CParticle {
    uint8_t alive = 0;  // 0: a dead record kept for reuse
    int32_t type = 0;  // the particle type index; a freed type leaves the particle unmoved
    int32_t age = 0, life = 0;  // steps lived, and steps it lives
    float x = 0, y = 0, xprevious = 0, yprevious = 0;  // pixels, in the system's space
    float speed = 0, direction = 0, angle = 0;  // pixels per step, degrees anticlockwise, the drawn degrees
    int32_t colourMode = 0;  // the type's at birth; 0 when the creator gave a colour
    int32_t colourParams[6] = {};  // copied from the type at birth
    int32_t colour = 0xFFFFFF;  // BGR, as drawn now
    float alpha = 1;  // 0..1, as drawn now
    float xsize = 1, ysize = 1;  // multiples of the shape's or sprite's size
    int32_t startFrame = 0;  // the sprite frame at birth
    float frame = 0;  // the sprite frame now
    int32_t phase = 0;  // a random offset of the wiggles, so particles do not swing together
};

struct CParticleEmitter {
    ~CParticleEmitter();
    // Pool of particle records: the first `count` are the emitter's particles in creation order; the
    // rest up to the capacity are kept dead records or not yet allocated (null).
    std::vector<CParticle*> particles;
    int32_t count = 0;  // particles alive, the first count of the pool
    bool inUse = false;  // handed out by ParticleEmitter_Create and not destroyed
    bool pendingDestroy = false;  // destroyed with particles still alive: updated until they die
    const char* name = nullptr;  // the asset's, not owned
    bool enabled = true;  // off: no emission, no update and no drawing
    int32_t mode = -1;  // 1 bursts once when the delay ends; anything else streams
    float number = 0;  // particles per emission; negative: a 1-in-n chance of one
    bool relative = false;  // number is scaled by the region's area (times 0.00003 per square pixel)
    double delayMin = 0, delayMax = 0, delayRemaining = 0;  // wait before emitting starts, drawn in range
    int32_t delayUnit = 1;  // 1 steps, 0 seconds
    double intervalMin = 0, intervalMax = 0, intervalRemaining = 0;  // time between emissions, drawn each time
    int32_t intervalUnit = 1;  // 1 steps, 0 seconds
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // the region particles are placed in, pixels
    int32_t distribution = 0;  // 0 linear, 1 gaussian, 2 inverse gaussian
    int32_t shape = 0;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
    int32_t type = 0;          // the particle type emitted
};

struct CParticleSystem {
    ~CParticleSystem();
    int32_t asset = -1;  // the system asset it was made from; -1: made by a script
    std::vector<CParticleEmitter*> emitters;  // owned; capacity and count are the vector's size
    bool oldToNew = true;  // draws the oldest particles first (else newest first)
    float depth = 0;  // the layer depth the system is drawn at
    float x = 0, y = 0;  // pixels; particles are drawn relative to this unless globalSpace
    bool automaticUpdate = true;  // updated by the runner every step
    bool automaticDraw = true;  // drawn by its layer element
    int32_t colour = 0xFFFFFF;  // BGR, blended into every particle's colour
    float alpha = 1;            // multiplies every particle's alpha
    float angle = 0;  // degrees; part_system_drawit turns the system about its position by it
    bool globalSpace = false;  // particles live in room coordinates: the system's position and matrix do not move them
    // The last draw's transform; turns new particles' directions in global space.
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t layerElement = -1;      // the room layer element that draws it; -1: none
    bool destroyAtRoomEnd = false;  // not persistent: the system goes with the room
};
