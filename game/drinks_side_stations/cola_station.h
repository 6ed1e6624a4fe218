#pragma once
// What the cola station's objects share: the two sides of the machine and the effect sound call.
#include "game/base/game_code.h"

namespace cola {

// Place a (is 1) under the left tap, place b (is 2) under the right one; a drink's frame is is - 1.
inline constexpr double kCupOffset[3] = {0, -36, 36};
// The machine's row of a level 0..2 (its image_index); other levels read as 0.
inline int Level(double level) { return level >= 1 && level < 3 ? int(level) : 0; }

// Whether pointer device i went down this step inside self's collision mask.
bool PressedOn(QBObjectBase* self, int i);
// audio_play_sound(sound, priority, false, global.vol1 × factor, 0, pitch).
void Sound(QBObjectBase* self, double sound, double priority, double factor, double pitch);
// random_range(lo, hi) from the game's one generator.
double Random(QBObjectBase* self, double lo, double hi);
// audio_sound_gain of a sound asset: its own gain for all its voices.
void Gain(QBObjectBase* self, double sound, double gain, double ms);

}  // namespace cola
