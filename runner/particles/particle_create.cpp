// Particle creation and emission over a region. The order of the random draws is behaviour: a
// seeded run replays the same particles.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runner/core/base/console.h"
#include "runner/core/base/random.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"
#include "runner/shell/colour.h"

namespace {
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

double Rand() { return Random_Real(1); }

// min when the range is empty, else min + rand() x (max - min), in double precision.
float RangeValue(double min, double max) {
    if (max - min <= 0) return float(min);
    return float(min + Rand() * (max - min));
}

// Makes room for n more particles; false (with a console line) past 2^31 - 1 in one emitter.
bool Reserve(CParticleEmitter* e, int64_t n) {
    const int64_t wanted = int64_t(e->count) + n;
    if (wanted > INT32_MAX) {
        Console_Printf("Particle emitter cannot hold %lld particles: creation refused\n", static_cast<long long>(wanted));
        return false;
    }
    // A hundred spare slots, so a steady stream does not resize the pool every step.
    if (wanted >= int64_t(e->particles.size())) e->particles.resize(size_t(std::min<int64_t>(wanted + 100, INT32_MAX)), nullptr);
    return true;
}

float Sample(float min, float max, int32_t distribution) {
    const float range = max - min;
    if (range <= 0) return min;
    if (distribution != 1 && distribution != 2) return float(min + Rand() * range);
    double g, p;
    do {
        // Rejection sampling of a normal curve over three standard deviations either side, mapped onto the range;
        // the inverse one swaps the halves, so the edges are likeliest.
        g = (Rand() - 0.5) * 6;
        p = std::exp(-g * g * 0.5);
    } while (!(p > Rand()));
    if (distribution == 1) return float(min + (g + 3) / 6 * range);
    if (g < 0) g += 6;
    return float(min + g / 6 * range);
}
}  // namespace

void Particle_UpdateColour(CParticle* p) {
    const int32_t* c = p->colourParams;
    if (p->age == 0 || p->life <= 0) {
        switch (p->colourMode) {
            case 3: {
                const int32_t r = int32_t(RangeValue(c[0], c[1]));
                const int32_t g = int32_t(RangeValue(c[2], c[3]));
                const int32_t b = int32_t(RangeValue(c[4], c[5]));
                p->colour = int32_t(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16);
                return;
            }
            case 4: {
                const int32_t h = int32_t(RangeValue(c[0], c[1]));
                const int32_t s = int32_t(RangeValue(c[2], c[3]));
                const int32_t v = int32_t(RangeValue(c[4], c[5]));
                p->colour = int32_t(Colour_FromHSV(Colour_MakeHSV(h, s, v)));
                return;
            }
            case 5: p->colour = int32_t(Colour_Merge(uint32_t(c[0]), uint32_t(c[1]), Rand())); return;
            default: p->colour = c[0]; return;
        }
    }
    switch (p->colourMode) {
        case 1: p->colour = int32_t(Colour_Merge(uint32_t(c[0]), uint32_t(c[1]), std::min(1.0, double(p->age) / p->life))); return;
        case 2: {
            const double t = std::min(2.0, 2.0 * p->age / p->life);
            p->colour = t < 1 ? int32_t(Colour_Merge(uint32_t(c[0]), uint32_t(c[1]), t))
                              : int32_t(Colour_Merge(uint32_t(c[1]), uint32_t(c[2]), t - 1));
            return;
        }
        case 3:
        case 4:
        case 5: return;
        default: p->colour = c[0]; return;
    }
}

void ParticleSystem_CreateParticles(int32_t system, int32_t emitter, float x, float y, int32_t type, int64_t n,
                                    bool overrideColour, int32_t colour) {
    CParticleSystem* s = ParticleSystem_Get(system);
    CParticleEmitter* e = ParticleEmitter_Get(system, emitter);
    CParticleType* t = ParticleType_Get(type);
    if (!s || !e || !t || n <= 0 || !Reserve(e, n)) return;
    for (int64_t k = 0; k < n; ++k) {
        CParticle*& slot = e->particles[size_t(e->count)];
        if (!slot) slot = new CParticle();
        CParticle* p = slot;
        p->x = p->xprevious = x;
        p->y = p->yprevious = y;
        p->alive = 1;
        p->type = type;
        p->speed = RangeValue(t->speed.min, t->speed.max);
        p->direction = RangeValue(t->dir.min, t->dir.max);
        p->angle = RangeValue(t->ang.min, t->ang.max);
        p->life = int32_t(RangeValue(float(t->lifeMin), float(t->lifeMax)));
        p->age = 0;
        p->colourMode = t->colourMode;
        for (int i = 0; i < 6; ++i) p->colourParams[i] = t->colour[i];
        Particle_UpdateColour(p);
        p->alpha = t->alpha1;
        const double r = Rand();
        p->xsize = float(t->sizeX.min + (t->sizeX.max - t->sizeX.min) * r);
        p->ysize = float(t->sizeY.min + (t->sizeY.max - t->sizeY.min) * r);
        p->startFrame = t->random ? int32_t(Random_Int(10000)) : t->subimage;
        p->frame = float(p->startFrame);
        if (s->globalSpace) p->direction += float(std::atan2(s->matrix[4], s->matrix[0]) * kRadToDeg);
        // Each particle's wiggles start at its own phase, so a burst does not swing in step.
        p->phase = int32_t(Random_Int(100000));
        if (overrideColour) {
            p->colourMode = 0;
            p->colourParams[0] = colour;
        }
        ++e->count;
    }
}

namespace {
void CreateInFirstEmitter(int32_t system, float x, float y, int32_t type, int32_t n, bool overrideColour,
                          int32_t colour) {
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        Console_Printf("part_particles_create :: particle system does not exist!\n");
        return;
    }
    if (!ParticleType_Exists(type)) {
        Console_Printf("part_particles_create :: particle type does not exist!\n");
        return;
    }
    int32_t emitter = -1;
    for (size_t i = 0; i < s->emitters.size() && emitter == -1; ++i)
        if (s->emitters[i]->enabled && s->emitters[i]->inUse) emitter = int32_t(i);
    if (emitter == -1) emitter = ParticleEmitter_Create(system);
    ParticleSystem_CreateParticles(system, emitter, x, y, type, n, overrideColour, colour);
}
}  // namespace

void ParticleSystem_CreateParticlesAt(int32_t system, float x, float y, int32_t type, int32_t n) {
    CreateInFirstEmitter(system, x, y, type, n, false, 0);
}
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour, int32_t n) {
    CreateInFirstEmitter(system, x, y, type, n, true, colour);
}

void ParticleSystem_EmitInRegion(int32_t system, int32_t emitter, float xmin, float ymin, float width, float height,
                                 int32_t shape, int32_t distribution, int32_t type, float number) {
    CParticleSystem* s = ParticleSystem_Get(system);
    CParticleEmitter* e = ParticleEmitter_Get(system, emitter);
    if (!s || !e) return;
    double amount = number;
    if (e->relative) amount = double(width * height * number * 0.00003f);
    if (amount < 0) {
        // -n is a chance of 1/n; a number between -1 and 0 is a chance above 1: always one.
        const int32_t chance = int32_t(-std::trunc(amount));
        if (chance != 0 && Random_Int(chance) != 0) return;
        amount = 1;
    }
    int64_t count = int64_t(std::trunc(amount));
    const double fraction = amount - double(count);
    // The fraction is a chance of one more: 0.5 a step averages one particle every two steps.
    if (fraction > 0 && Rand() <= fraction) ++count;
    if (count <= 0 || !Reserve(e, count)) return;
    float ox = xmin, oy = ymin, wx = width, wy = 0, hx = 0, hy = height;
    // In global space the region goes through the system's last draw transform, so particles start where the system
    // is seen and then stay in room coordinates.
    if (s->globalSpace) {
        const float* m = s->matrix;
        const float gx = xmin + s->x, gy = ymin + s->y;
        ox = gx * m[0] + gy * m[4] + m[12];
        oy = gx * m[1] + gy * m[5] + m[13];
        wx = width * m[0], wy = width * m[1];
        hx = height * m[4], hy = height * m[5];
    }
    for (int64_t k = 0; k < count; ++k) {
        float u, v;
        for (;;) {
            u = Sample(0, 1, distribution);
            v = Sample(0, 1, distribution);
            if (distribution == 2 && shape != 3) {
                if (Rand() < 0.5) u = float(Rand());
                else v = float(Rand());
            }
            // Ellipse and diamond: a point outside is drawn again, which keeps the spread even inside the shape.
            if (shape == 1 && (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.25f) continue;
            if (shape == 2 && std::fabs(u - 0.5f) + std::fabs(v - 0.5f) > 0.5f) continue;
            break;
        }
        // A line runs corner to corner across the region.
        if (shape == 3) v = u;
        ParticleSystem_CreateParticles(system, emitter, ox + u * wx + v * hx, oy + u * wy + v * hy, type, 1, false, 0);
    }
}
