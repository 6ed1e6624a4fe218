// Art drawn from templates: one drawing shared by a family, its marks filled with parameters and with
// each language's words in that language's faces; bad templates stop the build naming the file, and
// words the named faces cannot draw name the sprite, the language and the code point.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/support/test_env.h"
#include "tests/tools/content_refusal.h"
#include "tests/tools/manifest_frames.h"
#include "tools/content/content_command.h"
#include "tools/content/content_manifest.h"
#include "tools/content/content_sprites.h"
#include "tools/content/content_svg.h"
#include "tools/content/content_svg_template.h"
#include "tools/content/content_texts.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
const std::string kNoto = "/usr/share/fonts/truetype/noto/";

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Template(const std::string& family = "{{font}}", const std::string& extra = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"24\" viewBox=\"0 0 64 24\">"
           "<rect width=\"4\" height=\"4\" fill=\"{{ink}}\"/>" + extra +
           "<text font-family=\"" + family + "\" font-size=\"16\" x=\"6\" y=\"18\" fill=\"#000000\">{{word}}</text></svg>";
}

// Red for language 0, blue for the rest: a parameter with one value per frame.
std::string Inks() {
    std::string inks = "[\"#ff0000\"";
    for (int l = 1; l < 14; ++l) inks += ", \"#0000ff\"";
    return inks + "]";
}

// Frame n of spr_w is drawn with language n's word and ink n; spr_w_1 is language 1's word alone.
std::string Sprites(const std::string& wMembers = "\"frames\": 14, \"frames_by_language\": true",
                    const std::string& params = "\"word\": \"{{art_play}}\", \"ink\": " + Inks()) {
    return R"({"sprites": [
      {"index": 0, "name": "spr_w", )" + wMembers + R"(, "size": [64, 24], "look": {}, "template": "word",
       "parameters": {)" + params + R"(}},
      {"index": 1, "name": "spr_w_1", "size": [64, 24], "look": {}, "template": "word", "language": 1,
       "parameters": {"word": "{{art_play}}", "ink": "#0000ff"}}]})";
}

// A small content folder with texts in 14 languages (language 0 Arabic) and two fonts.
fs::path Folder(const std::string& name, const std::function<void(const fs::path&)>& change = {}) {
    const fs::path dir = vhtest::ScratchDir("templates_" + name) / "content";
    fs::create_directories(dir / "texts");
    fs::create_directories(dir / "art" / "templates");
    Write(dir / "general.json", R"({"general": {"name": "t"}})");
    Write(dir / "sprites.json", Sprites());
    Write(dir / "sounds.json", R"({"sounds": []})");
    Write(dir / "fonts.json", R"({"fonts": [
      {"index": 0, "name": "fnt_ar", "face": ")" + kNoto + R"(NotoSansArabic-Regular.ttf", "fallback_faces": [")" +
                                  kNoto + R"(NotoSans-Regular.ttf"], "size": 12, "languages": [0]},
      {"index": 1, "name": "fnt_latin", "face": ")" + kNoto + R"(NotoSans-Regular.ttf", "size": 12,
       "languages": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]}]})");
    Write(dir / "objects.json", R"({"objects": []})");
    Write(dir / "rooms.json", R"({"rooms": [{"index": 0, "name": "room_a"}]})");
    Write(dir / "texture_groups.json", R"({"texture_groups": [{"index": 0, "name": "Default"}]})");
    Write(dir / "audio_groups.json", R"({"audio_groups": [{"index": 0, "name": "audiogroup_default"}]})");
    const char* words[] = {"العب", "Play", "Jugar", "Jouer", "Jogar", "Spielen", "Gioca",
                           "Oyna", "Khelo", "Igrat", "Kaishi", "Purei", "Peullei", "Main"};
    for (int l = 0; l < 14; ++l)
        Write(dir / "texts" / ("l" + std::to_string(l) + ".json"),
              "{\"language\": " + std::to_string(l) + ", \"lines\": {\"art_play\": \"" + words[l] + "\"}}");
    Write(dir / "art" / "templates" / "word.svg", Template());
    if (change) change(dir);
    return dir;
}

using vhtest::FrameRgba;
using vhtest::Get;

// The frames here are 64 pixels wide.
uint32_t Pixel(const std::vector<uint8_t>& rgba, int x, int y) { return vhtest::RgbaPixel(rgba, x, y, 64); }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(ContentTemplates, FillsEachFrameWithItsLanguagesWordsAndParameters) {
    const fs::path dir = Folder("drawn");
    const fs::path work = dir.parent_path() / "work";
    json_object* manifest = json_tokener_parse(Content_BuildManifestText(dir, work).c_str());
    ASSERT_NE(manifest, nullptr);
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 14; ++f) frames.push_back(FrameRgba(manifest, 0, f));
    // The per-frame parameter: frame 0's ink red, the others blue.
    EXPECT_EQ(Pixel(frames[0], 1, 1), 0xff0000ffu);
    EXPECT_EQ(Pixel(frames[5], 1, 1), 0x0000ffffu);
    // Each language's word: the frames differ, and the one-language sprite is language 1's frame.
    for (int f = 1; f < 14; ++f) EXPECT_NE(frames[size_t(f)], frames[size_t(f - 1)]) << "frame " << f;
    EXPECT_EQ(FrameRgba(manifest, 1, 0), frames[1]);
    EXPECT_EQ(ReadAll(work / kContentArtList), "spr_w\nspr_w_1\n");
    json_object_put(manifest);
}

TEST(ContentTemplates, RefusesBadTemplatesNamingTheFileAndWritesNothing) {
    const auto sprites = [](const std::string& text) {
        return [text](const fs::path& dir) { Write(dir / "sprites.json", text); };
    };
    const auto tmpl = [](const std::string& text) {
        return [text](const fs::path& dir) { Write(dir / "art" / "templates" / "word.svg", text); };
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* message;
    } cases[] = {
        {"unknown_parameter", tmpl(Template("{{font}}", "<rect fill=\"{{shade}}\"/>")),
         "art/templates/word.svg: unknown parameter {{shade}}"},
        {"unknown_word", tmpl(Template("{{font}}", "<text font-family=\"{{font}}\">{{art_nope}}</text>")),
         "art/templates/word.svg: unknown parameter {{art_nope}}: no text has the key \"art_nope\""},
        {"unused_parameter", sprites(Sprites("\"frames\": 14, \"frames_by_language\": true",
                                             "\"word\": \"{{art_play}}\", \"extra\": \"1\", \"ink\": " + Inks())),
         "art/templates/word.svg: has no {{extra}} for the parameter \"extra\" of spr_w"},
        {"generic_family", tmpl(Template("sans-serif")),
         "art/templates/word.svg: font-family \"sans-serif\" is not the family of any face in fonts.json"},
        {"family_elsewhere", tmpl(Template("Noto Sans", "<g font-family=\"sans-serif\"/>")),
         "art/templates/word.svg: names a font-family outside a <text> element"},
        {"unreadable", tmpl("<svg width=\"64\" {{ink}}{{word}}"), "art/templates/word.svg"},
        {"no_such_template", sprites(R"({"sprites": [{"index": 0, "name": "spr_w", "size": [64, 24], "look": {},
           "template": "nope"}]})"), "art/templates/nope.svg: no such template"},
        {"unnamed_template", [](const fs::path& dir) { Write(dir / "art" / "templates" / "other.svg", Template()); },
         "art/templates/other.svg: no sprite names this template"},
        {"language_frames", sprites(Sprites("\"frames\": 3, \"frames_by_language\": true", "\"ink\": \"#000000\"")),
         "frames_by_language needs 14 frames"},
        {"word_without_language", sprites(R"({"sprites": [{"index": 0, "name": "spr_w", "size": [64, 24], "look": {},
           "template": "word", "parameters": {"word": "{{art_play}}", "ink": "#000000"}}]})"),
         "needs a language, and spr_w has neither \"language\" nor \"frames_by_language\""},
        // A word its faces cannot draw names the sprite, the language's file and the code point.
        {"missing_code_point",
         [](const fs::path& dir) {
             Write(dir / "texts" / "l3.json", "{\"language\": 3, \"lines\": {\"art_play\": \"Jo\xe4\xb8\xad\"}}");
         },
         "spr_w (l3.json): U+4E2D is in none of the faces of \"Noto Sans\""},
    };
    for (const Case& c : cases) {
        const fs::path dir = Folder(std::string("bad_") + c.name, c.change);
        vhtest::ExpectContentRefused(dir, c.name, c.message);
        // Every frame is expanded and drawn before the first page is written.
        EXPECT_FALSE(fs::exists(dir.parent_path() / "content_art")) << c.name << ": pages written";
    }
    // One drawing per sprite: a template and a file of its own is a slip.
    vhtest::ExpectContentRefused(Folder("template_and_file", [](const fs::path& dir) {
                      Write(dir / "art" / "spr_w_1.svg", Template("Noto Sans"));
                  }),
                  "template_and_file", "\"spr_w_1\": is drawn from a template and also has spr_w_1.svg");
}

// librsvg shapes the Arabic word of the project's play button: its letters join, so the frame is not
// the same letters drawn apart (each kept from joining by a zero-width non-joiner).
TEST(ContentTemplates, TheArabicPlayWordIsDrawnJoined) {
    const fs::path content = VH_CONTENT_DIR;
    const TextTables texts = ContentTexts_Read(content);
    json_object* fontsFile = json_object_from_file((content / "fonts.json").c_str());
    ASSERT_NE(fontsFile, nullptr);
    std::vector<json_object*> fonts;
    for (size_t i = 0; i < json_object_array_length(Get(fontsFile, "fonts")); ++i)
        fonts.push_back(json_object_array_get_idx(Get(fontsFile, "fonts"), i));
    const ArtFaces faces = ContentSvgTemplate_Faces(fonts);
    const fs::path file = content / "art" / "templates" / "board_word.svg";
    const std::string text = ReadAll(file);

    const std::string joined = ContentSvgTemplate_Expand(file, text, {"spr_board_t1_0", 0, {{"word", "{{art_play}}"}, {"size", "32"}}}, texts, faces);
    std::string word;
    for (size_t k = 0; k < texts.keys.size(); ++k)
        if (texts.keys[k] == "art_play") word = texts.lines[0][k];
    ASSERT_EQ(word, "العب");
    std::string apart;
    for (size_t i = 0; i < word.size(); i += 2) apart += word.substr(i, 2) + (i + 2 < word.size() ? "\u200c" : "");
    const std::string separate = ContentSvgTemplate_Expand(file, text, {"spr_board_t1_0", 0, {{"word", apart}, {"size", "32"}}}, texts, faces);

    const ContentImage a = ContentSvg_RenderText("joined", joined, 200, 60, true);
    const ContentImage b = ContentSvg_RenderText("apart", separate, 200, 60, true);
    EXPECT_NE(a.argb, b.argb);
    json_object_put(fontsFile);
}
}  // namespace VH_UNITY_ID
