/*
 * Renders a recipe to 16-bit mono samples and packs samples as a WAV or Ogg Vorbis image. The
 * sound's name is hashed into a seed, and that seed drives all the randomness, so the same recipe,
 * name and length repeat the same samples. Rendering runs sample by sample: pick the pitch and
 * level for the wave, advance the phase, blend tone with filtered noise, then apply tremolo,
 * envelope and gain. Music recipes leave this path early for Music_Render. The Ogg image takes a
 * detour through files in a work folder and a child process.
 */
#include "tools/content/sound_synth.h"

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <numbers>

#include "tools/content/music_synth.h"

namespace fs = std::filesystem;

namespace {
struct Random {
    uint32_t state;
    // A xorshift state of zero would stay zero for good, so a zero seed is replaced.
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double Next() {  // -1 .. 1
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        // The divisor is half of the largest 32-bit value, so the state 4294967295 gives exactly
        // 1.
        return double(state) / 2147483647.5 - 1.0;
    }
};

// The lower of the two ramps wins, so a sound shorter than attack plus release never reaches full
// level. With release 0.05, a sample 0.025 s before the end is at half level.
double Envelope(const SoundRecipe& r, double t, double seconds) {
    const double a = r.attack > 0 ? std::min(1.0, t / r.attack) : 1.0;
    const double left = seconds - t;
    const double d = r.release > 0 ? std::min(1.0, left / r.release) : 1.0;
    return std::max(0.0, std::min(a, d));
}

// The phase counts cycles, not radians; only its fraction matters, so callers may let it grow.
double Oscillator(SoundRecipe::Wave wave, double phase) {
    const double f = phase - std::floor(phase);
    switch (wave) {
        case SoundRecipe::Wave::Square: return f < 0.5 ? 0.6 : -0.6;
        case SoundRecipe::Wave::Saw: return 2.0 * f - 1.0;
        default: return std::sin(2.0 * std::numbers::pi * f);
    }
}
}  // namespace

uint32_t Synth_Seed(const std::string& name) {
    uint32_t h = 2166136261u;
    // The unsigned char keeps bytes above 127 from being sign-extended, which would change the
    // hash.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

std::vector<int16_t> Synth_Render(const SoundRecipe& r, const std::string& name, double seconds) {
    if (r.wave == SoundRecipe::Wave::Music) {
        // The tracks of one piece lie a few semitones apart: -3 .. +3 by name.
        const int transpose = int(Synth_Seed(name) % 7) - 3;
        return Music_Render(r, r.pitch * std::pow(2.0, transpose / 12.0), seconds, Synth_Seed(name));
    }
    Random rnd(Synth_Seed(name));
    const size_t count = std::max<size_t>(1, size_t(std::lround(seconds * kSynthRate)));
    // The order of draws is part of the sound: pitch variation, then one per syllable, then one
    // per sample. An extra draw anywhere changes everything after it.
    const double variation = 1.0 + r.spread * rnd.Next();
    const double start = r.pitch * variation, end = (r.pitchEnd > 0 ? r.pitchEnd : r.pitch) * variation;
    // A voice line: syllables of a vowel-like tone (a saw through the syllable envelope), each at
    // its own pitch, with short gaps between them.
    std::vector<double> syllablePitch(size_t(std::max(1, r.syllables)));
    for (double& p : syllablePitch) p = start * (1.0 + 0.15 * rnd.Next());
    std::vector<int16_t> out(count);
    double phase = 0, low = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSynthRate, at = t / seconds;
        double pitch = start + (end - start) * at, level = 1.0, v = 0;
        if (r.wave == SoundRecipe::Wave::Voice) {
            const double pos = at * double(syllablePitch.size());
            const size_t k = std::min(syllablePitch.size() - 1, size_t(pos));
            const double in = pos - double(k);
            pitch = syllablePitch[k] * (1.0 - 0.1 * in);
            // Each syllable swells and dies over the first 85% of its slot and is silent for the
            // rest.
            level = in < 0.85 ? std::sin(std::numbers::pi * in / 0.85) : 0.0;
        } else if (r.wave == SoundRecipe::Wave::Melody && !r.notes.empty()) {
            // With beat 0.25 and three notes, t = 1.1 is beat 4.4: note 4 % 3 = 1, 0.4 of the way
            // through its decay. The beat must not be zero.
            const double beats = t / r.beat;
            const size_t k = size_t(beats) % r.notes.size();
            pitch = start * std::pow(2.0, r.notes[k] / 12.0);
            const double in = beats - std::floor(beats);
            level = std::min(1.0, in * 40.0) * std::exp(-3.0 * in);
        }
        // Adding up the phase, rather than multiplying pitch by time, keeps the wave continuous
        // when the pitch changes.
        phase += pitch / kSynthRate;
        const double n = rnd.Next();
        // A one-pole low-pass: smooth 0 passes the raw noise, and values nearer 1 make it duller
        // and quieter.
        low = r.smooth * low + (1.0 - r.smooth) * n;
        if (r.wave == SoundRecipe::Wave::Noise) v = low;
        else {
            const SoundRecipe::Wave shape = r.wave == SoundRecipe::Wave::Voice ? SoundRecipe::Wave::Saw
                                            : r.wave == SoundRecipe::Wave::Melody ? SoundRecipe::Wave::Sine
                                                                                  : r.wave;
            v = (1.0 - r.noise) * Oscillator(shape, phase) + r.noise * low;
        }
        // The factor swings between 1 and 1 - tremoloDepth, so tremolo only ever lowers the level.
        if (r.tremolo > 0) v *= 1.0 - r.tremoloDepth * 0.5 * (1.0 + std::sin(2.0 * std::numbers::pi * r.tremolo * t));
        v *= level * Envelope(r, t, seconds) * r.gain;
        out[i] = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return out;
}

std::vector<uint8_t> Synth_Wav(const std::vector<int16_t>& samples) {
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> wav(44 + bytes);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) wav[at + size_t(i)] = uint8_t(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint16_t v) { wav[at] = uint8_t(v), wav[at + 1] = uint8_t(v >> 8); };
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes plus the
    // data.
    std::memcpy(&wav[0], "RIFF", 4), put32(4, 36 + bytes), std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16), put16(20, 1), put16(22, 1), put32(24, kSynthRate), put32(28, kSynthRate * 2), put16(32, 2), put16(34, 16);
    std::memcpy(&wav[36], "data", 4), put32(40, bytes);
    for (size_t i = 0; i < samples.size(); ++i) put16(44 + 2 * i, uint16_t(samples[i]));
    return wav;
}

std::vector<uint8_t> Synth_Ogg(const std::vector<int16_t>& samples, const std::string& name, const fs::path& work) {
    // The encoder runs as its own program: the runner this tool links decodes with the integer
    // Vorbis library, whose functions carry the same names as the encoder's.
    const fs::path raw = work / (name + ".pcm"), ogg = work / (name + ".ogg");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the encoder starts.
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
    // The mask keeps the serial within a positive int, as the encoder parses it into one.
    const std::string rate = std::to_string(kSynthRate), serial = std::to_string(Synth_Seed(name) & 0x7FFFFFFF);
    const std::string encoder = VH_OGG_ENCODER;
    std::vector<std::string> args{encoder, raw.string(), ogg.string(), rate, serial};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // posix_spawn does not search PATH, so the encoder must be given as a path. waitpid runs only
    // if the spawn succeeded; a signal or a non-zero exit also counts as failure, and the raw file
    // then stays in the work folder.
    if (posix_spawn(&pid, encoder.c_str(), nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the Ogg Vorbis encoder " + encoder + " failed on " + name);
    fs::remove(raw);
    std::ifstream in(ogg, std::ios::binary);
    std::vector<uint8_t> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened also reads as empty and ends here.
    if (out.empty()) throw std::runtime_error("the Ogg Vorbis encoder wrote nothing for " + name);
    return out;
}
