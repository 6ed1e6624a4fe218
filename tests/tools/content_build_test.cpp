// The content folder through the gamedata command's build: refusals name the entry and write no
// data file; the project's own folder rebuilds byte for byte; the index header names its numbers.
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/test_env.h"
#include "tests/tools/content_refusal.h"
#include "tools/content/content_command.h"
#include "tools/content/content_header.h"
#include "tools/content/content_manifest.h"
#include "tools/content/content_sheet.h"
#include "tools/content/content_sheet_check.h"
#include "tools/content/content_sprites.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/manifest.h"
#include "tools/gamedata/whole_file.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& path) {
    std::string text;
    GameData_ReadWholeFile(path, text);
    return text;
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A small valid folder; each case replaces one file.
fs::path Folder(const std::string& name, const std::string& file = {}, const std::string& text = {}) {
    const fs::path dir = vhtest::ScratchDir("content_" + name) / "content";
    fs::create_directories(dir);
    Write(dir / "general.json", R"({"general": {"name": "t"}})");
    Write(dir / "sprites.json", R"({"sprites": [
      {"index": 0, "name": "spr_a", "frames": 2, "size": [16, 8], "origin": "centre", "look": {"shape": "gauge"}},
      {"index": 1, "name": "spr_unused_1"}]})");
    Write(dir / "sounds.json", R"({"sounds": [{"index": 0, "name": "snd_a", "group": "ag_x"}]})");
    Write(dir / "fonts.json", R"({"fonts": []})");
    Write(dir / "objects.json", R"({"objects": [{"index": 0, "name": "obj_a", "sprite": "spr_a"}]})");
    Write(dir / "rooms.json", R"({"rooms": [{"index": 0, "name": "room_a"}]})");
    Write(dir / "texture_groups.json", R"({"texture_groups": [{"index": 0, "name": "Default"}, {"index": 1, "name": "tg_x"}]})");
    Write(dir / "audio_groups.json", R"({"audio_groups": [{"index": 0, "name": "audiogroup_default"}, {"index": 1, "name": "ag_x"}]})");
    if (!file.empty()) Write(dir / file, text);
    return dir;
}

TEST(ContentBuild, RefusesABadFolderNamingTheEntryAndWritesNothing) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"name_across_kinds", "objects.json", R"({"objects": [{"index": 0, "name": "spr_a"}]})",
         "objects.json: objects[0] \"spr_a\": the name is also used by sprites.json: sprites[0] \"spr_a\""},
        {"name_within_kind", "rooms.json", R"({"rooms": [{"index": 0, "name": "r"}, {"index": 1, "name": "r"}]})",
         "rooms.json: rooms[1] \"r\": the name is also used by rooms.json: rooms[0] \"r\""},
        {"gap", "objects.json", R"({"objects": [{"index": 0, "name": "obj_a"}, {"index": 2, "name": "obj_c"}]})",
         "objects.json: objects[2] \"obj_c\": index 1 is missing before it (after \"obj_a\")"},
        {"first_missing", "rooms.json", R"({"rooms": [{"index": 1, "name": "room_b"}]})",
         "rooms.json: rooms[1] \"room_b\": index 0 is missing before it"},
        {"index_twice", "sounds.json",
         R"({"sounds": [{"index": 0, "name": "snd_a"}, {"index": 0, "name": "snd_b"}]})",
         "sounds.json: sounds[0] \"snd_b\": index 0 is also used by \"snd_a\""},
        {"no_index", "sounds.json", R"({"sounds": [{"name": "snd_a"}]})", "sounds.json: sounds entry 0: needs an \"index\""},
        {"zero_frames", "sprites.json", R"({"sprites": [{"index": 0, "name": "spr_z", "frames": 0, "look": {}}]})",
         "sprites.json: sprites[0] \"spr_z\": frames must be at least 1"},
        {"wild_origin", "sprites.json",
         R"({"sprites": [{"index": 0, "name": "spr_o", "origin": [5000, 0], "look": {}}]})",
         "sprites.json: sprites[0] \"spr_o\": origin (5000, 0) lies beyond 4096 pixels"},
        {"unknown_shape", "sprites.json",
         R"({"sprites": [{"index": 0, "name": "spr_s", "look": {"shape": "star"}}]})",
         "sprites.json: sprites[0] \"spr_s\": unknown look.shape \"star\""},
        {"unknown_group", "sounds.json", R"({"sounds": [{"index": 0, "name": "snd_a", "group": "ag_none"}]})",
         "sounds.json: sounds[0] \"snd_a\": no audio group named \"ag_none\""},
        {"writer_error", "objects.json", R"({"objects": [{"index": 0, "name": "obj_a", "sprite": "spr_none"}]})",
         "no sprite named \"spr_none\""},
    };
    for (const Case& c : cases) vhtest::ExpectContentRefused(Folder(c.name, c.file, c.text), c.name, c.message);
}

// An SVG frame of spr_a (16 x 8): `body` inside a root of the given size.
std::string Svg(const std::string& body, int w = 16, int h = 8) {
    const std::string size = std::to_string(w) + "\" height=\"" + std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
           std::to_string(h) + "\">" + body + "</svg>";
}

fs::path ArtFolder(const std::string& name, const std::map<std::string, std::string>& art,
                   const std::string& sprites = {}) {
    const fs::path dir = Folder(name, sprites.empty() ? "" : "sprites.json", sprites);
    fs::create_directories(dir / "art");
    for (const auto& [file, text] : art) Write(dir / "art" / file, text);
    return dir;
}

TEST(ContentBuild, RefusesBadArtNamingTheFileAndWritesNothing) {
    const std::string frame = Svg("<rect width=\"8\" height=\"8\" fill=\"#ff0000\"/>");
    struct Case {
        const char* name;
        std::map<std::string, std::string> art;
        const char* message;
        std::string sprites = {};
    } cases[] = {
        {"frame_missing", {{"spr_a.0.svg", frame}}, "art/spr_a.1.svg: is missing: spr_a has 2 frames"},
        {"wrong_size", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", Svg("", 17, 8)}},
         "art/spr_a.1.svg: width and height must be the sprite's size 16 x 8 in pixels (they are 17 x 8)"},
        {"wrong_view_box", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"8\"/>"}},
         "art/spr_a.1.svg: viewBox must be \"0 0 16 8\""},
        {"not_svg", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", "<svg width=\"16\""}}, "art/spr_a.1.svg: librsvg refuses it"},
        {"text", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", Svg("<text>a</text>")}}, "art/spr_a.1.svg: uses <text>"},
        {"single_name_for_frames", {{"spr_a.svg", frame}}, "art/spr_a.svg: draws no sprite frame"},
        {"frame_too_many", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", frame}, {"spr_a.2.svg", frame}},
         "art/spr_a.2.svg: draws no sprite frame"},
        {"hit_area",
         {{"spr_a.svg", Svg("")}},
         "sprites.json: sprites[0] \"spr_a\": is a hit area (look.shape \"mask\"), which has no art: spr_a.svg",
         R"({"sprites": [{"index": 0, "name": "spr_a", "size": [16, 8], "look": {"shape": "mask"}}]})"},
    };
    for (const Case& c : cases) vhtest::ExpectContentRefused(ArtFolder("art_" + std::string(c.name), c.art, c.sprites), c.name, c.message);
}

json_object* Get(json_object* o, const char* key) {
    json_object* v = nullptr;
    json_object_object_get_ex(o, key, &v);
    return v;
}

// The RGBA pixel (x, y) of a sprite's frame, read from its packed page.
uint32_t FramePixel(json_object* manifest, int sprite, int frame, int x, int y) {
    json_object* tpe = json_object_array_get_idx(
        Get(manifest, "tpes"),
        json_object_get_int(json_object_array_get_idx(Get(json_object_array_get_idx(Get(manifest, "sprites"), sprite), "frames"), frame)));
    json_object* page = json_object_array_get_idx(Get(manifest, "texture_pages"), json_object_get_int(Get(tpe, "texture")));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, json_object_get_string(Get(page, "file"))));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    const size_t at = (size_t(json_object_get_int(Get(tpe, "y")) + y) * image.width + size_t(json_object_get_int(Get(tpe, "x")) + x)) * 4;
    return uint32_t(rgba[at]) << 24 | uint32_t(rgba[at + 1]) << 16 | uint32_t(rgba[at + 2]) << 8 | rgba[at + 3];
}

TEST(ContentBuild, DrawsSpritesFromTheirArtAndListsThem) {
    const fs::path dir = ArtFolder(
        "art_drawn", {{"spr_a.0.svg", Svg("<rect width=\"8\" height=\"8\" fill=\"#ff0000\"/>")},
                      {"spr_a.1.svg", Svg("<rect width=\"16\" height=\"8\" fill=\"#0000ff\"/>")}},
        R"({"sprites": [
          {"index": 0, "name": "spr_a", "frames": 2, "size": [16, 8], "look": {"shape": "gauge"}},
          {"index": 1, "name": "spr_hit", "size": [8, 8], "look": {"shape": "mask"}},
          {"index": 2, "name": "spr_box", "size": [8, 8], "look": {}}]})");
    const fs::path work = dir.parent_path() / "work";
    json_object* manifest = json_tokener_parse(Content_BuildManifestText(dir, work).c_str());
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(FramePixel(manifest, 0, 0, 2, 4), 0xff0000ffu);
    EXPECT_EQ(FramePixel(manifest, 0, 0, 12, 4), 0u);  // the art's own transparency, not the look's gauge
    EXPECT_EQ(FramePixel(manifest, 0, 1, 12, 4), 0x0000ffffu);
    // The hit area is transparent and collides as its box; the look without art keeps its placeholder.
    EXPECT_EQ(FramePixel(manifest, 1, 0, 4, 4) & 0xff, 0u);
    json_object* hit = json_object_array_get_idx(Get(manifest, "sprites"), 1);
    EXPECT_EQ(json_object_get_int(Get(hit, "collision_kind")), 0);
    EXPECT_STREQ(json_object_get_string(Get(hit, "bbox_mode")), "full_image");
    EXPECT_EQ(FramePixel(manifest, 2, 0, 4, 4) & 0xff, 0xffu);
    EXPECT_EQ(ReadAll(work / kContentArtList), "spr_a\n");
    json_object_put(manifest);
}

// The review sheet reads the built data file: its frames show the art's pixels.
TEST(ContentBuild, TheSheetShowsTheFramesOfTheDataFile) {
    const fs::path dir = ArtFolder("sheet", {{"spr_a.0.svg", Svg("<rect width=\"16\" height=\"8\" fill=\"#ff0000\"/>")},
                                             {"spr_a.1.svg", Svg("<rect width=\"16\" height=\"8\" fill=\"#0000ff\"/>")}});
    const fs::path data = dir.parent_path() / "data.win", sheet = dir.parent_path() / "sheet.png";
    ContentCommand_Build(dir, data);
    // Beside the whole sheet, one per texture group that holds sprites.
    const fs::path group = dir.parent_path() / "sheet_Default.png";
    EXPECT_EQ(ContentSheet_Write(data, sheet), (std::vector<fs::path>{sheet, group}));
    EXPECT_TRUE(fs::exists(group));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, sheet.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    int red = 0, blue = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        red += rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
        blue += rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 255;
    }
    EXPECT_EQ(red, 16 * 8);
    EXPECT_EQ(blue, 16 * 8);
}

// One build on a single worker and one on many write the same bytes.
// The sheet's check names a sprite whose frames are all one picture and a frame that is one flat colour
// filling a rectangle; drawn art, frames that differ and transparent hit areas pass.
TEST(ContentBuild, TheSheetCheckNamesStandIns) {
    const std::string art = "<rect x=\"1\" y=\"1\" width=\"14\" height=\"6\" rx=\"3\" fill=\"#b5652b\" "
                            "stroke=\"#3b2418\" stroke-width=\"2\"/>";
    const fs::path dir = ArtFolder(
        "sheet_check",
        {{"spr_same.0.svg", Svg(art)}, {"spr_same.1.svg", Svg(art)},
         {"spr_a.0.svg", Svg(art)}, {"spr_a.1.svg", Svg("<circle cx=\"8\" cy=\"4\" r=\"3\" fill=\"#f6c945\"/>")},
         {"spr_flat.svg", Svg("<rect x=\"2\" y=\"1\" width=\"10\" height=\"5\" fill=\"#b5652b\"/>")}},
        R"({"sprites": [
          {"index": 0, "name": "spr_same", "frames": 2, "size": [16, 8], "look": {}},
          {"index": 1, "name": "spr_a", "frames": 2, "size": [16, 8], "look": {}},
          {"index": 2, "name": "spr_flat", "size": [16, 8], "look": {}},
          {"index": 3, "name": "spr_hit", "frames": 4, "size": [8, 8], "look": {"shape": "mask"}}]})");
    const fs::path data = dir.parent_path() / "data.win";
    ContentCommand_Build(dir, data);
    EXPECT_EQ(ContentSheet_Check(data), (std::vector<std::string>{"spr_same: its 2 frames are all the same picture",
                                                                  "spr_flat: frame 0 is a flat rectangle of one colour"}));
}

// The game's own data file, as `make sheet` reviews it.
TEST(ContentBuild, TheGamesSheetShowsNoStandIn) {
    std::string faults;
    for (const std::string& f : ContentSheet_Check(VH_GAME_DATA)) faults += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults;
}

TEST(ContentBuild, TheProjectFolderRebuildsByteForByte) {
    struct Workers {
        explicit Workers(unsigned count) { BuildWorkers_SetCount(count); }
        ~Workers() { BuildWorkers_SetCount(0); }
    };
    const fs::path first = vhtest::ScratchDir("content_rebuild_1"), second = vhtest::ScratchDir("content_rebuild_2");
    {
        const Workers one(1);
        ContentCommand_Build(VH_CONTENT_DIR, first / "data.win");
    }
    {
        const Workers many(8);
        ContentCommand_Build(VH_CONTENT_DIR, second / "data.win");
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(first)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(second / entry.path().filename())) << entry.path().filename();
    }
    EXPECT_GT(files, 40);  // the data file and one file per audio group after the default
}

TEST(ContentBuild, TheIndexHeaderHoldsEveryKindsNumbers) {
    const std::string header = Content_IndexHeader(Content_ReadIndex(VH_CONTENT_DIR));
    for (const char* line : {"inline constexpr int32_t spr_anger_face = 19;", "inline constexpr int32_t obj_man_head = 98;",
                             "inline constexpr int32_t snd_time_up = 1181;", "inline constexpr int32_t room_game = 2;",
                             "inline constexpr int32_t obj_unused_", "inline constexpr int32_t ag_celebration = 48;"})
        EXPECT_NE(header.find(line), std::string::npos) << line;
}
}  // namespace
}  // namespace VH_UNITY_ID
