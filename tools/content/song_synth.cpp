// Songs: several voices of simple instruments playing note sequences over one beat. Every note's
// phase and noise count from its own onset, so a round of notes sounds the same each time it comes
// round and the track repeats exactly; tails that run past the end wrap to its start, so the loop
// has no seam.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include <numbers>

#include "tools/content/sound_synth.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

int beatsOf(const std::vector<SongNote>& notes) {
    int n = 0;
    for (const SongNote& note : notes) n += note.beats;
    return n;
}

int roundBeats(const SongVoice& v) {
    int n = 0;
    for (const auto& phrase : v.phrases) n += beatsOf(phrase);
    return n;
}

// The phrases of a voice in the order this song plays them (a shuffle seeded by the name).
std::vector<SongNote> sequenceOf(const SongVoice& v, uint32_t seed) {
    std::vector<size_t> order(v.phrases.size());
    std::iota(order.begin(), order.end(), size_t(0));
    SynthRandom rnd(seed);
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[size_t((rnd.Next() + 1.0) * 0.5 * double(i)) % i]);
    std::vector<SongNote> out;
    for (size_t k : order) out.insert(out.end(), v.phrases[k].begin(), v.phrases[k].end());
    return out;
}

// A sine partial of a note added into the mix: a linear attack, an exponential decay, and a short
// fade once the note is let go. The phase turns by a rotation each sample rather than a sine call:
// a song has tens of thousands of partial-seconds.
struct Partial {
    double ratio, amp, decay;  // of the note's frequency; level; per second
};
void addPartial(std::vector<double>& mix, size_t onset, size_t span, double f, const Partial& p, double attack, double held,
                double release) {
    const size_t count = mix.size(), heldSamples = size_t(held * kSynthRate);
    const std::complex<double> turn = std::polar(1.0, kTwoPi * f * p.ratio / kSynthRate);
    const double fall = std::exp(-p.decay / kSynthRate), letGo = std::exp(-release / kSynthRate);
    const double rise = attack > 0 ? 1.0 / (attack * kSynthRate) : 1.0;
    std::complex<double> z(0.0, p.amp);  // sin(0) at the onset
    double level = 1.0;
    for (size_t i = 0; i < span; ++i) {
        mix[(onset + i) % count] += z.real() * level * std::min(1.0, double(i) * rise);
        z *= turn;
        level *= i < heldSamples ? fall : fall * letGo;
    }
}

// Noise that is a function of the sample's place in its note: each hit of a drum is the same hit.
double noiseAt(size_t i) {
    uint32_t h = uint32_t(i) * 2654435761u;
    h ^= h >> 15, h *= 2246822519u, h ^= h >> 13;
    return double(h) / 2147483647.5 - 1.0;
}

// One note of an instrument at frequency `f`, written `held` seconds long, into the mix at `onset`.
void addNote(std::vector<double>& mix, size_t onset, SongVoice::Instrument k, double f, double held, double gain) {
    using I = SongVoice::Instrument;
    const size_t count = mix.size();
    switch (k) {
        case I::Pluck:  // an oud-like pluck: bright attack, upper partials die first
            for (int h = 1; h <= 6; ++h)
                addPartial(mix, onset, size_t((held + 0.15) * kSynthRate), f, {double(h), gain / h, 2.0 + 1.5 * h}, 0.004, held, 25.0);
            break;
        case I::Pad:  // a soft reed chord: slow attack, two detuned tones
            for (int h = 1; h <= 4; ++h)
                for (double detune : {1.0, 1.004})
                    addPartial(mix, onset, size_t((held + 0.35) * kSynthRate), f, {h * detune, 0.5 * gain / std::pow(h, 1.4), 0.0}, 0.08,
                               held, 10.0);
            break;
        case I::Bass:
            for (const Partial& p : {Partial{1, gain, 2}, Partial{2, 0.3 * gain, 2}})
                addPartial(mix, onset, size_t((held + 0.15) * kSynthRate), f, p, 0.01, held, 25.0);
            break;
        case I::Doum:  // the drum's deep stroke: a falling tone, whatever the note
            for (size_t i = 0; i < size_t(0.4 * kSynthRate); ++i) {
                const double t = double(i) / kSynthRate, phase = 55.0 * t + 55.0 * (1.0 - std::exp(-t * 25.0)) / 25.0;
                mix[(onset + i) % count] += gain * std::sin(kTwoPi * phase) * std::min(1.0, t / 0.002) * std::exp(-t * 9.0);
            }
            break;
        case I::Tek:  // the rim: a bright click of noise and a ring
            for (size_t i = 0; i < size_t(0.12 * kSynthRate); ++i) {
                const double t = double(i) / kSynthRate;
                mix[(onset + i) % count] += gain * std::min(1.0, t / 0.001) *
                                            ((noiseAt(i) - noiseAt(i + 1)) * 0.5 * std::exp(-t * 45.0) +
                                             0.3 * std::sin(kTwoPi * 1900.0 * t) * std::exp(-t * 60.0));
            }
            break;
    }
}
}  // namespace

std::vector<SongNote> Synth_ParseNotes(const std::string& text) {
    std::vector<SongNote> out;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        if (token == "|") continue;
        SongNote note;
        const size_t colon = token.find(':');
        const std::string pitches = token.substr(0, colon);
        try {
            size_t used = 0;
            if (colon != std::string::npos) {
                note.beats = std::stoi(token.substr(colon + 1), &used);
                if (used != token.size() - colon - 1 || note.beats < 1 || note.beats > 64) throw std::invalid_argument("beats");
            }
            if (pitches != "-")
                for (size_t at = 0; at <= pitches.size();) {
                    const size_t plus = std::min(pitches.find('+', at), pitches.size());
                    const int p = std::stoi(pitches.substr(at, plus - at), &used);
                    if (used != plus - at || p < -48 || p > 48) throw std::invalid_argument("pitch");
                    note.pitches.push_back(p);
                    at = plus + 1;
                }
        } catch (const std::logic_error&) {
            throw std::runtime_error("the note \"" + token + "\" is not semitones (-48..48, joined by '+') or '-', with ':' and 1..64 beats");
        }
        out.push_back(std::move(note));
    }
    return out;
}

double Synth_SongSeconds(const SoundRecipe& r, double seconds) {
    long round = 1;
    for (const SongVoice& v : r.voices)
        if (const int n = roundBeats(v); n > 0) round = std::lcm(round, long(n));
    const double roundSeconds = double(round) * r.beat;
    return std::max(1.0, std::ceil(seconds / roundSeconds - 1e-9)) * roundSeconds;
}

std::vector<int16_t> Synth_RenderSong(const SoundRecipe& r, const std::string& name, double seconds) {
    const size_t count = std::max<size_t>(1, size_t(std::lround(seconds * kSynthRate)));
    const uint32_t seed = Synth_Seed(name);
    SynthRandom rnd(seed);
    const double key = r.pitch * (1.0 + r.spread * rnd.Next());
    const double beatSamples = r.beat * kSynthRate;
    std::vector<double> mix(count, 0.0);
    for (const SongVoice& v : r.voices) {
        const std::vector<SongNote> notes = sequenceOf(v, seed);
        const int round = beatsOf(notes);
        if (round == 0) continue;
        for (long start = 0; double(start) * beatSamples < double(count); start += round) {
            long beat = start;
            for (const SongNote& note : notes) {
                const size_t onset = size_t(std::lround(double(beat) * beatSamples));
                beat += note.beats;
                if (onset >= count) break;
                for (int p : note.pitches)
                    addNote(mix, onset, v.instrument, key * std::pow(2.0, (p + v.octave) / 12.0), note.beats * r.beat,
                            v.gain / double(note.pitches.size()));
            }
        }
    }
    double power = 0;
    for (double s : mix) power += s * s;
    const double rms = std::sqrt(power / double(count));
    const double scale = rms > 0 ? std::pow(10.0, r.level / 20.0) / rms : 0.0;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = int16_t(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
    return out;
}
