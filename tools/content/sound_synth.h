#pragma once
// Sounds made from a family recipe: a tone, noise or both under an envelope, seeded by the sound's
// name so every build writes the same samples and two sounds of one family differ a little.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr int kSynthRate = 22050;

// One part of a piece of music: its instrument plays its notes in turn, each `beats` long, and starts
// over when they run out. A note is a chord of semitones above the piece's pitch (one for a single
// note; the drums ignore them), or empty for a rest.
struct MusicVoice {
    enum class Instrument { Pluck, Pad, Bass, Doum, Tek, Hat } instrument = Instrument::Pluck;
    std::vector<std::vector<int>> notes;
    double beats = 1;
    int octave = 0;     // semitones added to every note
    double gain = 0.5;  // its share in the mix
};

struct SoundRecipe {
    std::string family;
    enum class Wave { Sine, Square, Saw, Noise, Voice, Melody, Music } wave = Wave::Sine;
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
    // Music: the voices at `bpm` beats a minute, mixed to `rms_db` dBFS (the name transposes the
    // piece by a few semitones, so the tracks of one recipe differ).
    std::vector<MusicVoice> voices;
    double bpm = 100;
    double rmsDb = -27;
    bool ogg = false;                  // long sounds: Ogg Vorbis, streamed
};

// Mono samples at kSynthRate, `seconds` long (at least one sample).
std::vector<int16_t> Synth_Render(const SoundRecipe& recipe, const std::string& name, double seconds);
// A 16-bit mono PCM WAV image of the samples.
std::vector<uint8_t> Synth_Wav(const std::vector<int16_t>& samples);
// An Ogg Vorbis image of the samples, also left as `work`/NAME.ogg; the stream serial comes from the
// name, so the bytes are the same on every run. Throws std::runtime_error when the encoder fails.
std::vector<uint8_t> Synth_Ogg(const std::vector<int16_t>& samples, const std::string& name,
                               const std::filesystem::path& work);
// FNV-1a of the name: the seed of a sound.
uint32_t Synth_Seed(const std::string& name);
