// The content build's fonts and sounds: a font is refused when its faces lack a code point of its
// languages' texts; the dump lists each font and what it lacks; sounds are synthesized the same way on
// every run, from recipes that are checked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "runner/core/gamedata/gamedata_file.h"
#include "tests/support/test_env.h"
#include "tests/tools/content_refusal.h"
#include "tools/content/content_command.h"
#include "tools/content/content_files.h"
#include "tools/content/content_fonts.h"
#include "tools/content/content_texts.h"
#include "tools/content/content_manifest.h"
#include "tools/content/sound_synth.h"
#include "tools/gamedata/dump.h"
#include "tools/gamedata/font_raster.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kDevanagari = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A small folder with the project's texts, one font and one sound; `fonts` and `recipes` replace theirs.
// The Hindi lines stay unshaped unless `shapeHindi` (shaping needs a font that draws them).
fs::path Folder(const std::string& name, const std::string& fonts, const std::string& recipes = R"({"recipes": []})",
                bool shapeHindi = false) {
    const fs::path dir = vhtest::ScratchDir("content_fs_" + name) / "content";
    fs::remove_all(dir);
    vhtest::CopyProjectTexts(dir / "texts", shapeHindi, false);
    Write(dir / "general.json", R"({"general": {"name": "t"}})");
    Write(dir / "sprites.json", R"({"sprites": [{"index": 0, "name": "spr_a"}]})");
    Write(dir / "sounds.json", R"({"sounds": [{"index": 0, "name": "snd_click_a"}, {"index": 1, "name": "snd_man_1_a1"}]})");
    Write(dir / "fonts.json", fonts);
    Write(dir / "objects.json", R"({"objects": []})");
    Write(dir / "rooms.json", R"({"rooms": [{"index": 0, "name": "room_a"}]})");
    Write(dir / "texture_groups.json", R"({"texture_groups": [{"index": 0, "name": "Default"}]})");
    Write(dir / "audio_groups.json", R"({"audio_groups": [{"index": 0, "name": "audiogroup_default"}]})");
    Write(dir / "sound_recipes.json", recipes);
    return dir;
}

std::string Font(const char* languages, const char* characters = "") {
    return std::string(R"({"fonts": [{"index": 0, "name": "fnt_x", "face": ")") + kNotoSans + R"(", "size": 12, "languages": )" +
           languages + R"(, "characters": ")" + characters + R"("}]})";
}

std::string BuildError(const fs::path& dir) {
    try {
        ContentCommand_Build(dir, dir.parent_path() / "data.win");
    } catch (const ManifestError& e) {
        return e.what();
    }
    return "built";
}

TEST(ContentFonts, AFaceLackingATextsCodePointIsRefusedNamingTheTextAndCodePoint) {
    struct Case {
        const char* name;
        std::string fonts;
        const char* message;
    } cases[] = {
        // Noto Sans has no CJK: the lowest code point the Chinese lines use is the full stop of "无互联网连接。".
        {"cjk", Font("[10]"), "fonts.json: fonts[0] \"fnt_x\": the text \"no_connection_text\" of chinese.json uses U+3002, which its faces lack"},
        {"extra", Font("[1]", "\u4e00"), "fonts.json: fonts[0] \"fnt_x\": a character it is given uses U+4E00, which its faces lack"},
        {"language", Font("[14]"), "fonts.json: fonts[0] \"fnt_x\": a language index runs from 0 to 13"},
        {"face", R"({"fonts": [{"index": 0, "name": "fnt_x", "face": "/nonexistent.ttf"}]})", "cannot read the face /nonexistent.ttf"},
    };
    for (const Case& c : cases) {
        const fs::path dir = Folder(c.name, c.fonts);
        EXPECT_NE(BuildError(dir).find(c.message), std::string::npos) << c.name << ": " << BuildError(dir);
        EXPECT_FALSE(fs::exists(dir.parent_path() / "data.win")) << c.name;
    }
}

// The Hindi lines are shaped for one face at one size; every font that draws them must be that one,
// and the build writes each shaped line's reference picture.
TEST(ContentFonts, ShapedHindiGoesToFontsOfItsFaceAndSizeWithTheirReferencePictures) {
    const std::string hindi = std::string(R"({"index": 0, "name": "fnt_hindi", "face": ")") + kDevanagari +
                              R"(", "fallback_faces": [")" + kNotoSans + R"("], "size": 20, "languages": [8]})";
    const fs::path bad = Folder("shaped_size", R"({"fonts": [)" + hindi + R"(, {"index": 1, "name": "fnt_x", "face": ")" +
                                                  kDevanagari + R"(", "size": 12, "languages": [8]}]})",
                                R"({"recipes": []})", true);
    EXPECT_NE(BuildError(bad).find("fonts[1] \"fnt_x\": draws the shaped lines of hindi.json, shaped from " +
                                   std::string(kDevanagari) + " at size 20: it needs that face and size"),
              std::string::npos)
        << BuildError(bad);
    const fs::path good = Folder("shaped", R"({"fonts": [)" + hindi + "]}", R"({"recipes": []})", true);
    EXPECT_EQ(BuildError(good), "built");
    EXPECT_EQ(ContentCommand_FontCoverage(good, good.parent_path() / "data.win"), "  [0] \"fnt_hindi\": missing none\n");
    EXPECT_TRUE(fs::exists(good.parent_path() / "content_art" / "text_reference" / "day_over.png"));
    EXPECT_FALSE(fs::exists(good.parent_path() / "content_art" / "text_reference" / "save_reset_prompt.png"));
}

TEST(ContentFonts, TheDumpListsEachFontAndTheCodePointsItsTextsLack) {
    const fs::path dir = Folder("dump", Font("[1, 2, 3]", "•"));
    const fs::path file = dir.parent_path() / "data.win";
    ContentCommand_Build(dir, file);
    const std::string dump = GameData_DumpText(GameDataFile::Load(file));
    EXPECT_NE(dump.find("[0] \"fnt_x\" size 12, "), std::string::npos) << dump;
    EXPECT_NE(dump.find(" glyphs, SDF spread 8\n"), std::string::npos) << dump;
    EXPECT_EQ(ContentCommand_FontCoverage(dir, file), "  [0] \"fnt_x\": missing none\n");
    // The same data file against texts that now need a Cyrillic letter it was not built with.
    Write(dir / "fonts.json", Font("[1, 2, 3, 9]", "•"));
    EXPECT_NE(ContentCommand_FontCoverage(dir, file).find("missing U+0412"), std::string::npos);
}

// A font's page entry is appended to TPAG after the sprites' entries: a sprite frame must still name
// its own entry, so the references into TPAG count the fonts' entries too.
TEST(ContentFonts, SpriteFramesNameTheirOwnEntriesBesideAFontsEntry) {
    const fs::path dir = Folder("tpag", Font("[1]"));
    Write(dir / "sprites.json", R"({"sprites": [{"index": 0, "name": "spr_a", "frames": 2, "size": [20, 10], "look": {}}]})");
    const fs::path file = dir.parent_path() / "data.win";
    ContentCommand_Build(dir, file);
    std::ifstream in(file, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, d.data() + at, 4);
        return v;
    };
    auto i16 = [&](size_t at) {
        int16_t v = 0;
        std::memcpy(&v, d.data() + at, 2);
        return v;
    };
    std::map<std::string, size_t> chunks;  // payload positions
    for (size_t at = 8; at + 8 <= d.size(); at += 8 + u32(at + 4)) chunks[d.substr(at, 4)] = at + 8;
    ASSERT_TRUE(chunks.count("TPAG") && chunks.count("SPRT") && chunks.count("FONT"));
    std::set<uint32_t> entries;
    for (uint32_t i = 0, n = u32(chunks["TPAG"]); i < n; ++i) entries.insert(u32(chunks["TPAG"] + 4 + 4 * i));
    ASSERT_EQ(entries.size(), 3u);  // two frames and the font's page
    // The sprite record's extended layout: its frame count and list after version, type, speed, its
    // speed type and (from version 2 and 3) two offsets.
    const size_t sprite = u32(chunks["SPRT"] + 4);
    ASSERT_EQ(int32_t(u32(sprite + 56)), -1);
    const uint32_t version = u32(sprite + 60);
    const size_t frames = sprite + 76 + (version >= 2 ? 4 : 0) + (version >= 3 ? 4 : 0);
    ASSERT_EQ(u32(frames), 2u);
    for (uint32_t f = 0; f < 2; ++f) {
        const uint32_t entry = u32(frames + 4 + 4 * f);
        EXPECT_TRUE(entries.count(entry)) << "frame " << f << " names no entry of TPAG";
        EXPECT_EQ(i16(entry + 4), 20) << "frame " << f;
        EXPECT_EQ(i16(entry + 6), 10) << "frame " << f;
    }
}

// The rating font is drawn with an outline of 2: the SDF shader colours a texel as outline when its
// distance value lies at most 2 pixels outside the edge (value >= 128 - 2 x 128 / spread). Every texel
// just outside an edge of "%85" must carry such a value, so the field's spread covers the outline.
TEST(ContentFonts, TheRatingFontsFieldReachesPastItsTwoPixelOutline) {
    const JsonPtr fonts = ContentFile_Read(fs::path(VH_CONTENT_DIR) / "fonts.json");
    json_object* rating = nullptr;
    for (json_object* e : ContentFile_Entries(fonts.get(), kContentKinds[2])) {
        json_object* name = nullptr;
        if (json_object_object_get_ex(e, "name", &name) && std::string(json_object_get_string(name)) == "fnt_rating") rating = e;
    }
    ASSERT_TRUE(rating);
    json_object *face = nullptr, *size = nullptr;
    json_object_object_get_ex(rating, "face", &face);
    json_object_object_get_ex(rating, "size", &size);
    std::ifstream in(json_object_get_string(face), std::ios::binary);
    const RasterFont r = Font_Rasterise({FaceSource{std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), "rating"}},
                                        float(json_object_get_double(size)), {'%', '8', '5'}, 1, kContentSdfSpread);
    const int outline = 128 - 2 * 128 / kContentSdfSpread;
    int edges = 0;
    for (const GlyphWrite& g : r.glyphs) {
        auto at = [&](int x, int y) { return int(r.rgba[(size_t(y) * size_t(r.width) + size_t(x)) * 4 + 3]); };
        for (int y = g.y; y < g.y + g.h; ++y)
            for (int x = g.x; x + 1 < g.x + g.w; ++x)
                if (at(x, y) >= 128 && at(x + 1, y) < 128) {
                    ++edges;
                    ASSERT_GE(at(x + 1, y), outline) << "glyph " << g.ch << " at " << x + 1 << "," << y;
                }
    }
    EXPECT_GT(edges, 30);
}

TEST(ContentSounds, RecipesMakeTheSameSamplesEveryRunAndDifferPerName) {
    SoundRecipe voice;
    voice.wave = SoundRecipe::Wave::Voice;
    voice.spread = 0.2;
    EXPECT_EQ(Synth_Render(voice, "snd_man_1_a1", 0.3), Synth_Render(voice, "snd_man_1_a1", 0.3));
    EXPECT_NE(Synth_Render(voice, "snd_man_1_a1", 0.3), Synth_Render(voice, "snd_man_1_b1", 0.3));
    EXPECT_EQ(Synth_Render(voice, "x", 0.3).size(), size_t(0.3 * kSynthRate + 0.5));
    EXPECT_EQ(Synth_Render(voice, "x", 0).size(), 1u);
    const std::vector<uint8_t> wav = Synth_Wav(Synth_Render(voice, "x", 0.25));
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav.size(), 44u + 2u * size_t(0.25 * kSynthRate + 0.5));
    const fs::path work = vhtest::ScratchDir("synth_ogg");
    const std::vector<uint8_t> ogg = Synth_Ogg(Synth_Render(voice, "x", 1.0), "x", work);
    EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
    EXPECT_EQ(Synth_Ogg(Synth_Render(voice, "x", 1.0), "x", work), ogg);
}

TEST(ContentSounds, ARecipeIsCheckedBeforeAnySoundIsMade) {
    struct Case {
        const char* name;
        const char* recipes;
        const char* message;
    } cases[] = {
        {"wave", R"({"recipes": [{"match": "snd_", "wave": "drum"}]})", "sound_recipes.json: recipes[0]: \"wave\" is sine,"},
        {"member", R"({"recipes": [{"match": "snd_", "pitchh": 3}]})", "recipes[0]: unknown member \"pitchh\""},
        {"range", R"({"recipes": [{"match": "snd_", "gain": 2}]})", "recipes[0]: \"gain\" lies within"},
        {"match", R"({"recipes": [{"wave": "sine"}]})", "recipes[0]: needs \"match\""},
    };
    for (const Case& c : cases) EXPECT_NE(BuildError(Folder(c.name, R"({"fonts": []})", c.recipes)).find(c.message), std::string::npos) << c.name;
}
}  // namespace
}  // namespace VH_UNITY_ID
