#include "tools/content/music_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// How long a note rings past its written length.
constexpr double kRing = 0.35;

// The seeded noise of the drums, the same on every build.
struct Noise {
    uint32_t state;
    double Next() {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
};

double Frequency(double pitch, int semitones) { return pitch * std::pow(2.0, semitones / 12.0); }

// One note of an instrument added into `mix` from sample `at`, `length` seconds written.
void Play(MusicVoice::Instrument instrument, const std::vector<double>& freqs, double length, double gain,
          size_t at, std::vector<double>& mix, Noise& noise) {
    const size_t count = size_t((length + kRing) * kSynthRate);
    double low = 0, phase[8] = {};
    for (size_t i = 0; i < count && at + i < mix.size(); ++i) {
        const double t = double(i) / kSynthRate;
        double v = 0;
        switch (instrument) {
            case MusicVoice::Instrument::Pluck:  // an oud-like string: bright at first, upper partials fade sooner
                for (double f : freqs)
                    for (int h = 1; h <= 6; ++h) v += std::sin(kTwoPi * f * h * t) * std::exp(-t * (2.5 + 1.8 * h)) / h;
                v *= std::min(1.0, t * 400.0);
                break;
            case MusicVoice::Instrument::Pad: {  // detuned saws, softened, swelling in and out
                for (size_t k = 0; k < freqs.size() && k < 4; ++k)
                    for (int d = 0; d < 2; ++d) {
                        double& p = phase[k * 2 + size_t(d)];
                        p += freqs[k] * (d ? 1.003 : 0.997) / kSynthRate;
                        v += 2.0 * (p - std::floor(p)) - 1.0;
                    }
                low += 0.08 * (v - low);
                const double swell = std::min(1.0, t / 0.4) * std::clamp((length + kRing - t) / 0.5, 0.0, 1.0);
                v = low * swell * 0.5;
                break;
            }
            case MusicVoice::Instrument::Bass:
                for (double f : freqs) v += std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2 * f * t);
                v *= std::min(1.0, t * 200.0) * std::exp(-t * 3.0) * std::clamp((length + kRing - t) / 0.05, 0.0, 1.0);
                break;
            case MusicVoice::Instrument::Doum: {  // the deep centre stroke: a falling tone
                const double f = 45.0 + 70.0 * std::exp(-t * 25.0);
                phase[0] += f / kSynthRate;
                v = std::sin(kTwoPi * phase[0]) * std::exp(-t * 9.0);
                break;
            }
            case MusicVoice::Instrument::Tek: {  // the rim stroke: a short bright noise burst
                const double n = noise.Next();
                low += 0.35 * (n - low);
                v = (n - low) * std::exp(-t * 35.0);
                break;
            }
            case MusicVoice::Instrument::Hat: {
                const double n = noise.Next();
                low += 0.7 * (n - low);
                v = (n - low) * std::exp(-t * 80.0) * 0.6;
                break;
            }
        }
        mix[at + i] += v * gain;
    }
}
}  // namespace

std::vector<int16_t> Music_Render(const SoundRecipe& r, double pitch, double seconds, uint32_t seed) {
    const size_t count = std::max<size_t>(1, size_t(std::lround(seconds * kSynthRate)));
    std::vector<double> mix(count, 0.0);
    Noise noise{seed ? seed : 0x9E3779B9u};
    const double beatSeconds = 60.0 / std::max(1.0, r.bpm);
    for (const MusicVoice& voice : r.voices) {
        if (voice.notes.empty() || voice.beats <= 0) continue;
        // Note starts are rounded from the beat clock, so a loop of whole beats repeats exactly.
        for (size_t n = 0;; ++n) {
            const double start = double(n) * voice.beats * beatSeconds;
            if (start >= seconds) break;
            const std::vector<int>& chord = voice.notes[n % voice.notes.size()];
            if (chord.empty()) continue;
            std::vector<double> freqs;
            for (int semitone : chord) freqs.push_back(Frequency(pitch, semitone + voice.octave));
            Play(voice.instrument, freqs, voice.beats * beatSeconds, voice.gain, size_t(std::lround(start * kSynthRate)),
                 mix, noise);
        }
    }
    double sum = 0;
    for (double v : mix) sum += v * v;
    const double rms = std::sqrt(sum / double(count));
    const double scale = rms > 0 ? std::pow(10.0, r.rmsDb / 20.0) / rms : 0.0;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        // A short fade at both ends, so the loop's seam does not click.
        const double t = double(i) / kSynthRate, edge = std::min({1.0, t / 0.02, (seconds - t) / 0.02});
        out[i] = int16_t(std::lround(std::clamp(mix[i] * scale * std::max(0.0, edge), -1.0, 1.0) * 32767.0));
    }
    return out;
}

double Music_RmsDb(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += (s / 32767.0) * (s / 32767.0);
    if (samples.empty() || sum == 0) return -std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(sum / double(samples.size()));
}
