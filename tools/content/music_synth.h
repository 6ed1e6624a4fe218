#pragma once
// A piece of music from a recipe's voices: each note of each voice played by its instrument (a
// plucked string, a pad of detuned saws, a bass, and the doum, tek and hat of a hand drum), mixed
// and brought to the recipe's RMS level.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/sound_synth.h"

// Mono samples at kSynthRate, `seconds` long, at `pitch` Hz for semitone 0.
std::vector<int16_t> Music_Render(const SoundRecipe& recipe, double pitch, double seconds, uint32_t seed);
// The RMS level of samples in dBFS (a full-scale sine is -3); -inf for silence.
double Music_RmsDb(const std::vector<int16_t>& samples);
