// Voices said from texts, the menu songs sung over their lyric windows, the lyric sets and the
// between-days loops, as the content build makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/test_env.h"
#include "tests/tools/content_refusal.h"
#include "tools/content/arabic_shaping.h"
#include "tools/content/content_command.h"
#include "tools/content/content_sounds.h"
#include "tools/content/content_texts.h"
#include "tools/content/speech_synth.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
// The lyric test builds its font from this system face, so it must be installed at this path. That
// test also relies on the face having Latin letters but no U+4E2D.
constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Binary mode keeps the bytes exact, since two builds of a sound are compared through this.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The project's texts, upgrade tables and recipes with a few sounds.
fs::path Folder(const std::string& name, const std::string& sounds, const std::string& fonts = R"({"fonts": []})") {
    const fs::path dir = vhtest::ScratchDir("content_voices_" + name) / "content";
    // copy_file throws when its target exists, so anything left by an earlier run has to go before
    // the copying starts.
    fs::remove_all(dir);
    // Hindi stays unshaped because the fonts given here name no language, and shaping needs a font
    // for language 8. The upgrade tables come along because the read-outs take their words from
    // them.
    vhtest::CopyProjectTexts(dir / "texts", false, true);
    fs::copy_file(fs::path(VH_CONTENT_DIR) / "sound_recipes.json", dir / "sound_recipes.json");
    Write(dir / "general.json", R"({"general": {"name": "t"}})");
    Write(dir / "sprites.json", R"({"sprites": [{"index": 0, "name": "spr_a"}]})");
    Write(dir / "sounds.json", sounds);
    Write(dir / "fonts.json", fonts);
    Write(dir / "objects.json", R"({"objects": []})");
    Write(dir / "rooms.json", R"({"rooms": [{"index": 0, "name": "room_a"}]})");
    Write(dir / "texture_groups.json", R"({"texture_groups": [{"index": 0, "name": "Default"}]})");
    Write(dir / "audio_groups.json", R"({"audio_groups": [{"index": 0, "name": "audiogroup_default"}]})");
    return dir;
}

// Turns the outcome into text: "built", or the refusal's message for the caller to search. Only
// ManifestError is caught, so any other exception fails the test by itself.
std::string Build(const fs::path& dir) {
    try {
        ContentCommand_Build(dir, dir.parent_path() / "data.win");
    } catch (const ManifestError& e) {
        return e.what();
    }
    return "built";
}

// A built sound's length in seconds, from its WAV image beside the data file.
double WavSeconds(const fs::path& dir, const std::string& name) {
    const fs::path file = dir.parent_path() / "content_art" / (name + ".wav");
    // Takes off the 44-byte WAV header, then counts two bytes per sample on one channel: a file of
    // 44 + 2 * kSynthRate bytes lasts 1.0 second. A missing file makes file_size throw, so tests
    // assert that the build succeeded first.
    return double(fs::file_size(file) - 44) / 2.0 / kSynthRate;
}

TEST(Speech, SyllablesFollowEachScript) {
    // Alphabetic words count by vowel groups, so "speak" is one syllable although it has two
    // vowels. In the Japanese line the small ょ counts as a character of its own, which makes ten.
    // In "day 25" the number adds two to the one of "day", and punctuation alone gives zero.
    const struct {
        const char* text;
        int syllables;
    } cases[] = {
        {"banana", 3},
        {"Let's speak English!", 4},  // let's, speak, en-glish
        {"Türkçe konuşalım!", 6},
        {"Давайте", 3},
        {"日本語を話しましょう！", 10},  // one per Han or kana character
        {"한국어로 말합시다!", 8},      // one per Hangul syllable
        {"हिंदी", 2},                   // one per consonant cluster
        {"स्टीम", 2},                   // a conjunct is one cluster
        {"day 25", 3},
        {"!?,", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Speech_Syllables(c.text), c.syllables) << c.text;
    // Arabic counts the same in reading order and in its stored, joined drawing order.
    const std::string arabic = "خلينا نحكي عربي!";
    // Keeps the comparison below from passing with zero on both sides.
    EXPECT_GT(Speech_Syllables(arabic), 2);
    EXPECT_EQ(Speech_Syllables(Arabic_DrawingOrder(arabic)), Speech_Syllables(arabic));
}

TEST(Speech, PausesAndTuneFollowThePunctuation) {
    // Drops the pauses from a plan, so that front() and back() are spoken syllables even when the
    // text ends in a mark.
    auto voiced = [](const std::vector<SpeechUnit>& plan) {
        std::vector<SpeechUnit> out;
        for (const SpeechUnit& u : plan)
            if (u.voiced) out.push_back(u);
        return out;
    };
    // All three plans speak the same four syllables, so a difference in length comes from the
    // breaks between them.
    const double plain = Speech_Seconds(Speech_Plan({"go go go go"}, 1));
    EXPECT_GT(Speech_Seconds(Speech_Plan({"go go, go go"}, 1)), plain + 0.1) << "a comma pauses";
    EXPECT_GT(Speech_Seconds(Speech_Plan({"go go", "go go"}, 1)), Speech_Seconds(Speech_Plan({"go go, go go"}, 1)))
        << "a new line pauses longer than a comma";
    const std::vector<SpeechUnit> statement = voiced(Speech_Plan({"go go go go."}, 1));
    const std::vector<SpeechUnit> question = voiced(Speech_Plan({"go go go go?"}, 1));
    // One unit per "go"; stopping here on a wrong count also keeps front() and back() off an empty
    // list.
    ASSERT_EQ(statement.size(), 4u);
    ASSERT_EQ(question.size(), 4u);
    // A glide of 1.0 is level: below it the last syllable falls, above it the syllable rises. The
    // pitch checks compare the last syllable with the first, so the whole line must move the same
    // way as its ending.
    EXPECT_LT(statement.back().glide, 1.0);
    EXPECT_LT(statement.back().pitch, statement.front().pitch);
    EXPECT_GT(question.back().glide, 1.0);
    EXPECT_GT(question.back().pitch, question.front().pitch);
    // A line kept in drawing order, its mark first, gets its tune at its end all the same.
    EXPECT_GT(voiced(Speech_Plan({"?go go go go"}, 1)).back().glide, 1.0);
}

TEST(ContentVoices, ReadOutsAreSaidFromTheirLanguagesTable) {
    // English "t_19_1" has 94 characters in its two lines, "t_16_2" 36.
    const std::string sounds = R"({"sounds": [{"index": 0, "name": "snd_read_1_19_1"}, {"index": 1, "name": "snd_read_1_16_2"},
        {"index": 2, "name": "snd_lets_1"}, {"index": 3, "name": "snd_lets_10"}]})";
    const fs::path dir = Folder("read", sounds);
    ASSERT_EQ(Build(dir), "built");
    const double longer = WavSeconds(dir, "snd_read_1_19_1"), shorter = WavSeconds(dir, "snd_read_1_16_2");
    // The texts differ by 58 characters, so a margin of 1.5 seconds holds only if the length
    // follows the text and not a fixed duration.
    EXPECT_GT(longer, shorter + 1.5) << "the longer pair of lines is said longer";
    EXPECT_GE(shorter, 1.0);
    EXPECT_GE(WavSeconds(dir, "snd_lets_1"), 1.0);
    EXPECT_GE(WavSeconds(dir, "snd_lets_10"), 1.0);
    // Read before the second build, which writes to the same path; afterwards there would be
    // nothing older to compare with.
    const std::string first = Read(dir.parent_path() / "content_art" / "snd_read_1_19_1.wav");
    ASSERT_EQ(Build(dir), "built");
    EXPECT_EQ(Read(dir.parent_path() / "content_art" / "snd_read_1_19_1.wav"), first) << "a second build says it the same";
}

TEST(ContentVoices, AReadOutWithoutItsEntryOrLanguageIsRefusedNamingIt) {
    // The first case has a valid language, 1, but an entry its table lacks. The other two fail on
    // the language itself: "x" is no number, and 14 is one past the last language, 13.
    const struct {
        const char* name;
        const char* sounds;
        const char* message;
    } cases[] = {
        {"key", R"({"sounds": [{"index": 0, "name": "snd_read_1_22_1"}]})", "texts/upgrades/english.json: no entry \"t_22_1\" for snd_read_1_22_1"},
        {"language", R"({"sounds": [{"index": 0, "name": "snd_read_x_0_1"}]})", "snd_read_x_0_1: its name does not start with a language"},
        {"range", R"({"sounds": [{"index": 0, "name": "snd_lets_14"}]})", "snd_lets_14: its name does not start with a language"},
    };
    for (const auto& c : cases) {
        const std::string said = Build(Folder(c.name, c.sounds));
        EXPECT_NE(said.find(c.message), std::string::npos) << c.name << ": " << said;
    }
}

TEST(ContentLyrics, TheSetsHaveTheirLinesAndRepeats) {
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    std::map<std::string, std::vector<std::string>> sets;
    for (const ContentLyricSet& s : texts.lyrics) sets[s.set] = s.written;
    const struct {
        const char* set;
        size_t lines;
        std::vector<std::pair<int, int>> repeats;  // line, the earlier line it repeats
    } cases[] = {
        {"arabic", 20, {{16, 15}, {17, 15}}},
        {"german", 14, {{9, 1}}},
        {"turkish", 16, {}},
        {"chinese", 19, {{16, 1}, {15, 11}}},
        {"english", 19, {{16, 1}}},
    };
    // An exact count, so a set added to lyrics.json needs a case here too.
    ASSERT_EQ(sets.size(), 5u);
    for (const auto& c : cases) {
        // Indexing a name the map lacks inserts an empty list, which the size check then reports
        // under the set's name.
        const std::vector<std::string>& lines = sets[c.set];
        ASSERT_EQ(lines.size(), c.lines) << c.set;
        size_t distinct = 0;
        // Counts a line when the search among the lines before it finds no equal and returns the
        // end of that range.
        for (size_t i = 0; i < lines.size(); ++i) distinct += std::find(lines.begin(), lines.begin() + long(i), lines[i]) == lines.begin() + long(i);
        // Arabic has 20 lines and 2 listed repeats, so 18 must be distinct; a repeat missing from
        // the table fails here. The table numbers lines from 1, hence the subtraction below.
        EXPECT_EQ(distinct, c.lines - c.repeats.size()) << c.set;
        for (auto [line, earlier] : c.repeats) EXPECT_EQ(lines[size_t(line - 1)], lines[size_t(earlier - 1)]) << c.set << " " << line;
    }
}

TEST(ContentLyrics, ALyricCodePointItsFontLacksStopsTheBuildNamingSetLineAndCodePoint) {
    const fs::path dir = Folder("lyrics", R"({"sounds": []})",
                                std::string(R"({"fonts": [{"index": 0, "name": "fnt_turkish", "face": ")") + kNotoSans + R"(", "size": 12}]})");
    // Replaces the project's lyrics with one set whose second line holds the missing character;
    // the message counts lines from 1.
    Write(dir / "texts" / "lyrics.json", R"({"sets": [{"set": "turkish", "font": "fnt_turkish", "lines": ["Merhaba", "Merhaba 中"]}]})");
    EXPECT_NE(Build(dir).find("lyric set turkish line 2 uses U+4E2D"), std::string::npos);
    // The same folder builds once that line is mended, so the refusal came from the character
    // alone. The ü shows that letters beyond ASCII pass.
    Write(dir / "texts" / "lyrics.json", R"({"sets": [{"set": "turkish", "font": "fnt_turkish", "lines": ["Merhaba", "Güle güle"]}]})");
    EXPECT_EQ(Build(dir), "built");
}

TEST(ContentSongs, EachMenuSongOutlastsItsLastCueAndIsSungInTheLineWindows) {
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    for (const char* name : {"snd_mm_song_ar", "snd_mm_song_en", "snd_mm_song_zh", "snd_mm_song_de", "snd_mm_song_tr"}) {
        const std::optional<SoundRecipe> r = ContentSounds_RecipeFor(VH_CONTENT_DIR, name);
        // The recipe is tested for presence before its members are read, and a failure ends the
        // test because everything below uses it.
        ASSERT_TRUE(r && r->wave == SoundRecipe::Wave::Sung && r->ogg) << name;
        const auto set = std::find_if(texts.lyrics.begin(), texts.lyrics.end(), [&](const ContentLyricSet& s) { return s.set == r->lyrics; });
        ASSERT_NE(set, texts.lyrics.end()) << name;
        // One cue fewer than two per line, so 19 lines need 37; lyricsStart is handed over
        // separately beside them.
        EXPECT_EQ(r->cues.size(), 2 * set->lines.size() - 1) << name << ": a cue in and a cue out for each line";
        const std::vector<SungLine> lines = Speech_SungLines(set->written, r->cues, r->lyricsStart);
        const std::vector<int16_t> song = Speech_RenderSung(*r, lines, name);
        EXPECT_GE(double(song.size()) / kSynthRate, r->cues.back() + 3.0) << name;
        for (const SungLine& l : lines) {
            // Five syllables a second at most: a window of 2 seconds holds up to 10.
            EXPECT_LE(double(l.syllables) / (l.to - l.from), 5.0) << name << ": a line short enough to sing in its window";
            // Sung through its window: sound in each quarter of it.
            for (int q = 0; q < 4; ++q) {
                // Times become sample indexes, with the end excluded. For a window from 10 to 14
                // seconds, q = 1 covers the samples from second 11 up to second 12.
                const size_t a = size_t((l.from + (l.to - l.from) * q / 4) * kSynthRate), b = size_t((l.from + (l.to - l.from) * (q + 1) / 4) * kSynthRate);
                int peak = 0;
                // The search stops at the end of the song, so a quarter lying wholly past it keeps
                // a peak of 0 and fails the check below.
                for (size_t i = a; i < b && i < song.size(); ++i) peak = std::max(peak, std::abs(int(song[i])));
                EXPECT_GT(peak, 1000) << name << " window at " << l.from;
            }
        }
    }
}

TEST(ContentSongs, TheBoardAndShopLoopsJoinTheirLastSampleToTheirFirst) {
    for (const char* name : {"snd_board_loop", "snd_shop_loop"}) {
        const std::optional<SoundRecipe> r = ContentSounds_RecipeFor(VH_CONTENT_DIR, name);
        ASSERT_TRUE(r) << name;
        const std::vector<int16_t> s = Synth_Render(*r, name, r->length);
        ASSERT_GT(s.size(), size_t(kSynthRate));
        int step = 0;  // the largest step between neighbouring samples inside the track
        // The samples are widened to int, as a difference between two 16-bit values can reach
        // 65535.
        for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(int(s[i]) - int(s[i - 1])));
        // When the track loops, its first sample follows its last. A jump no larger than one
        // already inside the track does not stand out as a click.
        EXPECT_LE(std::abs(int(s.front()) - int(s.back())), step) << name;
        // Silence would pass the check above with 0 against 0, so the track must also show real
        // movement.
        EXPECT_GT(step, 100) << name << " is not silence";
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
