#include "runner/particles/particle_update.h"

#include <cmath>
#include <utility>

#include "runner/core/base/random.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/debug/profiler.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"
#include "runner/shell/main_loop.h"

namespace {
constexpr float kDegToRadF = 3.1415927f / 180;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// A count from a spawn number: a negative number is a chance of one particle in -number.
int32_t SpawnCount(int32_t number) {
    if (number < 0) return int32_t(Random_Real(1) * -double(number)) == 0 ? 1 : 0;
    return number;
}

void AgeAndSpawn(int32_t system, int32_t emitter, CParticleEmitter* e) {
    // Particles made here are appended and handled in the same pass.
    for (int32_t i = 0; i < e->count; ++i) {
        CParticle* p = e->particles[size_t(i)];
        if (!p->alive) continue;  // left by a pass that a script error ended
        p->age += 1;
        CParticleType* t = ParticleType_Get(p->type);
        if (p->age >= p->life) {
            p->alive = 0;
            if (t) {
                const int32_t n = SpawnCount(t->deathNumber);
                const int32_t type = t->deathType;
                const float x = p->x, y = p->y;
                if (n > 0) ParticleSystem_CreateParticles(system, emitter, x, y, type, n, false, 0);
            }
            continue;
        }
        if (!t || t->stepNumber == 0) continue;
        if (t->stepType == p->type) {
            Error_Raise("Error: a particle cannot spawn another of the same type");
            return;
        }
        const int32_t n = SpawnCount(t->stepNumber);
        const float x = p->x, y = p->y;
        if (n > 0) ParticleSystem_CreateParticles(system, emitter, x, y, t->stepType, n, false, 0);
    }
    // Living records move down in order; dead records stay in the pool behind them.
    int32_t kept = 0;
    for (int32_t i = 0; i < e->count; ++i)
        if (e->particles[size_t(i)]->alive) std::swap(e->particles[size_t(kept++)], e->particles[size_t(i)]);
    e->count = kept;
}

float Fold(float w) { return w > 2 ? 4 - w : w; }

void Move(CParticle* p, const CParticleType* t) {
    p->xprevious = p->x;
    p->yprevious = p->y;
    p->speed += t->speed.incr;
    // Slowing past zero stops the particle; it never turns round.
    if (p->speed < 0) p->speed = 0;
    p->direction += t->dir.incr;
    p->angle += t->ang.incr;
    if (t->gravAmount != 0) {
        const float d = p->direction * kDegToRadF, g = t->gravDir * kDegToRadF;
        const float vx = p->speed * std::cos(d) + t->gravAmount * std::cos(g);
        const float vy = -p->speed * std::sin(d) - t->gravAmount * std::sin(g);
        // Gravity that exactly cancels the velocity leaves no direction: the old one is kept.
        if (vx != 0) {
            const float a = float(std::atan2(vy, vx) * kRadToDeg);
            p->direction = a <= 0 ? -a : 360 - a;
        } else if (vy > 0) {
            p->direction = 270;
        } else if (vy < 0) {
            p->direction = 90;
        }
        p->direction -= std::floor(p->direction / 360) * 360;
        p->speed = std::sqrt(vx * vx + vy * vy);
    }
    // The wiggles are triangle waves of the particle's age, offset by its phase: periods of 24 and 20 steps, so
    // direction and speed do not swing together.
    const float w1 = Fold(float((p->age + 3 * p->phase) % 24) / 6);
    const float w2 = Fold(float((p->age + 4 * p->phase) % 20) / 5);
    const float dir = (p->direction + (w1 - 1) * t->dir.wiggle) * kDegToRadF;
    const float length = p->speed + (w2 - 1) * t->speed.wiggle;
    p->x += std::cos(dir) * length;
    p->y -= std::sin(dir) * length;
}

void Change(CParticle* p, const CParticleType* t) {
    p->xsize += t->sizeX.incr;
    if (p->xsize < 0) p->xsize = 0;
    p->ysize += t->sizeY.incr;
    if (p->ysize < 0) p->ysize = 0;
    Particle_UpdateColour(p);
    const float e = p->life < 1 ? 1.0f : 2.0f * float(p->age) / float(p->life);
    p->alpha = e < 1 ? (1 - e) * t->alpha1 + e * t->alpha2 : (e - 1) * t->alpha3 + (2 - e) * t->alpha2;
}

// Timers in steps count one per update; in seconds they count the frame's real time, so they keep time when the
// game runs slow.
double TimeStep(int32_t unit) { return unit == 1 ? 1.0 : double(float(double(Run_GetDeltaTime()) * 0.000001)); }

void Time(int32_t system, int32_t emitter, CParticleEmitter* e) {
    if (e->delayRemaining > 0) {
        e->delayRemaining -= TimeStep(e->delayUnit);
        if (e->delayRemaining <= 0) ParticleEmitter_Burst(system, emitter, e->type, e->number);
    } else if (e->mode != 1) {
        e->intervalRemaining -= TimeStep(e->intervalUnit);
        if (e->intervalRemaining <= 0) {
            ParticleEmitter_Burst(system, emitter, e->type, e->number);
            ParticleEmitter_ResetInterval(e);
        }
    }
    // A destroyed emitter is updated until its last particle dies; only then is its slot free again.
    if (e->count == 0) e->pendingDestroy = false;
}
}  // namespace

void ParticleSystem_Update(int32_t index) {
    CParticleSystem* s = ParticleSystem_Get(index);
    if (!s) return;
    for (size_t k = 0; k < s->emitters.size(); ++k) {
        CParticleEmitter* e = s->emitters[k];
        if (!e->enabled || (!e->inUse && !e->pendingDestroy)) continue;
        const int32_t emitter = int32_t(k);
        AgeAndSpawn(index, emitter, e);
        for (int32_t i = 0; i < e->count; ++i) {
            CParticle* p = e->particles[size_t(i)];
            if (const CParticleType* t = ParticleType_Get(p->type)) Move(p, t);
        }
        for (int32_t i = 0; i < e->count; ++i) {
            CParticle* p = e->particles[size_t(i)];
            if (const CParticleType* t = ParticleType_Get(p->type)) Change(p, t);
        }
        Time(index, emitter, e);
        s = ParticleSystem_Get(index);  // the emitter array may have grown
        if (!s) return;
    }
}

void ParticleSystem_UpdateAll() {
    // The mark closes also when a script error leaves the update.
    ProfileScope mark(kProfileGroupEngine, kMarkParticleUpdate);
    for (int32_t i = 0; i < ParticleSystem_Count(); ++i) {
        const CParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticUpdate) ParticleSystem_Update(i);
    }
}
