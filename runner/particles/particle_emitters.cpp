/*
 * Keeps the emitters of a particle system: making, destroying and setting them up, and starting
 * bursts. An emitter is named by its slot in the system's list. A slot is in use, waiting for its
 * last particles after a destroy, or free to be taken again. The setters mostly go through InUse
 * and quietly do nothing for a slot that is not in use. A global count follows the creates and
 * destroys.
 */
#include "runner/particles/particle_emitters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runner/core/base/console.h"
#include "runner/core/base/random.h"
#include "runner/particles/particle_state.h"
#include "runner/particles/particle_systems.h"

namespace {

// An emitter in use, or null.
CParticleEmitter* InUse(int32_t system, int32_t emitter) {
    CParticleEmitter* e = ParticleEmitter_Get(system, emitter);
    return e && e->inUse ? e : nullptr;
}

// Puts the settings back to their defaults for both a new emitter and a cleared one. It leaves
// inUse, the particles and the global count alone, which are the caller's concern.
void Reset(CParticleEmitter* e) {
    e->pendingDestroy = false;
    e->name = nullptr;
    e->enabled = true;
    e->number = 0;
    e->relative = false;
    e->delayMin = e->delayMax = e->delayRemaining = 0;
    e->intervalMin = e->intervalMax = e->intervalRemaining = 0;
    // Unit 1 is steps, so an emitter with untouched timing counts in whole steps.
    e->delayUnit = e->intervalUnit = 1;
    e->xmin = e->xmax = e->ymin = e->ymax = 0;
    e->shape = 0;
    e->distribution = 0;
    e->type = 0;
    // ParticleSystem_BurstEmitter asks for mode 1, so a fresh emitter does not answer to it.
    e->mode = -1;
}

// lo + a draw below hi - lo: whole steps, or real seconds.
double DrawTime(double min, double max, int32_t unit) {
    // The bounds may come in either order: 10 and 4 work like 4 and 10.
    const double lo = std::min(min, max), hi = std::max(min, max);
    // Equal bounds need no random number, so a fixed time leaves the random sequence as it was.
    if (hi - lo == 0) return lo;
    // Steps are whole: the draw is an integer below the span (clamped so the conversion cannot overflow).
    if (unit == 1) return lo + double(Random_Int(int32_t(std::min(hi - lo, double(INT32_MAX)))));
    return lo + Random_Real(hi - lo);
}
}  // namespace

int32_t ParticleEmitter_GlobalCount() { return Particle_State().emittersInUse; }
void ParticleEmitter_AdjustGlobalCount(int32_t by) { Particle_State().emittersInUse += by; }

// Checks the index and not the state, so it can return a destroyed emitter. Callers that need a
// living one go through InUse.
CParticleEmitter* ParticleEmitter_Get(int32_t system, int32_t emitter) {
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s || emitter < 0 || size_t(emitter) >= s->emitters.size()) return nullptr;
    return s->emitters[size_t(emitter)];
}

int32_t ParticleEmitter_Create(int32_t system) {
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return -1;
    // Takes the first free slot: with slot 0 in use, 1 waiting and 2 free, the result is 2.
    size_t slot = 0;
    // A destroyed emitter whose particles still live keeps its slot until they are gone.
    while (slot < s->emitters.size() && (s->emitters[slot]->inUse || s->emitters[slot]->pendingDestroy)) ++slot;
    // The list holds pointers, so growing it moves no record and the existing indices keep their
    // meaning.
    if (slot == s->emitters.size()) s->emitters.push_back(new CParticleEmitter());
    // A reused record keeps its particle pool: only the settings are reset.
    CParticleEmitter* e = s->emitters[slot];
    e->inUse = true;
    Reset(e);
    ++Particle_State().emittersInUse;
    return int32_t(slot);
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
    CParticleEmitter* e = InUse(system, emitter);
    if (!e) return;
    e->inUse = false;
    // Reserves the slot so that a new emitter does not take over particles that are still alive.
    e->pendingDestroy = true;
    // InUse has already turned away a destroyed emitter, so a second destroy cannot lower the
    // count twice.
    --Particle_State().emittersInUse;
}

void ParticleEmitter_DestroyAll(int32_t system) {
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    // Counts down, testing before the decrement, so the unsigned index ends cleanly at zero and an
    // empty list runs no step.
    for (size_t i = s->emitters.size(); i-- > 0;) ParticleEmitter_Destroy(system, int32_t(i));
}

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
    // The emitter stays in use under the same index and its living particles stay. Since the reset
    // also enables it, clearing undoes an earlier disable.
    if (CParticleEmitter* e = InUse(system, emitter)) Reset(e);
}
void ParticleEmitter_Enable(int32_t system, int32_t emitter, bool on) {
    if (CParticleEmitter* e = InUse(system, emitter)) e->enabled = on;
}
bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return InUse(system, emitter) != nullptr; }

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
    CParticleEmitter* e = InUse(system, emitter);
    if (!e) return;
    e->xmin = xmin, e->xmax = xmax, e->ymin = ymin, e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleEmitter_SetRelative(int32_t system, int32_t emitter, bool on) {
    if (CParticleEmitter* e = InUse(system, emitter)) e->relative = on;
}

void ParticleEmitter_ResetDelay(CParticleEmitter* e) { e->delayRemaining = DrawTime(e->delayMin, e->delayMax, e->delayUnit); }
void ParticleEmitter_ResetInterval(CParticleEmitter* e) {
    e->intervalRemaining = DrawTime(e->intervalMin, e->intervalMax, e->intervalUnit);
}

void ParticleEmitter_SetDelay(int32_t system, int32_t emitter, double min, double max, int32_t unit) {
    CParticleEmitter* e = InUse(system, emitter);
    if (!e) return;
    e->delayMin = min, e->delayMax = max, e->delayUnit = unit;
    // A remaining time is drawn from the new range at once, so the old delay does not run on.
    ParticleEmitter_ResetDelay(e);
}

void ParticleEmitter_SetInterval(int32_t system, int32_t emitter, double min, double max, int32_t unit) {
    CParticleEmitter* e = InUse(system, emitter);
    if (!e) return;
    e->intervalMin = min, e->intervalMax = max, e->intervalUnit = unit;
    // As with the delay, the current wait is replaced and not just the ones after it.
    ParticleEmitter_ResetInterval(e);
}

void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, float number) {
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        Console_Printf("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    // Unlike the other setters this one also takes a destroyed emitter's slot: only the index is checked.
    if (emitter < 0 || size_t(emitter) >= s->emitters.size()) {
        Console_Printf("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    CParticleEmitter* e = s->emitters[size_t(emitter)];
    // Nothing is emitted here, and the enabled flag is not looked at.
    e->number = number;
    e->type = type;
}

// A disabled emitter makes nothing even on a direct request. The type and number serve this burst
// alone and leave the stream settings as they are.
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, float number) {
    CParticleEmitter* e = InUse(system, emitter);
    if (!e || !e->enabled) return;
    // Turns the bounds into a corner and a size, x before y: xmin 100 and xmax 300 become 100 and
    // a width of 200. Bounds given in reverse make the size negative.
    ParticleSystem_EmitInRegion(system, emitter, e->xmin, e->ymin, e->xmax - e->xmin, e->ymax - e->ymin, e->shape,
                                e->distribution, type, number);
}

// Bursts with the type stored on the emitter, which is 0 until a stream sets it, and applies to
// emitters in mode 1.
void ParticleSystem_BurstEmitter(int32_t system, int32_t emitter, int32_t count) {
    CParticleEmitter* e = InUse(system, emitter);
    if (!e || !e->enabled || e->mode != 1) return;
    ParticleEmitter_Burst(system, emitter, e->type, float(count));
}
