/*
 * Builds the ready-made effects out of ordinary particle types and systems. Effect_Create makes
 * sure the private systems and types exist, fills in the settings of the type that belongs to the
 * kind and size, and then creates the particles at a point, scattered around it or along the top
 * of the room. The indices are kept in the shared particle state and checked before use, because a
 * game reset can free what they name. The speed factor e runs through all the settings: lives are
 * divided by it, while speeds and growth are multiplied by it.
 */
#include "runner/particles/particle_effects.h"

#include <cmath>

#include "runner/core/base/random.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_state.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"

namespace {

ParticleEffectState& Effects() { return Particle_State().effects; }

// Makes six types for kind 0 (two per size), 27 for kinds 1 to 9 (one per size), and one each for
// rain and snow.
void EnsureTypes() {
    ParticleEffectState& fx = Effects();
    // Made again after every type was freed (a game reset): the old indices may now be the game's own.
    if (fx.typesMade == ParticleType_FreeAllCount()) return;
    for (int32_t& t : fx.kind0) t = ParticleType_Create();
    for (auto& kind : fx.sized)
        for (int32_t& t : kind) t = ParticleType_Create();
    fx.rain = ParticleType_Create();
    fx.snow = ParticleType_Create();
    // The stamp is the count of free-all calls so far. While it matches, the stored indices are
    // still ours; another free-all changes the count and the next effect makes a new set.
    fx.typesMade = ParticleType_FreeAllCount();
}

}  // namespace

// Only drops the indices and destroys nothing; the next request for a system makes a new one.
void Effect_Reset() { Effects().below = Effects().above = -1; }

namespace {

// Takes the index by reference, so a newly made system is remembered in the effect state. The
// depth is set at creation alone.
int32_t EnsureSystem(int32_t& index, float depth) {
    if (!ParticleSystem_Exists(index)) {
        // Persistent: the effects' systems live across rooms, made once and reused.
        index = ParticleSystem_CreateOnLayer(-1, true);
        ParticleSystem_SetDepth(index, depth);
    }
    return index;
}

// Setters in the shape the table of kinds is written in.
struct Type {
    // A reference, so a setter changes the stored particle type at once. The setters return the
    // same object so that they can be chained.
    CParticleType& t;  // the type being set
    double e;          // the speed factor: lives are divided by it (L), speeds multiplied at the call
    // The nearest integer to n / e, ties to even.
    int32_t L(double n) const { return int32_t(std::nearbyint(n / e)); }
    Type& Shape(int32_t shape) {
        // Drawing prefers a sprite to a shape, so the sprite is cleared for the shape to show.
        t.shape = shape, t.sprite = -1;
        return *this;
    }
    Type& Size(double min, double max, double incr) {
        t.sizeX = t.sizeY = {float(min), float(max), float(incr), 0};
        return *this;
    }
    Type& Speed(double min, double max, double incr, double wiggle = 0) {
        t.speed = {float(min), float(max), float(incr), float(wiggle)};
        return *this;
    }
    Type& Direction(double min, double max, double wiggle = 0) {
        t.dir = {float(min), float(max), 0, float(wiggle)};
        return *this;
    }
    Type& Orientation(double min, double max, bool relative) {
        t.ang = {float(min), float(max), 0, 0};
        t.angRelative = relative;
        return *this;
    }
    Type& RandomOrientation() { return Orientation(0, 360, false); }
    Type& Life(int32_t min, int32_t max) {
        t.lifeMin = min, t.lifeMax = max;
        return *this;
    }
    Type& Alpha3(double a1, double a2, double a3) {
        t.alpha1 = float(a1), t.alpha2 = float(a2), t.alpha3 = float(a3);
        return *this;
    }
    // The middle alpha is the average, which makes the fade even: 0.6 to 0 passes through 0.3.
    Type& Alpha2(double a1, double a3) { return Alpha3(a1, (a1 + a3) / 2, a3); }
    Type& Scale(double x, double y) {
        t.xscale = float(x), t.yscale = float(y);
        return *this;
    }
    Type& Gravity(double amount, double direction) {
        t.gravAmount = float(amount), t.gravDir = float(direction);
        return *this;
    }
};

// Kinds 4 and 5: one at a time around (x, y), dy drawn before dx.
void Scatter(int32_t system, int32_t type, float x, float y, int32_t size, int32_t colour) {
    // Small puts 6 particles in a square of side 10, large 16 in one of 60, and other sizes 11 in
    // one of 30.
    const int32_t r = size == 0 ? 10 : size == 2 ? 60 : 30, count = size == 0 ? 6 : size == 2 ? 16 : 11;
    for (int32_t i = 0; i < count; ++i) {
        // Two declarations run in a fixed order, which function arguments do not, so the same
        // random seed gives the same picture.
        const double dy = Random_Int(r), dx = Random_Int(r);
        // Taking off half the side centres the square on the point: a side of 30 gives offsets
        // from -15 to 14.
        ParticleSystem_CreateParticlesColour(system, float(x - r / 2 + dx), float(y - r / 2 + dy), type, colour, 1);
    }
}

// Kinds 10 and 11: across the room's width, just above its top edge.
void OverRoom(int32_t system, int32_t type, int32_t count, double shift, int32_t colour) {
    CRoom* room = Room_Current();
    if (!room) return;
    for (int32_t i = 0; i < count; ++i) {
        // A little past the right edge: the slanted fall carries drops in from beyond it.
        const double u = Random_Real(1) * double(1.2f);
        // The draw of up to 20, less 30, puts the start between 30 and 10 above the top edge.
        // Across, a width of 1000 and a shift of 60 spread the starts from -60 to 1140.
        const double v = Random_Real(20);
        ParticleSystem_CreateParticlesColour(system, float(room->width * u - shift), float(v - 30), type, colour, 1);
    }
}

}  // namespace

// At game speed 60 with 60 measured the ratio is 1, so e is 30 / 60 = 0.5. With 40 measured the
// ratio is 1.5: the game lags behind its set speed, and e follows the real rate, 30 / 40 = 0.75.
double Effect_SpeedFactor(double gameSpeed, double measuredRate) {
    const double s = std::trunc(gameSpeed), f = measuredRate;
    if (s <= 30 || f <= 30) return 1;
    return s / f < 1.2 ? 30 / s : 30 / f;
}

int32_t Effect_BelowSystem() { return EnsureSystem(Effects().below, 50); }
int32_t Effect_AboveSystem() { return EnsureSystem(Effects().above, -15000); }

double Effect_CurrentSpeedFactor() { return Effect_SpeedFactor(GameClock::GetFPS(), Run_GetFps()); }

// Writes the type's settings anew on each call that makes an effect, as e may have changed since
// the last one. The colour is not part of the type; it goes along with the particles.
void Effect_Create(int32_t system, int32_t kind, float x, float y, int32_t size, int32_t colour, double e) {
    // Both systems and the types exist before any kind is made, whatever the kind.
    Effect_BelowSystem();
    Effect_AboveSystem();
    // Must come before the types are looked up below, since the results are used without a null
    // test.
    EnsureTypes();
    const ParticleEffectState& fx = Effects();
    if (kind < 0 || kind > 11) return;
    // Sizes other than 0 and 2 count as medium, so z is a valid index from 0 to 2.
    const int32_t z = size == 0 ? 0 : size == 2 ? 2 : 1;
    auto pick = [z](double small, double medium, double large) { return z == 0 ? small : z == 2 ? large : medium; };
    auto type = [&](int32_t index) { return Type{*ParticleType_Get(index), e}; };
    auto emit = [&](int32_t t, int32_t n) { ParticleSystem_CreateParticlesColour(system, x, y, t, colour, n); };
    // Kind 3 in large is sized[2][2]. Kinds 0, 10 and 11 have their own fields and do not use this
    // value.
    const int32_t sized = kind >= 1 && kind <= 9 ? fx.sized[kind - 1][z] : -1;
    switch (kind) {
        case 0: {
            // Kind 0 has two parts: 20 particles flying out in all directions, and one that swells
            // in place behind the second type index, 3 + z.
            Type first = type(fx.kind0[z]);
            // Medium at e = 0.5 lives 24 to 34 steps instead of 12 to 17, so it lasts as long in
            // real time at twice the rate.
            const int32_t lo = first.L(pick(10, 12, 15)), hi = first.L(pick(15, 17, 20));
            first.Shape(10).Size(pick(0.1, 0.3, 0.4), pick(0.1, 0.3, 0.4), pick(0.05, 0.1, 0.2) * e);
            first.RandomOrientation().Direction(0, 360).Alpha2(0.6, 0).Life(lo, hi);
            const double speed = pick(2, 4, 7) * e;
            first.Speed(speed, speed, pick(-0.1, -0.18, -0.2) * e);
            // Its life is the longest the flying particles can have, so it does not vanish before
            // them.
            type(fx.kind0[3 + z]).Shape(10).Size(pick(0.1, 0.3, 0.4), pick(0.1, 0.3, 0.4), pick(0.1, 0.2, 0.4) * e)
                .RandomOrientation().Alpha2(0.8, 0).Life(hi, hi);
            emit(fx.kind0[z], 20);
            // This one is made with colour 0 and not with the caller's colour.
            ParticleSystem_CreateParticlesColour(system, x, y, fx.kind0[3 + z], 0, 1);
            return;
        }
        case 1:
        case 2: {
            Type t = type(sized);
            t.Shape(6).Alpha2(1, 0).Life(t.L(pick(10, 13, 18)), t.L(pick(12, 15, 20)));
            // Starts from nothing and grows: medium adds 0.25 over at most 15 steps, reaching
            // 3.75. At e = 0.5 it adds 0.125 over 30 steps and ends at the same size. Kind 2 is
            // the same idea flattened to half height.
            if (kind == 1) t.Size(0, 0, pick(0.15, 0.25, 0.4) * e);
            else t.Size(0, 0, pick(0.2, 0.35, 0.6) * e).Scale(1, 0.5);
            emit(sized, 1);
            return;
        }
        case 3: {
            Type t = type(sized);
            // The wide range of speeds fills the burst instead of leaving a hollow ring, and
            // gravity towards 270 degrees pulls the particles down.
            t.Shape(8).Size(0.1, 0.2, 0).Direction(0, 360).Speed(0.5 * e, pick(3, 6, 8) * e, 0).Alpha2(1, 0.4);
            t.Life(t.L(pick(15, 20, 30)), t.L(pick(25, 30, 40))).Gravity(pick(0.1, 0.15, 0.17) * e, 270);
            emit(sized, int32_t(pick(75, 150, 250)));
            return;
        }
        case 4:
        case 5: {
            Type t = type(sized);
            const int32_t life = t.L(pick(25, 30, 50));
            t.Shape(10).Size(pick(0.2, 0.4, 0.4), pick(0.4, 0.7, 1), -0.01 * e).Alpha2(0.4, 0).Life(life, life);
            // Kind 5 is kind 4 with a movement straight up.
            if (kind == 5) t.Speed(pick(3, 5, 6) * e, pick(4, 6, 7) * e, 0).Direction(90, 90);
            Scatter(system, sized, x, y, z, colour);
            return;
        }
        case 6:
        case 7:
        case 8: {
            Type t = type(sized);
            const int32_t life = t.L(pick(20, 25, 30));
            // Kind 6 small starts its particles between 0.3 and 0.4: its maximum lies below its minimum.
            const double min = pick(0.4, 0.75, 1.2), max = kind == 6 && z == 0 ? 0.3 : min;
            // Where minimum and maximum agree, the shrinking uses up the size just as the life
            // ends: medium loses 0.03 for 25 steps, 0.75 in all. The three kinds differ in shape,
            // apart from the small size of kind 6.
            t.Shape(kind == 6 ? 4 : kind == 7 ? 9 : 8).Size(min, max, pick(-0.02, -0.03, -0.04) * e);
            t.RandomOrientation().Life(life, life);
            emit(sized, 1);
            return;
        }
        case 9: {
            Type t = type(sized);
            const double s = pick(2, 4, 8);
            // One large, flattened particle that fades in to 0.3 and out again, for 100 steps at e
            // = 1 in all sizes.
            t.Shape(10).Size(s, s, 0).Scale(1, 0.5).Alpha3(0, 0.3, 0).Life(t.L(100), t.L(100));
            emit(sized, 1);
            return;
        }
        case 10:
        case 11: {
            CRoom* room = Room_Current();
            // Without a room the height is 0 and the lives come out as 0, but OverRoom then makes
            // no particles.
            const double height = room ? room->height : 0;
            if (kind == 10) {
                Type t = type(fx.rain);
                // Lives from the room's height, so the drops last until they have crossed it.
                const int32_t life = int32_t(std::nearbyint(height * 0.2 / e));
                // The relative orientation turns the drop along its path, which slants a little to
                // the left of straight down. At 7 per step, a room 1000 high gives 200 steps and
                // about 1380 of fall, enough for the start above the edge too.
                t.Shape(3).Size(0.2, 0.3, 0).Orientation(0, 0, true).Speed(7 * e, 7 * e, 0).Direction(260, 260);
                t.Alpha3(0.4, 0.4, 0.4).Life(life, life);
                OverRoom(system, fx.rain, int32_t(pick(2, 5, 9)), 0, colour);
            } else {
                Type t = type(fx.snow);
                const int32_t life = int32_t(std::nearbyint(height * 0.5 / e));
                t.Shape(13).Size(0.1, 0.25, 0).Alpha3(0.6, 0.6, 0.6).RandomOrientation();
                // Snow falls slower and so gets a longer life: 500 steps for a height of 1000.
                // Even the slowest at the flattest base direction falls about 1080 in that time.
                // The direction wiggle makes it drift.
                t.Speed(2.5 * e, 3 * e, 0).Direction(240, 300, 20).Life(life, life);
                // The flakes can drift to the right as well, so the shift starts some of them left
                // of the room.
                OverRoom(system, fx.snow, int32_t(pick(1, 3, 7)), 60, colour);
            }
            return;
        }
    }
}
