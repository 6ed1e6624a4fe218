#pragma once
// The filling throws' shared flight: a portion thrown from its box on an arc into the open bread,
// where on landing it advances the picture of its filling's layer. Which throw of the portion this is
// (and so its path and picture) comes from the bread's count of that filling, raised by the box just
// before it made the throw.
#include "game/base/game_code.h"

namespace throws {

// Direction and speed of each throw of a portion: three at filling level 0, two at 1, one at 2.
struct Launches {
    double level0[3][2];
    double level1[2][2];
    double level2[2];
};

// global.up_fill.
double Level();
// Which throw of its portion this one is (0 first), from the bread's fill_<n>; -1 for a count that
// belongs to no throw of the level.
int Which(double level, int n);
// motion_set of that throw; nothing for -1.
void Launch(QBObjectBase* self, const Launches& table, double level, int which);
// Gravity, and the growth of both scales (GrowToFull: up to full size).
void Fall(QBObjectBase* self);
void Grow(QBObjectBase* self);
void GrowToFull(QBObjectBase* self);
// Clockwise by `by` degrees.
void Turn(QBObjectBase* self, double by);
// Whether this step's move would carry the throw below its line; then it lands: the bread's
// fill_<n>_index advances by the level (the second half of meat shows frame 4), the landing sound
// plays and the throw is gone.
bool Landed(QBObjectBase* self, QBObjectBase* other, int n, double line, double sound);
// The fries and pickles throws' whole step.
void FlatStep(QBObjectBase* self, QBObjectBase* other, int n, double turn, double line, double sound);
// Their frame: the third, the half, or the whole portion.
double FlatFrame(double level, int which);
// Their Create up to the launch.
void FlatCreate(QBObjectBase* self, double angle, double level, int which);

}  // namespace throws
