#pragma once
// Sounds made from a family recipe: a tone, noise or both under an envelope, seeded by the sound's
// name so every build writes the same samples and two sounds of one family differ a little.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr int kSynthRate = 22050;

// One note of a song's voice: the semitones sounding together (none: a rest) for `beats` beats.
struct SongNote {
    std::vector<int> pitches;
    int beats = 1;
};

// One part of a song: an instrument playing its phrases. A voice of several phrases plays them in an
// order picked by the song's name, so the tracks of one recipe share their chords and differ in tune.
struct SongVoice {
    enum class Instrument { Pluck, Pad, Bass, Doum, Tek } instrument = Instrument::Pluck;
    int octave = 0;  // semitones added to every note
    double gain = 1;
    std::vector<std::vector<SongNote>> phrases;
};

struct SoundRecipe {
    std::string family;
    enum class Wave { Sine, Square, Saw, Noise, Voice, Melody, Song, Sung } wave = Wave::Sine;
    double pitch = 440, pitchEnd = 0;  // Hz; pitchEnd 0 keeps the pitch
    double spread = 0;                 // each sound's pitch lies within pitch x (1 +- spread)
    double length = 0.1;               // seconds, when the sound gives none
    double attack = 0.005, release = 0.05;
    double tremolo = 0, tremoloDepth = 0;  // Hz, 0..1 (sizzling, engines)
    double noise = 0;                  // 0..1 of noise under the tone
    double smooth = 0;                 // 0..0.99: low-pass of the noise (pouring is smooth, frying is not)
    int syllables = 3;                 // voice lines
    std::vector<int> notes;            // melody: semitones above the pitch, one per beat, repeated
    double beat = 0.25;                // melody: seconds per note
    double gain = 0.6;                 // peak level
    std::vector<SongVoice> voices;     // song: its parts over the pitch, one beat each `beat` seconds
    double level = -27;                // song: its RMS in dBFS
    bool ogg = false;                  // long sounds: Ogg Vorbis, streamed
    // voice: said from a text ("upgrades": the line of the name's key in the language's upgrade
    // table; any other word: that key of the language's texts), at the language's pitch in `pitches`.
    std::string speech;
    std::vector<double> pitches;
    // sung: the lyric set `lyrics` sung over the melody `notes`, line 1 from `lyricsStart`, each
    // further line between two of the `cues` (seconds); the instrument plays between the lines.
    std::string lyrics;
    std::vector<double> cues;
    double lyricsStart = 0;
};

// Notes written as "0+4+7:8 - 12:2 | 13" : semitones joined by '+' (a chord), ':' and the beats (1
// when left out), '-' a rest, '|' a bar line for the reader. Throws std::runtime_error naming the token.
std::vector<SongNote> Synth_ParseNotes(const std::string& text);
// A song's length: the fewest whole rounds of all its voices that last at least `seconds`, so the
// track loops without a seam.
double Synth_SongSeconds(const SoundRecipe& recipe, double seconds);
// Mono samples at kSynthRate, `seconds` long (at least one sample); a song is Synth_SongSeconds long.
std::vector<int16_t> Synth_Render(const SoundRecipe& recipe, const std::string& name, double seconds);
// A 16-bit mono PCM WAV image of the samples.
std::vector<uint8_t> Synth_Wav(const std::vector<int16_t>& samples);
// An Ogg Vorbis image of the samples, also left as `work`/NAME.ogg; the stream serial comes from the
// name, so the bytes are the same on every run. Throws std::runtime_error when the encoder fails.
std::vector<uint8_t> Synth_Ogg(const std::vector<int16_t>& samples, const std::string& name,
                               const std::filesystem::path& work);
// FNV-1a of the name: the seed of a sound.
uint32_t Synth_Seed(const std::string& name);
// The song wave's samples (Synth_Render calls it).
std::vector<int16_t> Synth_RenderSong(const SoundRecipe& recipe, const std::string& name, double seconds);

// The synthesizer's random numbers, a xorshift from a seed.
struct SynthRandom {
    uint32_t state;
    explicit SynthRandom(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double Next() {  // -1 .. 1
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
};
