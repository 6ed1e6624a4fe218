#pragma once
// The coin pieces and their worth (a flying coin's worth is read from its sprite), and the coins'
// numbered sounds, looked up by name when they play.
#include "game/base/game_code.h"

namespace coins {

struct Piece {
    int32_t sprite;
    double value;
};
// Gold first: the order a payout throws them in.
inline constexpr Piece kPieces[] = {{asset::spr_coin_gold, 10}, {asset::spr_coin_bronze, 5}, {asset::spr_coin_silver, 1}};

// The worth of a coin showing `sprite`; 0 for any other sprite.
double ValueOf(double sprite);

// "<prefix><n>" for n drawn from 1..last, played with audio_play_sound(sound, priority, false, gain, 0,
// random_range(pitchLow, pitchHigh)). A name the data lacks plays nothing and is reported once.
void PlayNumbered(QBObjectBase* self, const char* prefix, int last, double priority, double gain, double pitchLow,
                  double pitchHigh);

// Worth added to the day's takings, and every counter recounts and pops: an arriving coin's, and
// worth that skips the flight (a coin gathered with no counter, what a payout cannot throw).
void AddToTakings(QBObjectBase*& self, QBObjectBase*& other, double value);

}  // namespace coins
