// The data build binds the content's events to the game's compiled-function table, refuses what does
// not match, repeats itself byte for byte, and the game refuses a data file built for another table.
#include "game/base/code_registry.h"
#include "tests/game/kitchen_fixture.h"
#include "tools/content/content_command.h"
#include "tools/gamedata/manifest.h"
#include "tools/gamedata/whole_file.h"

namespace VH_UNITY_ID {

namespace {

CodeTable GameTable() {
    CodeTable t;
    for (const VhlFunction& f : GameCode_Functions()) t.push_back(f.name);
    return t;
}

std::string Read(const std::filesystem::path& p) {
    std::string bytes;
    GameData_ReadWholeFile(p, bytes);
    return bytes;
}

std::string BuildError(const CodeTable& table, const std::filesystem::path& out) {
    try {
        ContentCommand_Build(VH_CONTENT_DIR, out, table);
    } catch (const ManifestError& e) {
        return e.what();
    }
    return "";
}

TEST(DataBuild, RefusesAnEventWithoutItsFunctionAndAFunctionBoundToNothing) {
    const std::filesystem::path dir = vhtest::ScratchDir("data_build_refusals");
    CodeTable missing = GameTable();
    missing.erase(std::find(missing.begin(), missing.end(), "vhl_Object_obj_fade_in_Step_0"));
    EXPECT_NE(BuildError(missing, dir / "a.win").find("no compiled function vhl_Object_obj_fade_in_Step_0"),
              std::string::npos);
    CodeTable extra = GameTable();
    extra.insert(std::lower_bound(extra.begin(), extra.end(), "vhl_Object_obj_zz_Step_0"), "vhl_Object_obj_zz_Step_0");
    EXPECT_NE(BuildError(extra, dir / "b.win").find("vhl_Object_obj_zz_Step_0 is bound to no object event"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.win"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.win"));
    EXPECT_FALSE(std::filesystem::exists(dir / "content_art"));  // refused before any art or sound was made
}

// A second build in another process matches the build's own files (the data file and each audio
// group's) byte for byte.
TEST(DataBuild, ARebuildIsByteIdenticalToTheBuildsOwn) {
    const std::filesystem::path dir = vhtest::ScratchDir("data_build_again");
    ContentCommand_Build(VH_CONTENT_DIR, dir / "data.win", GameTable());
    const std::filesystem::path built = std::filesystem::path(VH_GAME_DATA).parent_path();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string again = Read(entry.path());
        EXPECT_FALSE(again.empty()) << entry.path().filename();
        EXPECT_TRUE(again == Read(built / entry.path().filename())) << entry.path().filename();
    }
    EXPECT_GT(files, 40);  // the data file and one file per audio group after the default
}

class DataForAnotherTable : public KitchenTest {};

TEST_F(DataForAnotherTable, IsRefusedAtStartUpNamingTheFirstRow) {
    const std::filesystem::path dir = Scratch();
    CodeTable other = GameTable();
    other.insert(other.begin(), "vhl_GlobalScript_aaa_older");
    ContentCommand_Build(VH_CONTENT_DIR, dir / "other.win", other);
    kitchen::Harness h(dir / "run", (dir / "other.win").string());
    h.Boot();
    const std::vector<std::string> exits = h.Lines(" exit 1");
    EXPECT_EQ(exits.size(), 1u);
    bool named = false;
    for (const std::string& l : h.Record())
        if (l.find("code row 0 is vhl_GlobalScript_aaa_older") != std::string::npos) named = true;
    EXPECT_TRUE(named) << ::testing::PrintToString(h.Record());
}

}  // namespace
}  // namespace VH_UNITY_ID
