// The kavrasto executable itself on tool-written games: exit codes, the start-up lines and "-exit".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/shell/startup_fixture.h"
#include "tests/support/built_exe.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

fs::path Kavrasto() { return vhtest::BuiltExe("kavrasto"); }

using Result = vhtest::ExeResult;

// The command goes through a shell, so callers must put their own quotes around paths inside
// `arguments`. The result holds both output streams mixed together; RunApart separates them.
Result RunKavrasto(const std::string& arguments, const fs::path& dir) {
    return vhtest::RunLogged("'" + Kavrasto().string() + "' " + arguments,
                             dir / "kavrasto_output.txt");
}

class KavrastoExe : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a build without the executable
        // reports skipped tests instead of failures.
        if (!fs::exists(Kavrasto())) GTEST_SKIP() << "no executable at " << Kavrasto();
    }
};

TEST_F(KavrastoExe, RunsTheWholeStartUpOnAFixture) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_run");
    const fs::path game = startuptest::WriteGame(dir / "game.win");
    const Result r = RunKavrasto("-headless -debugoutput debug.txt -game '" + game.string() + "'", dir);
    EXPECT_EQ(r.code, 0) << r.output;
    const size_t header = r.output.find("Get Header Information\n");
    const size_t fini = r.output.find("Fini\n");
    const size_t work = r.output.find("Do The Work\n");
    const size_t start = r.output.find("Run_Start\n");
    // Only the last position is checked against npos. npos is the largest size_t, so an earlier
    // line that is missing fails its less-than check below.
    ASSERT_NE(start, std::string::npos) << r.output;
    EXPECT_LT(header, fini);
    EXPECT_LT(fini, work);
    EXPECT_LT(work, start);
}

TEST_F(KavrastoExe, FailuresExitWithOne) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_fail");
    Result r = RunKavrasto("-headless -game '" + (dir / "missing.win").string() + "'", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Unable to find game!!: "), std::string::npos) << r.output;

    startuptest::GameToWrite want;
    // The game file exists but asks for a function the runner does not have, so this failure comes
    // from loading and not from finding the file.
    want.functions = {{"no_such_fn", 0, 0}};
    r = RunKavrasto("-headless -game '" + startuptest::WriteGame(dir / "fn.win", want).string() + "'", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Error on load\nUnable to find function no_such_fn\n"), std::string::npos) << r.output;
}

// Standard output and standard error apart; `prefix` goes before the command (a time limit, dropped
// privileges).
struct Streams {
    // Stays -1 when the command did not exit normally, which no expected exit code matches.
    int code = -1;
    std::string out, err;
};
// Each stream gets its own file, so a test can tell which one carried a message. The files are
// overwritten by each run, so runs in the same folder must be checked one at a time. The prefix is
// left unquoted so that the shell splits it into words.
Streams RunApart(const std::string& arguments, const fs::path& dir, const std::string& prefix = "") {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string command = prefix + " '" + Kavrasto().string() + "' " +
                                arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    Streams r;
    // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only
    // after a normal exit.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream o(out), e(err);
    r.out.assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
}

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(KavrastoExe, ALoadErrorGoesToStandardErrorOnce) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_error_once");
    startuptest::GameToWrite want;
    want.functions = {{"no_such_fn", 0, 0}};
    const Streams r = RunApart("-headless -game '" + startuptest::WriteGame(dir / "fn.win", want).string() + "'", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Count(r.err, "Unable to find function no_such_fn"), 1u) << r.err;
    // The message must be absent here as well, since a copy on each stream would show up twice in
    // a terminal.
    EXPECT_EQ(Count(r.out, "Unable to find function no_such_fn"), 0u) << r.out;
}

// A game file that is there but cannot be read says so; a named pipe is refused at once rather than
// waited on; only a missing file is "not found".
TEST_F(KavrastoExe, AGameFileThatCannotBeReadSaysWhy) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_unreadable_game");
    const fs::path locked = startuptest::WriteGame(dir / "locked.win"), pipe = dir / "pipe.win";
    // Takes away the owner's read permission too, so that opening the file fails with "Permission
    // denied".
    fs::permissions(locked, fs::perms::none);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Root passes file permissions; the run drops that power as a player's game does not have it.
    const std::string asPlayer = "setpriv --bounding-set=-dac_override,-dac_read_search";
    // Opening a pipe for reading blocks until something opens it for writing, and nothing does
    // here. The limit turns such a hang into a failed case, and KILL cannot be ignored.
    const std::string limit = "timeout -s KILL 60";
    // Only the locked file needs the dropped privileges. There timeout starts setpriv, which
    // starts the runner, so the limit covers both. The third case passes the scratch folder itself
    // as the game.
    const struct {
        fs::path game;
        std::string prefix, says;
    } cases[] = {
        {locked, limit + " " + asPlayer, "Unable to read game!!: " + locked.string() + " (Permission denied)"},
        {pipe, limit, "Unable to read game!!: " + pipe.string() + " is not a regular file"},
        {dir, limit, "Unable to read game!!: " + dir.string() + " is a folder"},
        {dir / "missing.win", limit, "Unable to find game!!: " + (dir / "missing.win").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        const Streams r = RunApart("-headless -game '" + c.game.string() + "'", dir, c.prefix);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Count(r.err, c.says), 1u) << r.err << r.out;
        // "game!!" is common to the "read" and the "find" wording, so neither kind of refusal may
        // reach standard output.
        EXPECT_EQ(Count(r.out, "game!!"), 0u) << r.out;
    }
}

TEST_F(KavrastoExe, ExitStartsTheSecondGameOnce) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_exit");
    const fs::path first = startuptest::WriteGame(dir / "first.win");
    const fs::path second = startuptest::WriteGame(dir / "second.win");
    const Result r = RunKavrasto("-headless -debugoutput debug.txt -game '" + first.string() + "' -exit '" + second.string() + "'", dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("RunnerLoadGame: " + first.string()), std::string::npos);
    // A "RunnerLoadGame: " line is printed for each game loaded, so these lines show which games
    // ran and how often.
    const size_t again = r.output.find("RunnerLoadGame: " + second.string());
    ASSERT_NE(again, std::string::npos) << r.output;
    // Searches from just past the second load for any later one. The same "-exit" argument is
    // still on the command line when the second game ends, and it must not start that game again.
    EXPECT_EQ(r.output.find("RunnerLoadGame: ", again + 1), std::string::npos);  // no third run
}

// With no display server SDL would fall back to a driver that shows nothing; unless a driver was
// asked for, the runner says so and ends instead of running unseen until killed.
TEST_F(KavrastoExe, WithoutADisplayItSaysSoAndEnds) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_no_display");
    const fs::path game = startuptest::WriteGame(dir / "game.win");
    const fs::path log = dir / "output.txt";
    // The variables are removed because the test's own environment may name a driver or a display.
    // "-headless" is left out for the same reason, and the time limit ends a runner that carries
    // on unseen.
    const std::string command = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY "
                                "timeout -s KILL 60 '" + Kavrasto().string() + "' -game '" + game.string() + "' > '" +
                                log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A hard stop, because the exit code read below has no meaning unless the process exited
    // normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("No display found"), std::string::npos) << output;
}

// "@" names are unflattened beside the executable when it runs the game shipped there, and never
// in a folder that "-game" names elsewhere.
TEST_F(KavrastoExe, UnflattensOnlyTheFolderItShipsIn) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_unflatten");
    const fs::path shipped = dir / "shipped", downloads = dir / "downloads";
    fs::create_directories(shipped);
    fs::create_directories(downloads);
    // The runner is copied because the folder it sits in decides which names are unflattened. The
    // copy gives the test a shipping folder of its own and leaves the build folder alone.
    const fs::path exe = shipped / "kavrasto";
    fs::copy_file(Kavrasto(), exe, fs::copy_options::overwrite_existing);
    startuptest::WriteGame(shipped / "data.win");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the runner starts.
    std::ofstream(shipped / "music@intro.ogg") << "shipped";
    const fs::path game = startuptest::WriteGame(downloads / "game.win");
    std::ofstream(downloads / "holiday@photo.jpg") << "mine";
    const auto run = [&](const std::string& arguments) {
        const std::string command = "'" + exe.string() + "' -headless " + arguments +
                                    " > '" + (dir / "output.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    // The game comes from the other folder, so this run must leave the "@" names in both folders
    // as they are.
    EXPECT_EQ(run("-game '" + game.string() + "'"), 0);
    EXPECT_TRUE(fs::exists(downloads / "holiday@photo.jpg"));
    EXPECT_FALSE(fs::exists(downloads / "holiday"));
    EXPECT_TRUE(fs::exists(shipped / "music@intro.ogg"));  // not the game being run

    EXPECT_EQ(run(""), 0);  // the shipped data.win
    EXPECT_FALSE(fs::exists(shipped / "music@intro.ogg"));
    EXPECT_TRUE(fs::exists(shipped / "music" / "intro.ogg"));
    EXPECT_TRUE(fs::exists(downloads / "holiday@photo.jpg"));
}

}  // namespace
}  // namespace VH_UNITY_ID
