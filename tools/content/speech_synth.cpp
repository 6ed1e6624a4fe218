/*
 * Makes speech-like and sung sounds from text without pronouncing it: only the number of syllables
 * and the punctuation matter. Tokens reduces a line in any of several scripts to syllables, commas
 * and sentence ends. For speech, Speech_Plan turns these into timed units with pitch and glide,
 * and Speech_Render plays the plan as a filtered saw. For songs, Speech_SungLines pairs lyric
 * lines with cue times, and Speech_RenderSung sings one melody note per syllable and plucks the
 * melody in the gaps.
 */
#include "tools/content/speech_synth.h"

#include <utf8proc.h>

#include "tools/content/utf8_codes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// All in seconds: the mean length of a syllable, then the pauses at a comma, between sentences,
// between lines, and before and after the whole text.
constexpr double kSyllable = 0.17, kComma = 0.18, kSentence = 0.24, kLine = 0.4, kLead = 0.05, kTail = 0.15;

enum class Token { Syllable, Comma, Fall, Rise };

// Kana, Han characters, Hangul syllables and ASCII digits. Each digit counts once, so "12" is two
// syllables.
bool IsSyllabic(int32_t c) {  // a character that is a syllable by itself
    return (c >= 0x3041 && c <= 0x30FA) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= '0' && c <= '9');
}
bool IsDevanagariConsonant(int32_t c) { return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F); }
bool IsDevanagariVowel(int32_t c) { return (c >= 0x0904 && c <= 0x0914) || c == 0x0960 || c == 0x0961; }
// The sign that strips a consonant of its vowel and joins it to the next one.
constexpr int32_t kVirama = 0x094D;

// Expects lower-case letters without marks, as Letters returns them. The list holds Latin,
// Cyrillic and Arabic letters, and y counts as a vowel.
bool IsVowel(int32_t c) {
    static const std::u32string kVowels = U"aeiouy\u0131\u0430\u0435\u0438\u043E\u0443\u044B\u044D\u044E\u044F\u0456\u0454"
                                          U"\u0627\u0648\u064A\u0649\u0629";
    return kVowels.find(char32_t(c)) != std::u32string::npos;
}

// The letters of a character as the vowel test reads them: compatibility forms (Arabic presentation
// forms, full-width letters) taken apart, lower case, marks dropped.
std::vector<int32_t> Letters(int32_t c) {
    utf8proc_int32_t buf[8];
    // The result can exceed the buffer size when more room is needed, or be negative on error; the
    // loop's bound handles both, and an error gives no letters.
    const utf8proc_ssize_t n =
        utf8proc_decompose_char(c, buf, 8, utf8proc_option_t(UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_DECOMPOSE), nullptr);
    std::vector<int32_t> out;
    for (utf8proc_ssize_t i = 0; i < std::min<utf8proc_ssize_t>(n, 8); ++i) {
        const utf8proc_category_t k = utf8proc_category(buf[i]);
        // The letter categories, from upper case to other letters, are consecutive in utf8proc's
        // enum; marks fall outside them.
        if (k >= UTF8PROC_CATEGORY_LU && k <= UTF8PROC_CATEGORY_LO) out.push_back(buf[i]);
    }
    return out;
}

// In alphabetic scripts each run of vowels within a word is one syllable: "queue" has one, "hello"
// two. "Hello, world!" becomes two syllables, Comma, one syllable, Fall.
std::vector<Token> Tokens(const std::string& line) {
    std::vector<Token> out;
    int groups = 0, letters = 0;
    bool inVowel = false;
    auto endWord = [&] {
        // A word with letters but no vowel, such as "hmm", still counts as one syllable.
        if (letters > 0) out.insert(out.end(), size_t(std::max(1, groups)), Token::Syllable);
        groups = letters = 0, inVowel = false;
    };
    const std::vector<uint32_t> codes = Utf8_CodePoints(line);
    const std::vector<int32_t> chars(codes.begin(), codes.end());
    for (size_t i = 0; i < chars.size(); ++i) {
        const int32_t c = chars[i];
        if (IsDevanagariConsonant(c) || IsDevanagariVowel(c)) {
            endWord();
            // A consonant right after a virama belongs to the cluster already counted, so
            // consonant, virama, consonant is one syllable.
            if (!(IsDevanagariConsonant(c) && i > 0 && chars[i - 1] == kVirama)) out.push_back(Token::Syllable);
            continue;
        }
        // The two dandas are let through because they end sentences in the switch below.
        if (c >= 0x0900 && c <= 0x097F && c != 0x0964 && c != 0x0965) continue;  // signs of the cluster before
        if (IsSyllabic(c)) {
            endWord();
            out.push_back(Token::Syllable);
            continue;
        }
        const std::vector<int32_t> parts = Letters(c);
        if (!parts.empty()) {
            // One character may come apart into several letters, and inVowel carries over between
            // characters, so a vowel run is counted once however it is encoded.
            for (int32_t l : parts) {
                ++letters;
                const bool vowel = IsVowel(l);
                if (vowel && !inVowel) ++groups;
                inVowel = vowel;
            }
            continue;
        }
        if (utf8proc_category(c) == UTF8PROC_CATEGORY_MN || c == '\'' || c == 0x2019) continue;  // a mark; "let's" is one word
        // Any other character, a space included, closes the word first, so its syllables come
        // before the punctuation token.
        endWord();
        switch (c) {
            case '.': case '!': case 0x3002: case 0xFF01: case 0x0964: case 0x0965: case 0x2026:
                out.push_back(Token::Fall);
                break;
            case '?': case 0xFF1F: case 0x061F:
                out.push_back(Token::Rise);
                break;
            case ',': case ';': case ':': case 0x060C: case 0x061B: case 0x3001: case 0xFF0C: case 0xFF1A: case 0x2014:
                out.push_back(Token::Comma);
                break;
            default: break;
        }
    }
    // The last word may have nothing after it to close it.
    endWord();
    // A line kept in drawing order (right-to-left text) has its closing mark first.
    size_t lead = 0;
    while (lead < out.size() && (out[lead] == Token::Fall || out[lead] == Token::Rise)) ++lead;
    // Fall, Syllable, Syllable becomes Syllable, Syllable, Fall, so the tune is applied after the
    // syllables it shapes. A line of marks alone stays as it is.
    std::rotate(out.begin(), out.begin() + long(lead), out.end());
    return out;
}
}  // namespace

int Speech_Syllables(const std::string& text) {
    const std::vector<Token> t = Tokens(text);
    return int(std::count(t.begin(), t.end(), Token::Syllable));
}

std::vector<SpeechUnit> Speech_Plan(const std::vector<std::string>& lines, uint32_t seed) {
    SynthRandom rnd(seed);
    std::vector<SpeechUnit> plan{{kLead, false, 1, 1}};
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) plan.push_back({kLine, false, 1, 1});
        const std::vector<Token> tokens = Tokens(lines[l]);
        // Starting afresh on each line keeps a line without a closing mark from lending its
        // syllables to the next line's tune.
        size_t sentence = plan.size();  // first unit of the sentence being said
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token t = tokens[i];
            if (t == Token::Syllable) {
                // A gentle fall over the sentence, each syllable a little off it.
                const double drift = 1.0 - 0.015 * double(plan.size() - sentence);
                // The drift reaches its floor of 0.85 ten units into the sentence, pauses at
                // commas included. The length is drawn before the pitch, as braces evaluate left
                // to right.
                plan.push_back({kSyllable * (1.0 + 0.15 * rnd.Next()), true, std::max(0.85, drift) * (1.0 + 0.05 * rnd.Next()), 0.97});
            } else if (t == Token::Comma) {
                plan.push_back({kComma, false, 1, 1});
            } else {
                // The last three syllables of the sentence carry its tune.
                const bool rise = t == Token::Rise;
                int k = 0;
                // Walks back from the end, skipping pauses. The test comes before the decrement,
                // so u never goes below the sentence's first unit.
                for (size_t u = plan.size(); u-- > sentence && k < 3;) {
                    if (!plan[u].voiced) continue;
                    const double step = double(3 - k) / 3.0;  // 1 on the last syllable
                    // This replaces the drifting pitch set earlier. A question's last three
                    // syllables start at 1.04, 1.08 and 1.12 times the base pitch; a statement's
                    // sink to 0.93.
                    plan[u].pitch = rise ? 1.0 + 0.12 * step : 1.0 - 0.07 * step;
                    plan[u].glide = rise ? 1.0 + 0.1 * step : 1.0 - 0.08 * step;
                    ++k;
                }
                // After the line's last mark the line pause or the tail follows, so no sentence
                // pause is added.
                if (i + 1 < tokens.size()) plan.push_back({kSentence, false, 1, 1});
                sentence = plan.size();
            }
        }
    }
    plan.push_back({kTail, false, 1, 1});
    return plan;
}

double Speech_Seconds(const std::vector<SpeechUnit>& plan) {
    double s = 0;
    for (const SpeechUnit& u : plan) s += u.seconds;
    return s;
}

std::vector<int16_t> Speech_Render(const SoundRecipe& r, const std::vector<SpeechUnit>& plan, double basePitch, double minimum) {
    // A minimum longer than the plan leaves silence at the end.
    const double seconds = std::max(minimum, Speech_Seconds(plan));
    std::vector<int16_t> out(std::max<size_t>(1, size_t(std::lround(seconds * kSynthRate))), 0);
    double start = 0, phase = 0, low = 0;
    for (const SpeechUnit& u : plan) {
        // Positions are rounded from the running time in seconds, so rounding errors do not pile
        // up. The time moves on before pauses are skipped, which is what leaves them silent.
        const size_t from = size_t(std::lround(start * kSynthRate)), count = size_t(std::lround(u.seconds * kSynthRate));
        start += u.seconds;
        if (!u.voiced) continue;
        for (size_t i = 0; i < count && from + i < out.size(); ++i) {
            const double in = double(i) / double(count), t = double(from + i) / kSynthRate;
            // The glide runs linearly from 1 to u.glide over the syllable. The 1% vibrato follows
            // the time in the whole sound, so it does not restart with each syllable.
            const double f = basePitch * u.pitch * (1.0 + (u.glide - 1.0) * in) * (1.0 + 0.01 * std::sin(2 * std::numbers::pi * 5.5 * t));
            phase += f / kSynthRate;
            const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
            low = 0.55 * low + 0.45 * saw;  // a rounder, vowel-like tone
            // The last 12% of each syllable is silent, which sets it apart from the next.
            const double level = in < 0.88 ? std::sin(std::numbers::pi * in / 0.88) : 0.0;
            // Fades the sound as a whole at its start and end; the 1e-3 floors avoid dividing by
            // zero.
            const double edge = std::min({1.0, t / std::max(r.attack, 1e-3), (seconds - t) / std::max(r.release, 1e-3)});
            out[from + i] = int16_t(std::lround(std::clamp(low * level * std::max(0.0, edge) * r.gain, -1.0, 1.0) * 32767.0));
        }
    }
    return out;
}

// Even cues end a line and odd ones start the next: with start 4 and cues 10, 12, 18, the lines
// run 4 to 10 and 12 to 18. Lines with no end cue are dropped, and at least one syllable is kept
// because the singer divides by the count.
std::vector<SungLine> Speech_SungLines(const std::vector<std::string>& lines, const std::vector<double>& cues, double start) {
    std::vector<SungLine> out;
    for (size_t j = 0; j < lines.size() && 2 * j < cues.size(); ++j)
        out.push_back({j == 0 ? start : cues[2 * j - 1], cues[2 * j], std::max(1, Speech_Syllables(lines[j]))});
    return out;
}

double Speech_SongSeconds(const SoundRecipe& r) {
    constexpr double kClosing = 3.5;  // past the last cue, so the lyrics' last cue is always reached
    return (r.cues.empty() ? r.length : r.cues.back()) + kClosing;
}

std::vector<int16_t> Speech_RenderSung(const SoundRecipe& r, const std::vector<SungLine>& lines, const std::string& name) {
    const double seconds = Speech_SongSeconds(r);
    std::vector<double> mix(size_t(std::lround(seconds * kSynthRate)), 0.0);
    SynthRandom rnd(Synth_Seed(name));
    const double key = r.pitch * (1.0 + r.spread * rnd.Next());
    // One note at the base pitch stands in for an empty melody, so the modulo in noteAt is never
    // by zero.
    const std::vector<int> notes = r.notes.empty() ? std::vector<int>{0} : r.notes;
    size_t next = 0;  // the melody goes on from note to note, sung or played
    // Each call uses up a note, so the order of plucks and sung syllables decides who gets which.
    auto noteAt = [&] { return key * std::pow(2.0, notes[next++ % notes.size()] / 12.0); };
    // The singer: a rounded saw with vibrato through a vowel envelope, one note per syllable.
    auto sing = [&](double from, double length, double f) {
        const size_t a = size_t(std::lround(from * kSynthRate)), n = size_t(std::lround(length * kSynthRate));
        double phase = 0, low = 0;
        for (size_t i = 0; i < n && a + i < mix.size(); ++i) {
            const double in = double(i) / double(n), t = double(i) / kSynthRate;
            // The vibrato grows to its full 1.2% over the first quarter second of the note.
            phase += f * (1.0 + 0.012 * std::sin(2 * std::numbers::pi * 5.0 * t) * std::min(1.0, t * 4)) / kSynthRate;
            low = 0.6 * low + 0.4 * (2.0 * (phase - std::floor(phase)) - 1.0);
            // Rises over the first twelfth of the note and falls over the last sixth. Adding to
            // the mix keeps the tail of an earlier pluck.
            mix[a + i] += low * std::min({1.0, in * 12.0, (1.0 - in) * 6.0});
        }
    };
    // The instrument: a plucked note that dies away within its beat and a half.
    auto pluck = [&](double from, double f) {
        // Half a beat longer than the step between plucks, so neighbouring notes overlap and the
        // last one rings into the sung line.
        const size_t a = size_t(std::lround(from * kSynthRate)), n = size_t(std::lround(1.5 * r.beat * kSynthRate));
        for (size_t i = 0; i < n && a + i < mix.size(); ++i) {
            const double t = double(i) / kSynthRate, w = 2 * std::numbers::pi * f * t;
            mix[a + i] += 0.8 * std::min(1.0, t / 0.004) * std::exp(-5.0 * t) * (std::sin(w) + 0.4 * std::sin(2 * w) + 0.15 * std::sin(3 * w));
        }
    };
    double t = 0;
    // One pass more than there are lines: each pass plucks through the gap before a line, and the
    // extra one fills the time after the last, stopping a beat before the end.
    for (size_t j = 0; j <= lines.size(); ++j) {
        const double gapEnd = j < lines.size() ? lines[j].from : seconds - r.beat;
        // Only whole beats that fit the gap are played: with beat 0.25 and a gap from 0 to 1,
        // plucks fall at 0, 0.25, 0.5 and 0.75. The 1e-9 forgives rounding in the sums. The beat
        // must be above zero, or t would not advance.
        for (; t + r.beat <= gapEnd + 1e-9; t += r.beat) pluck(t, noteAt());
        if (j == lines.size()) break;
        const SungLine& line = lines[j];
        const double each = (line.to - line.from) / double(line.syllables);
        // A line of 6 s with 12 syllables gives each 0.5 s, of which 0.46 s is sung.
        for (int s = 0; s < line.syllables; ++s) sing(line.from + each * s, each * 0.92, noteAt());
        // The beat is counted anew from the end of the line, not from the plucks before it.
        t = line.to;
    }
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        const double edge = std::min(1.0, (seconds - double(i) / kSynthRate) / 0.5);  // the song ends on a fade
        out[i] = int16_t(std::lround(std::clamp(mix[i] * r.gain * edge, -1.0, 1.0) * 32767.0));
    }
    return out;
}
