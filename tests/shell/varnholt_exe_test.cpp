// The varnholt executable (the runner without compiled game code) on the sample bytecode game,
// under the offscreen video driver: the game runs to its own game_end; "-debug" shows the overlay,
// except beside a data.win (a shipped game); "-profiledump" with a bare name writes into a save area
// that did not exist.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "runner/gfx/image/png_reader.h"
#include "tests/support/sample_bytecode_game.h"
#include "tests/support/test_env.h"
#include "tests/support/built_exe.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

fs::path Varnholt() { return vhtest::VarnholtBuilt(); }

using Result = vhtest::ExeResult;

// Runs varnholt in `dir` with its own data home; a hung run is killed after a generous while.
Result RunVarnholt(const std::string& arguments, const fs::path& dir, const fs::path& exe = Varnholt()) {
    return vhtest::RunLogged("cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "data").string() +
                                 "' timeout -s KILL 120 '" + exe.string() + "' " + arguments,
                             dir / "output.txt");
}

fs::path WriteGame(const fs::path& dir, const samplegame::Options& options = {}) {
    GameData_WriteFileAtomically(dir / "sample.win", samplegame::Build(options));
    return dir / "sample.win";
}

class VarnholtExe : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(Varnholt())) GTEST_SKIP() << "no executable at " << Varnholt();
    }
};

TEST_F(VarnholtExe, RunsABytecodeGameToItsOwnEnd) {
    const fs::path dir = vhtest::ScratchDir("varnholt_run");
    const Result r = RunVarnholt("-game '" + WriteGame(dir).string() + "'", dir);
    EXPECT_EQ(r.code, 0) << r.output;
    const size_t arguments = r.output.find("arguments 3\n");
    const size_t sum = r.output.find("sum 9\n");
    const size_t end = r.output.find("game end after 3 steps, marker 7\n");
    ASSERT_NE(end, std::string::npos) << r.output;
    EXPECT_LT(arguments, sum) << r.output;
    EXPECT_LT(sum, end) << r.output;
}

// "-debug" before "-game" turns the overlay on, and the frame read back at the second step shows it
// over the room; beside a data.win (the build folder holds Kavrasto's) it has no effect.
TEST_F(VarnholtExe, DebugShowsTheOverlayExceptBesideADataFile) {
    ASSERT_TRUE(fs::exists(Varnholt().parent_path() / "data.win")) << "the build writes data.win beside the executables";
    const fs::path dir = vhtest::ScratchDir("varnholt_debug");
    const fs::path alone = vhtest::VarnholtAlone("varnholt_debug_bin");
    samplegame::Options options;
    options.screenshot = "frame.png";
    const fs::path game = WriteGame(dir, options);
    std::string said;
    const auto frame = [&](const std::string& options, const fs::path& exe) {
        fs::remove_all(dir / "data");
        const Result r = RunVarnholt(options + " -game '" + game.string() + "'", dir, exe);
        EXPECT_EQ(r.code, 0) << r.output;
        said = r.output;
        std::ifstream in(dir / "data" / "SampleGame" / "frame.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string plain = frame("", alone), debug = frame("-debug", alone), shipped = frame("-debug", Varnholt());
    EXPECT_NE(said.find("-debug ignored: a data.win beside the executable is a shipped game\n"), std::string::npos) << said;
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(debug.empty());
    ASSERT_FALSE(shipped.empty());
    // The room alone is one colour; the overlay's windows put other pixels over it.
    const auto colours = [](const std::string& png) {
        int width = 0, height = 0;
        const uint8_t* pixels = ReadPNG_Downscaled(png.data(), png.size(), &width, &height, false);
        std::set<uint32_t> seen;
        for (int i = 0; pixels && i < width * height; ++i) seen.insert(reinterpret_cast<const uint32_t*>(pixels)[i]);
        ReadPNG_Release();
        return seen.size();
    };
    EXPECT_EQ(colours(plain), 1u);
    EXPECT_GT(colours(debug), 1u);
    EXPECT_EQ(colours(shipped), 1u) << "-debug beside a data.win";
}

// What varnholt cannot do it says: a data file whose code is compiled into its game (the build's
// Kavrasto data) has no bytecode to run, and "-debug" after "-game" comes too late.
TEST_F(VarnholtExe, SaysWhatItCannotRun) {
    const fs::path dir = vhtest::ScratchDir("varnholt_cannot");
    const fs::path kavrastoData = Varnholt().parent_path() / "data.win";
    ASSERT_TRUE(fs::exists(kavrastoData));
    struct Case {
        std::string arguments;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"-game '" + kavrastoData.string() + "'", 1,
         "code rows hold no bytecode (row 0 is vhl_"},
        {"-game '" + WriteGame(dir).string() + "' -debug", 0, "-debug ignored: it must come before -game\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result r = RunVarnholt(c.arguments, dir, vhtest::VarnholtAlone("varnholt_cannot_bin"));
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

// A bare dump name goes into the save area, which a fresh data home does not have yet.
TEST_F(VarnholtExe, ProfileDumpWritesIntoAFreshSaveArea) {
    const fs::path dir = vhtest::ScratchDir("varnholt_profile");
    samplegame::Options options;
    options.debugBuild = true;
    const Result r = RunVarnholt("-profiledump prof.txt 2 -game '" + WriteGame(dir, options).string() + "'", dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("FAILED to open file"), std::string::npos) << r.output;
    std::ifstream in(dir / "data" / "SampleGame" / "prof.txt");
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(dump.find("Frame Count:"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace VH_UNITY_ID
