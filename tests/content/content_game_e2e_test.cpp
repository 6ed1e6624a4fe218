// The game's fonts, texts and sounds through the runner: the data file built from content/ is loaded
// as a game; a probe instance checks every text's code points against its language's font as loaded,
// loads the voice groups, asks the sounds' lengths and plays effects and music through the built-ins;
// its Draw event draws the rating font's effects and each shaped Hindi line into surfaces it saves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/audio/audio_interface.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/struct_members.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/content_game.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"
#include "tools/content/content_texts.h"
#include "tools/content/text_reference.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

// The language font of each language index.
constexpr const char* kLanguageFont[kTextLanguages] = {
    "fnt_arabic", "fnt_latin",   "fnt_latin",   "fnt_latin",    "fnt_latin",  "fnt_latin", "fnt_latin",
    "fnt_turkish", "fnt_hindi",  "fnt_russian", "fnt_chinese",  "fnt_japanese", "fnt_korean", "fnt_latin"};
constexpr int kFirstVoiceGroup = 15, kLastVoiceGroup = 29;  // ag_gameplay and the 14 per-language groups

double RealOf(const RValue& v) { return RValue_ToReal(&v); }
bool BoolOf(const RValue& v) { return RValue_ToBool(&v); }

// A non-null glyph is not enough: its code must match, so a substitute glyph counts as missing. A
// null font has no glyphs, which makes an absent font show up as missing characters.
bool HasGlyph(CFontVH* font, uint32_t code) {
    const FontGlyph* g = font ? font->GetGlyph(code, false) : nullptr;
    return g && g->ch == code;
}

// Prints findings instead of asserting them, because it runs in the child process; the ContentGame
// tests read the lines back. A font without distance-field glyphs is printed with spread 0, which
// fails the check there.
void TraceFonts() {
    for (int32_t i = 0; i < Font_Count(); ++i)
        if (CFontVH* f = Font_Get(i))
            std::printf("TRACE font %d %s %d %d\n", i, Font_GetName(i), f->GlyphCount(), f->IsSDFEnabled() ? f->GetSDFSpread() : 0);
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    for (int l = 0; l < kTextLanguages; ++l) {
        CFontVH* font = Font_Get(Font_Find(kLanguageFont[l]));
        // Prints only failures, each with the key of a text that uses the character, so a good run
        // leaves no "missing" lines.
        for (const auto& [code, key] : ContentTexts_CodePoints(texts, l))
            if (!HasGlyph(font, code)) std::printf("TRACE missing %s %s U+%04X\n", kLanguageFont[l], key.c_str(), code);
    }
    for (uint32_t code : {0xE9u, 0xF1u, 0xDFu, 0xE7u, 0x2022u})
        std::printf("TRACE latin U+%04X %d\n", code, HasGlyph(Font_Get(Font_Find("fnt_latin")), code));
    CFontVH* arabic = Font_Get(Font_Find("fnt_arabic"));
    // These are Arabic vowel and doubling marks, which are drawn over the letter before them.
    // U+0651 must therefore have an advance of 0, or it would push the following letters apart.
    for (uint32_t mark : {0x0650u, 0x0651u})
        if (HasGlyph(arabic, mark)) std::printf("TRACE mark U+%04X advance %d\n", mark, arabic->GetGlyph(mark, false)->shift);
    // The characters of "%85", the text the Draw event puts on its surface.
    for (uint32_t code : {uint32_t('%'), uint32_t('8'), uint32_t('5')})
        std::printf("TRACE rating U+%04X %d\n", code, HasGlyph(Font_Get(Font_Find("fnt_rating")), code));
}

// font_get_info names each glyph member by the glyph's own UTF-8 text.
void TraceFontInfo(QBObjectBase* self) {
    const RValue info = Call(self, "font_get_info", {Real(Font_Find("fnt_latin"))});
    RValue* glyphs = info.kind == KIND_OBJECT ? Struct_GetMember(info.obj, "glyphs") : nullptr;
    for (const char* text : {"\u00e9", "\u00f1", "\u00df", "\u00e7", "\u2022"})
        std::printf("TRACE info %s %d\n", text,
                    glyphs && glyphs->kind == KIND_OBJECT && Struct_GetMember(glyphs->obj, text) != nullptr);
}

// Stops at the first index without a sound, so sounds behind a gap in the numbering would not be
// seen. rfind with position 0 tests for a prefix; the snd_man_eat sounds are left out of the voice
// lines.
void TraceSounds(QBObjectBase* self) {
    for (int32_t i = 0; Audio_Exists(i); ++i) {
        const std::string name = Audio_GetName(i);
        if (name.rfind("snd_man_", 0) == 0 && name.rfind("snd_man_eat", 0) != 0)
            std::printf("TRACE voice %s %.3f\n", name.c_str(),
                        RealOf(Call(self, "audio_sound_length", {Real(i)})));
    }
    // One name that must exist and one that must not; an unknown name prints -1.
    for (const char* name : {"snd_man_1_8", "snd_man_0_23"}) std::printf("TRACE find %s %d\n", name, Audio_FindByName(name));
}

int g_step = 0;
// Also marks progress: while it is empty, the sounds have not been traced or played yet.
std::map<std::string, int>* g_voices = new std::map<std::string, int>();

// Runs in three phases over successive steps. Step 0 traces the fonts and requests the voice
// groups. Later steps wait until the groups are loaded, then trace the sounds and start playback.
// The step after that checks the music once more and ends the game.
void vhl_Object_obj_sound_probe_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    const int step = g_step++;
    if (step == 0) {
        TraceFonts();
        TraceFontInfo(self);
        for (int g = kFirstVoiceGroup; g <= kLastVoiceGroup; ++g) Call(self, "audio_group_load", {Real(g)});
        return;
    }
    bool loaded = true;
    for (int g = kFirstVoiceGroup; g <= kLastVoiceGroup; ++g)
        loaded = loaded && BoolOf(Call(self, "audio_group_is_loaded", {Real(g)}));
    // Gives up waiting after 1200 steps and goes on, so a group that fails to load shows up as
    // "groups loaded 0" and the child still ends.
    if (!loaded && step < 1200) return;
    if (g_voices->empty()) {
        std::printf("TRACE groups loaded %d\n", loaded);
        TraceSounds(self);
        for (const char* name : {"snd_click_press", "snd_click_release", "music_1"}) {
            const int index = Audio_FindByName(name);
            // Priority 1, not looped. The returned voice, not the sound's index, is what
            // audio_is_playing is asked about.
            const RValue voice = Call(self, "audio_play_sound", {Real(index), Real(1), Real(0)});
            (*g_voices)[name] = int(RealOf(voice));
            std::printf("TRACE play %s %d %d %d\n", name, index, (*g_voices)[name],
                        BoolOf(Call(self, "audio_is_playing", {voice})));
        }
        // Flushed at once, so the lines are kept if the child stops abruptly later.
        std::fflush(stdout);
        return;
    }
    // The music streams on: still playing a frame later.
    std::printf("TRACE streaming %d\n", BoolOf(Call(self, "audio_is_playing", {Real((*g_voices)["music_1"])})));
    std::fflush(stdout);
    // The tests expect 4 as the child's exit code, which tells a run that got this far from one
    // that ended early with 0.
    Call(self, "game_end", {Real(4)});
}

// Each shaped Hindi line as the game draws it: the stored glyph text in the Hindi font, white on a
// cleared surface the size of the build's reference picture, at the reference's margin; saved into
// the save area as text_drawn/<run>/<key>.png.
void DrawShapedLines(QBObjectBase* self, const fs::path& game) {
    const fs::path art = game.parent_path() / "art";
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    const int language = texts.shaped.language;
    // A negative language means there are no shaped lines to draw.
    if (language < 0) return;
    Call(self, "draw_set_font", {Real(Font_Find(kLanguageFont[language]))});
    // White on black makes the red byte of the saved picture the coverage of the text, which is
    // the channel the comparison reads.
    Call(self, "draw_set_colour", {Real(0xFFFFFF)});
    Call(self, "draw_set_halign", {Real(0)});
    Call(self, "draw_set_valign", {Real(0)});
    for (const auto& shaped : texts.shaped.logical) {
        const std::string& key = shaped.first;
        int w = 0, h = 0;
        std::ifstream in(art / "text_reference" / (key + ".png"), std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the size is needed here. A key without a readable reference is skipped; the
        // comparing test then fails on that key, because its reference has width 0.
        if (!ReadPNG_GetSize(png.data(), png.size(), &w, &h)) continue;
        // Lines are stored by language and then by the key's position in keys, so each shaped key
        // has to be in that list.
        const size_t k = size_t(std::find(texts.keys.begin(), texts.keys.end(), key) - texts.keys.begin());
        const RValue surface = Call(self, "surface_create", {Real(w), Real(h)});
        Call(self, "surface_set_target", {surface});
        Call(self, "draw_clear_alpha", {Real(0), Real(0)});
        Call(self, "draw_text", {Real(kTextReferenceMargin), Real(kTextReferenceMargin), Text(texts.lines[size_t(language)][k].c_str())});
        // The target is put back before the surface is saved and freed, so the next key does not
        // start with a freed surface as its target.
        Call(self, "surface_reset_target", {});
        // The folder is named after the run's scratch directory, which is how the test finds this
        // run's pictures.
        const fs::path saved = fs::path("text_drawn") / game.parent_path().filename() / (key + ".png");
        Call(self, "surface_save", {surface, Text(saved.string().c_str())});
        Call(self, "surface_free", {surface});
    }
}

// The rating font with its outline and drop shadow draws "%85" into a surface through the SDF
// passes: along some row the first lit pixel from the left is outline-green, with core-red after it.
// Then the shaped lines.
void vhl_Object_obj_sound_probe_Draw_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    // The Draw event comes every frame, but the pictures and the trace line are needed once; the
    // test expects exactly one rating_draw line.
    static bool drawn = false;
    if (drawn) return;
    drawn = true;
    RValue effects{};
    QBObjectBase* fx = Struct_NewInto(&effects);
    // Colours keep red in the low byte, so the outline is green, the core red and the shadow blue.
    // With one channel each, a single pixel tells which part it belongs to.
    const std::pair<const char*, double> members[] = {
        {"outlineEnable", 1}, {"outlineDistance", 2}, {"outlineColour", 0x00FF00}, {"coreColour", 0x0000FF},
        {"dropShadowEnable", 1}, {"dropShadowOffsetX", 3}, {"dropShadowOffsetY", 3}, {"dropShadowColour", 0xFF0000}};
    for (const auto& [name, value] : members) {
        const RValue v = Real(value);
        Struct_SetMember(fx, name, &v);
    }
    const double font = Font_Find("fnt_rating");
    Call(self, "font_enable_effects", {Real(font), Real(1), effects});
    const RValue surface = Call(self, "surface_create", {Real(96), Real(48)});
    Call(self, "surface_set_target", {surface});
    Call(self, "draw_clear_alpha", {Real(0), Real(0)});
    Call(self, "draw_set_font", {Real(font)});
    Call(self, "draw_set_colour", {Real(0xFFFFFF)});
    Call(self, "draw_text", {Real(4), Real(2), Text("%85")});
    Call(self, "surface_reset_target", {});
    int rowsOutlineFirst = 0, litRows = 0;
    // Every second row is enough: 24 of the 48 are sampled.
    for (int y = 0; y < 48; y += 2) {
        for (int x = 0; x < 96; ++x) {
            // The pixel has alpha in the top byte and red in the lowest. A double holds all 32
            // bits exactly, so nothing is lost on the way through RealOf.
            const uint32_t p = uint32_t(RealOf(Call(self, "surface_getpixel_ext", {surface, Real(x), Real(y)})));
            // Pixels below half alpha are soft edge and do not count as lit.
            if ((p >> 24) < 128) continue;
            const int r = int(p & 0xFF), g = int((p >> 8) & 0xFF);
            ++litRows;
            // A row counts when its leftmost lit pixel is strongly green with little red. If the
            // core or the blue shadow comes first, the row is lit but not counted here. The break
            // keeps it to one pixel a row.
            rowsOutlineFirst += g > 160 && r < 96;
            break;
        }
    }
    std::printf("TRACE rating_draw lit %d outline-first %d\n", litRows, rowsOutlineFirst);
    std::fflush(stdout);
    // The variable is set here, since the child test skips itself without it.
    DrawShapedLines(self, std::getenv("VH_CONTENT_GAME"));
}

// The order matters: the object's events name their code by position, 0 for Step and 1 for Draw,
// in the object description that SetUpTestSuite writes.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_sound_probe_Step_0), VHL_FN(vhl_Object_obj_sound_probe_Draw_0)};

// Is the game process itself, started by the ContentGame fixture from the same test program. In an
// ordinary run the variable is missing and the test is skipped.
TEST(ContentGameChild, Runs) {
    const char* game = std::getenv("VH_CONTENT_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of ContentGame";
    // The provider and the loop must be in place before Runner_Main, which does not return until
    // the game has ended.
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::fflush(stdout);
    // _Exit skips destructors and does not flush stdio, hence the flush just before. The game's
    // exit code becomes that of the process.
    std::_Exit(code);
}

// Plays the game once for the whole suite and keeps its exit code, output and folder in statics.
// The tests only read these, so they can run in any order.
class ContentGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path dir = vhtest::ScratchDir("content_game");
        const fs::path game = e2etest::WriteContentGame(
            dir, R"({"name": "obj_sound_probe", "events": [{"type": "Step", "code": 0}, {"type": "Draw", "code": 1}]})",
            R"({"x": 0, "y": 0, "object": "obj_sound_probe"})");
        // Runs this program again with only the child test selected. The quotes keep a path with
        // spaces in one piece.
        const e2etest::ChildRun r =
            e2etest::RunSelf("VH_CONTENT_GAME='" + game.string() + "'", "ContentGameChild.Runs", dir / "output.txt");
        code_ = r.code;
        output_ = new std::string(r.output);
        dir_ = new fs::path(dir);
    }
    // The added newline anchors the end of the line, so a search ending in "1" does not accept
    // "10".
    static bool Has(const std::string& line) { return output_->find(line + "\n") != std::string::npos; }
    // Returns what follows the kind: "TRACE font 0 fnt_arabic 95 8" gives "0 fnt_arabic 95 8". The
    // 7 covers "TRACE " and the space after the kind, and that space also keeps one kind from
    // matching a longer one.
    static std::vector<std::string> Lines(const std::string& kind) {
        std::vector<std::string> out;
        std::istringstream in(*output_);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("TRACE " + kind + " ", 0) == 0) out.push_back(line.substr(7 + kind.size()));
        return out;
    }
    static int code_;
    static std::string* output_;
    static fs::path* dir_;
};
int ContentGame::code_ = 0;
std::string* ContentGame::output_ = nullptr;
fs::path* ContentGame::dir_ = nullptr;

TEST_F(ContentGame, FontsSitAtTheirIndicesWithSignedDistanceGlyphs) {
    EXPECT_EQ(code_, 4) << *output_;
    // Indices 4, 9, 11 and 12 are not named here; the total of 14 below accounts for them.
    const std::map<int, std::string> fonts = {{0, "fnt_arabic"},  {1, "fnt_chinese"},  {2, "fnt_latin"},     {3, "fnt_hindi"},
                                              {5, "fnt_japanese"}, {6, "fnt_korean"},  {7, "fnt_rating"},    {8, "fnt_russian"},
                                              {10, "fnt_turkish"}, {13, "fnt_settings"}};
    std::map<int, std::string> seen;
    for (const std::string& l : Lines("font")) {
        std::istringstream w(l);
        int index = 0, glyphs = 0, spread = 0;
        std::string name;
        w >> index >> name >> glyphs >> spread;
        seen[index] = name;
        EXPECT_EQ(spread, 8) << name;  // every game font gets outlines or shadows
        EXPECT_GE(glyphs, 95) << name;  // ASCII at least
    }
    for (const auto& [index, name] : fonts) EXPECT_EQ(seen[index], name) << index;
    EXPECT_EQ(seen.size(), 14u);
}

TEST_F(ContentGame, EveryTextsCodePointIsInItsLanguagesFont) {
    EXPECT_TRUE(Lines("missing").empty()) << *output_;
    for (const char* code : {"00E9", "00F1", "00DF", "00E7", "2022"}) EXPECT_TRUE(Has(std::string("TRACE latin U+") + code + " 1")) << code;
    EXPECT_TRUE(Has("TRACE mark U+0651 advance 0")) << *output_;
    for (const char* text : {"\u00e9", "\u00f1", "\u00df", "\u00e7", "\u2022"})
        EXPECT_TRUE(Has(std::string("TRACE info ") + text + " 1")) << text << *output_;
    for (const char* code : {"0025", "0038", "0035"}) EXPECT_TRUE(Has(std::string("TRACE rating U+") + code + " 1")) << code;
}

TEST_F(ContentGame, TheRatingFontDrawsItsOutlineAroundTheCore) {
    const std::vector<std::string> lines = Lines("rating_draw");
    ASSERT_EQ(lines.size(), 1u) << *output_;
    int lit = 0, outlineFirst = 0;
    std::sscanf(lines[0].c_str(), "lit %d outline-first %d", &lit, &outlineFirst);
    EXPECT_GT(lit, 3) << lines[0];
    // More than half of the lit rows must start with the outline: with 20 lit rows at least 11 are
    // needed.
    EXPECT_GT(outlineFirst, lit / 2) << lines[0];
}

TEST_F(ContentGame, VoiceLinesAreLongEnoughForTheMouth) {
    EXPECT_TRUE(Has("TRACE groups loaded 1")) << *output_;
    const std::vector<std::string> voices = Lines("voice");
    // 22 + 195 makes 217 voice lines; the snd_man_eat sounds are not among them.
    EXPECT_EQ(voices.size(), 22u + 13u * 15u);
    // The number behind the name is the length in seconds.
    for (const std::string& v : voices) EXPECT_GE(std::stod(v.substr(v.find(' ') + 1)), 0.2) << v;
    EXPECT_FALSE(Has("TRACE find snd_man_1_8 -1"));
    EXPECT_TRUE(Has("TRACE find snd_man_0_23 -1"));
}

TEST_F(ContentGame, ClicksAndTheStreamedMusicPlay) {
    const std::vector<std::string> plays = Lines("play");
    ASSERT_EQ(plays.size(), 3u) << *output_;
    // The trailing space ends the number, so index 21 does not match 210. The index of the music
    // is left open.
    const char* expected[] = {"snd_click_press 21 ", "snd_click_release 22 ", "music_1 "};
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].rfind(expected[i], 0), 0u) << plays[i];
        std::istringstream w(plays[i].substr(plays[i].find(' ') + 1));
        // The starting values fail the checks below, so a line cut short cannot pass.
        int index = 0, voice = -1, playing = 0;
        w >> index >> voice >> playing;
        EXPECT_GE(voice, 0) << plays[i];
        EXPECT_EQ(playing, 1) << plays[i];
    }
    EXPECT_TRUE(Has("TRACE streaming 1")) << *output_;
}

struct Grey {
    int width = 0, height = 0;
    std::vector<int> v;  // 0-255 a pixel
    // Outside the picture there is no ink. InkMismatch relies on this when a shift reaches past an
    // edge.
    int At(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0 : v[size_t(y) * size_t(width) + size_t(x)]; }
};

// One channel of a PNG: `channel` 3 the alpha, 0 the red.
Grey ReadChannel(const fs::path& file, int channel) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PNGReader png(bytes.data(), bytes.size());
    Grey g;
    // An unreadable or absent file gives width 0, which the caller has to check.
    if (!ReadPNG(png)) return g;
    g.width = png.width, g.height = png.height;
    // Pixels are four bytes each, red first and alpha last, so the channel number is the offset
    // within the pixel.
    for (size_t i = 0; i < size_t(png.width) * size_t(png.height); ++i) g.v.push_back(png.pixels[i * 4 + size_t(channel)]);
    return g;
}

// How far the drawn line is from the reference: the share of the reference's and the drawing's ink
// (coverage of half or more) whose coverage in the other differs by more than a quarter, at the best
// whole-pixel shift of at most two pixels. A glyph out of place, or missing, is some hundred pixels.
double InkMismatch(const Grey& ref, const Grey& drawn) {
    // Starts at a full mismatch, so two pictures without any ink give 1 and cannot pass as equal.
    double best = 1;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int ink = 0, off = 0;
            for (int y = 0; y < ref.height; ++y)
                for (int x = 0; x < ref.width; ++x) {
                    const int a = ref.At(x, y), b = drawn.At(x + dx, y + dy);
                    // Skipped only if both are faint, so ink missing from the drawing counts as
                    // much as ink it adds.
                    if (a < 128 && b < 128) continue;
                    ++ink;
                    // Small differences at the edges are accepted: 140 against 100 is ink but not
                    // off, while 200 against 120 differs by 80 and is off.
                    off += std::abs(a - b) > 64;
                }
            // The best shift wins, so a uniform offset of a pixel or two is not held against the
            // drawing. With 400 ink pixels of which 6 are off, the result is 0.015.
            if (ink > 0) best = std::min(best, double(off) / ink);
        }
    return best;
}

// Each shaped Hindi line drawn by the runner (the stored glyph codes through the Hindi font's
// distance-field glyphs) against the same line shaped by HarfBuzz and drawn by FreeType at build time.
TEST_F(ContentGame, HindiLinesDrawAsHarfBuzzShapesThem) {
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    // 8 is the position of fnt_hindi in kLanguageFont.
    ASSERT_EQ(texts.shaped.language, 8);
    ASSERT_FALSE(texts.shaped.logical.empty());
    EXPECT_EQ(texts.shaped.logical.count("save_reset_prompt"), 0u) << "the input dialog's prompt stays in reading order";
    const fs::path art = *dir_ / "art" / "text_reference";
    fs::path saved;  // the run's folder in the save area
    // Needs XDG_DATA_HOME to be set for this process. The search is recursive and goes by the last
    // two folder names, so it does not depend on where the game's save folder lies below it.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(std::getenv("XDG_DATA_HOME")))
        if (e.path().filename() == dir_->filename() && e.path().parent_path().filename() == "text_drawn") saved = e.path();
    ASSERT_FALSE(saved.empty()) << *output_;
    for (const auto& [key, logical] : texts.shaped.logical) {
        // The reference is read from its alpha and the drawing from its red, because the game
        // draws white on a cleared surface.
        const Grey ref = ReadChannel(art / (key + ".png"), 3), drawn = ReadChannel(saved / (key + ".png"), 0);
        ASSERT_GT(ref.width, 0) << key;
        // Sizes are compared first, since InkMismatch walks the reference's area only and would
        // not see anything the drawing has beyond it.
        ASSERT_EQ(drawn.width, ref.width) << key << *output_;
        ASSERT_EQ(drawn.height, ref.height) << key;
        const double mismatch = InkMismatch(ref, drawn);
        // Less than 2% of the ink may differ, which leaves room for the two renderers' edges but
        // not for a misplaced glyph.
        EXPECT_LT(mismatch, 0.02) << key << ": " << logical;
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
