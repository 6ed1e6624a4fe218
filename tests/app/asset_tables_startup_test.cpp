// A whole headless run of a tool-written game with time lines, tilesets, language tables and tags:
// the chunk walk hands them to the assets area's readers and start-up prepares the time lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/shell/runner_main.h"
#include "tests/shell/startup_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/asset_writers.h"

namespace VH_UNITY_ID {

namespace {

TEST(AssetTablesStartup, TheAssetChunksLoadAndTheTimeLinesArePrepared) {
    startuptest::GameToWrite want;
    want.name = "asset_tables_startup";
    want.more = [](GameDataWriter& w) {
        TimeLineWrite line;
        line.name = "tl_start";
        line.moments = {{0, -1}, {3, -1}};
        GameData_WriteTimeLines(w.Add(GameData_Tag("TMLN")), {line});
        TilesetWrite tiles;
        tiles.name = "ts_start";
        GameData_WriteTilesets(w.Add(GameData_Tag("BGND")), {tiles}, 0);
        GameData_WriteLanguages(w.Add(GameData_Tag("LANG")), {"k"}, {{"English", "en", {"Hi"}}});
        GameData_WriteTags(w.Add(GameData_Tag("TAGS")), {{7, 0, {"t"}}});
    };
    const auto game = startuptest::WriteGame(vhtest::ScratchDir("asset_tables_startup") / "game.win", want);
    vhtest::ConsoleCapture capture;
    RunnerEntryOptions options;
    options.installCrashHandler = false;
    EXPECT_EQ(Runner_Main({"kavrasto", "-headless", "-game", game.string()}, options), 0) << capture.Text();
    vhtest::ForgetInProcessRun();
    EXPECT_TRUE(capture.Contains("TimeLine_Prepare() \n"));
    EXPECT_FALSE(capture.Contains("its loader is not in this runner yet")) << capture.Text();
    EXPECT_FALSE(capture.Contains("TMLN:")) << capture.Text();
    EXPECT_FALSE(capture.Contains("TAGS_VERSION")) << capture.Text();
}

}  // namespace
}  // namespace VH_UNITY_ID
