#pragma once
// What the meat cone shares with the knives that cut it.
#include "game/base/game_code.h"

// The squash sounds of a tap or of a refused cut: the cone's thud at pitch lo..hi, then the meat.
void Cone_SquashSounds(QBObjectBase* self, double lo, double hi);
// A knife that takes up the cone: every cone grows back by 0.01 a step and takes the knife's
// position as the reference of its cuts.
void Cone_TakeKnife(QBObjectBase* knife);
