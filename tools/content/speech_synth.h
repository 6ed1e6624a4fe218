#pragma once
// Speech-like placeholders made from a text: one sung syllable per syllable of the text, pauses at
// commas and between lines, and the pitch falling at the end of a statement and rising at a question,
// so a voice lasts as long as its text would take to say.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/sound_synth.h"

struct SpeechUnit {
    double seconds = 0;
    bool voiced = false;          // a syllable; otherwise a pause
    double pitch = 1, glide = 1;  // of the base pitch at its start; the factor reached at its end
};

// Syllables of a text: vowel groups in alphabetic scripts (Latin, Cyrillic, Arabic, in any letter
// form), one per Han, kana or Hangul character, one per consonant cluster or free vowel in Devanagari,
// one per digit.
int Speech_Syllables(const std::string& text);
// The units of the lines, said one after another (a longer pause between lines). The seed varies
// the syllables' pitch and length a little.
std::vector<SpeechUnit> Speech_Plan(const std::vector<std::string>& lines, uint32_t seed);
double Speech_Seconds(const std::vector<SpeechUnit>& plan);
// The plan said at `basePitch` Hz in the recipe's voice (its gain, attack and release), at least
// `minimum` seconds long.
std::vector<int16_t> Speech_Render(const SoundRecipe& recipe, const std::vector<SpeechUnit>& plan, double basePitch,
                                   double minimum);

// A sung line: the window it is shown in (seconds of the song) and its syllables.
struct SungLine {
    double from = 0, to = 0;
    int syllables = 1;
};
// The windows of the lyric lines: line 1 from `start` to the first cue, line j between cues 2j - 2
// and 2j - 1 (counted from 1).
std::vector<SungLine> Speech_SungLines(const std::vector<std::string>& lines, const std::vector<double>& cues, double start);
// A song's length: its last cue and the singer's closing bars.
double Speech_SongSeconds(const SoundRecipe& recipe);
// The melody of the recipe's `notes` sung (the voice timbre) through each line's window, one note per
// syllable, and played by a plucked instrument, one note per beat, between the windows.
std::vector<int16_t> Speech_RenderSung(const SoundRecipe& recipe, const std::vector<SungLine>& lines, const std::string& name);
