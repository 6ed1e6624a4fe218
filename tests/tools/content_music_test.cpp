// The kitchen's day music, as the content build synthesizes it: each track lasts a minute or more,
// does not repeat within 15 seconds, and sits at a level below the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include <numbers>

#include "tools/content/content_sounds.h"
#include "tools/content/sound_synth.h"

namespace VH_UNITY_ID {

namespace {
using Complex = std::complex<double>;

void Fft(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * std::numbers::pi / double(len) * (inverse ? 1 : -1);
        const Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v, a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The shortest lag of at least one second at which the track matches itself shifted (normalized
// autocorrelation of at least 0.9), in seconds; half the length when it never does.
double ShortestRepeat(const std::vector<int16_t>& samples) {
    constexpr int kDecimate = 4;  // the tune lies well below 2.7 kHz
    const size_t n = samples.size() / kDecimate;
    const double rate = double(kSynthRate) / kDecimate;
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < kDecimate; ++k) x[i] += samples[i * kDecimate + size_t(k)];
    size_t size = 1;
    while (size < 2 * n) size <<= 1;
    std::vector<Complex> a(size);
    for (size_t i = 0; i < n; ++i) a[i] = x[i];
    Fft(a, false);
    for (Complex& c : a) c = std::norm(c);
    Fft(a, true);
    std::vector<double> energy(n + 1);  // prefix sums of x^2
    for (size_t i = 0; i < n; ++i) energy[i + 1] = energy[i] + x[i] * x[i];
    for (size_t lag = size_t(rate); lag < n / 2; ++lag) {
        const double head = energy[n - lag], tail = energy[n] - energy[lag];
        if (a[lag].real() / double(size) >= 0.9 * std::sqrt(head * tail)) return double(lag) / rate;
    }
    return double(n / 2) / rate;
}

TEST(ContentMusic, EachDayTrackLastsAMinuteRepeatsNoSoonerThan15SecondsAndSitsBelowTheEffects) {
    for (int k = 1; k <= 8; ++k) {
        const std::string name = "music_" + std::to_string(k);
        const auto recipe = ContentSounds_RecipeFor(VH_CONTENT_DIR, name);
        ASSERT_TRUE(recipe) << name;
        const std::vector<int16_t> samples = Synth_Render(*recipe, name, recipe->length);
        const double seconds = double(samples.size()) / kSynthRate;
        EXPECT_GE(seconds, 60.0) << name;
        double power = 0, peak = 0;
        for (int16_t s : samples) power += double(s) * s, peak = std::max(peak, std::abs(double(s)));
        const double rms = 20 * std::log10(std::sqrt(power / double(samples.size())) / 32768.0);
        EXPECT_GE(rms, -30.0) << name;
        EXPECT_LE(rms, -24.0) << name;
        const double repeat = ShortestRepeat(samples);
        EXPECT_GE(repeat, 15.0) << name;
        std::printf("%s: %.1f s, RMS %.1f dBFS, peak %.1f dBFS, repeats after %.2f s\n", name.c_str(), seconds, rms,
                    20 * std::log10(peak / 32768.0), repeat);
    }
}

// The looped track has no seam: a note still sounding at the end goes on at the start, and each
// round of the tune is the same samples.
TEST(ContentMusic, ATrackIsWholeRoundsOfItsTune) {
    const auto recipe = ContentSounds_RecipeFor(VH_CONTENT_DIR, "music_3");
    ASSERT_TRUE(recipe);
    const std::vector<int16_t> samples = Synth_Render(*recipe, "music_3", recipe->length);
    const size_t half = samples.size() / 2;
    ASSERT_EQ(samples.size() % 2, 0u);
    for (size_t i = 0; i < half; i += 97) ASSERT_EQ(samples[i], samples[half + i]) << i;
    EXPECT_NE(Synth_Render(*recipe, "music_3", recipe->length), Synth_Render(*recipe, "music_4", recipe->length));
}

TEST(ContentMusic, NotesAreReadOrRefusedNamingTheToken) {
    const std::vector<SongNote> notes = Synth_ParseNotes("0+4+7:8 | - 12:2 -3");
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].pitches, (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(notes[0].beats, 8);
    EXPECT_TRUE(notes[1].pitches.empty());
    EXPECT_EQ(notes[2].beats, 2);
    EXPECT_EQ(notes[3].pitches, std::vector<int>{-3});
    for (const char* bad : {"0:0", "x", "1+", "4:2x", "60", "0:65"}) {
        try {
            Synth_ParseNotes(std::string("0 ") + bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\""), std::string::npos) << e.what();
        }
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
