// The content folder through the gamedata command's build: refusals name the entry and write no
// data file; the project's own folder rebuilds byte for byte; the index header names its numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_env.h"
#include "tools/content/content_command.h"
#include "tools/content/content_header.h"
#include "tools/content/content_manifest.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
    for (const Case& c : cases) {
        const fs::path dir = Folder(c.name, c.file, c.text);
        const fs::path out = dir.parent_path() / "data.win";
        try {
            ContentCommand_Build(dir, out);
            ADD_FAILURE() << c.name << ": built";
        } catch (const ManifestError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_FALSE(fs::exists(out)) << c.name;
    }
}

TEST(ContentBuild, TheProjectFolderRebuildsByteForByte) {
    const fs::path first = vhtest::ScratchDir("content_rebuild_1"), second = vhtest::ScratchDir("content_rebuild_2");
    ContentCommand_Build(VH_CONTENT_DIR, first / "data.win");
    ContentCommand_Build(VH_CONTENT_DIR, second / "data.win");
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
