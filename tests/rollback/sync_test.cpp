// The saved-frame ring over the runner's listener in a running room, its checksum, and the log and
// assertion report, which run in a child of this program with the environment they need.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runner/rollback/checksum.h"
#include "runner/rollback/game_input.h"
#include "runner/rollback/rollback_log.h"
#include "runner/rollback/sync.h"
#include "tests/e2e/e2e_support.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using namespace rollbacktest;

// The sums start at 0xFFFF, hence the result for no bytes. The bytes 01 80 form the word 0x8001,
// signed -32767: 65535 - 32767 = 0x8000, and the second sum folds from 0x17FFF to 0x8000. An odd
// last byte, as the c of abc, is added as a word of its own.
TEST(Fletcher32, SignedWordsAndAnOddLastByte) {
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t sum;
    } cases[] = {{{}, 0xFFFFFFFF}, {{0x01, 0x80}, 0x80008000}, {{'a', 'b', 'c'}, 0xC52562C4}};
    for (const auto& c : cases) EXPECT_EQ(Checksum_Fletcher32(c.bytes.data(), int32_t(c.bytes.size())), c.sum);
    // Past one block of 360 words the sums are folded and go on.
    std::vector<uint8_t> long1(2000, 0xFF), long2 = long1;
    // Byte 1500 belongs to word 750, in the third block of 360, so the change has to survive the
    // sums being folded twice before it.
    long2[1500] = 0xFE;
    EXPECT_NE(Checksum_Fletcher32(long1.data(), 2000), Checksum_Fletcher32(long2.data(), 2000));
}

using SyncRing = RollbackRoom;

// Frames 0 to 22 are 23 saves into a ring of 22, so the last one replaces frame 0 while frame 5
// can still be restored.
TEST_F(SyncRing, StoredFramesComeBackWhileTheyAreAmongTheLast22) {
    CInstance* player = Create(0);
    Sync sync;
    sync.Configure({&listener, 8, 0, 2});
    for (int32_t f = 0; f <= 22; ++f) {
        // The position carries the frame number, so the restored state tells which frame it came
        // from.
        player->x = float(f);
        // StoreFrame saves the current frame without advancing, which is needed for frame 0;
        // StepFrame moves on by one and then saves.
        if (f == 0) sync.StoreFrame();
        else sync.StepFrame();
        const StoredFrame& latest = sync.LatestStoredFrame();
        EXPECT_EQ(latest.frame, f);
        EXPECT_EQ(latest.checksum, Checksum_Fletcher32(latest.state, latest.stateSize));
    }
    EXPECT_EQ(sync.LatestFrame(), 22);
    // A value that no stored frame holds, so reading 5 afterwards proves the state was loaded.
    player->x = 100;
    sync.RestoreFrame(5);
    EXPECT_EQ(player->x, 5);
    EXPECT_EQ(sync.FrameCount(), 5);
    // Restoring also moves the newest frame back: frames 6 to 22 no longer count as stored.
    EXPECT_EQ(sync.LatestFrame(), 5);
}

// A listener whose state is the fixed block "abc": the log and the ring need no room.
struct FixedSync : SessionListener {
    // Both blocks pass to the caller and must come from the malloc family, because FreeBuffer
    // gives blocks to free. The id list is a single zero.
    bool SaveState(uint8_t** bytes, int32_t* size, int32_t** ids, int32_t* idsSize) override {
        *bytes = static_cast<uint8_t*>(std::malloc(3));
        std::memcpy(*bytes, "abc", 3);
        *size = 3;
        *ids = static_cast<int32_t*>(std::calloc(1, 4));
        *idsSize = 4;
        return true;
    }
    bool CompressState(const uint8_t*, uint32_t, uint8_t**, uint32_t*) override { return false; }
    // The state never changes, so loading has nothing to put back and simply succeeds.
    bool LoadState(const uint8_t*, int32_t, const int32_t*) override { return true; }
    bool DecompressState(const uint8_t*, uint32_t, uint8_t**, uint32_t*) override { return false; }
    bool DumpState(const char*, const uint8_t*, int32_t) override { return false; }
    bool CompareStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return false; }
    void* AllocBuffer(uint32_t size) override { return std::malloc(size); }
    void FreeBuffer(void* block) override { std::free(block); }
    bool RunFrame() override { return false; }
    bool OnEvent(const SessionEvent&) override { return false; }
    bool ArePlayersReady() override { return false; }
};

// The child: stores and restores frames, or resets an input, as VH_RB_CASE says.
TEST(RollbackLogChild, Runs) {
    const char* which = std::getenv("VH_RB_CASE");
    // In an ordinary run of the program the variable is unset and the test steps aside; only the
    // parent tests below set it.
    if (!which) GTEST_SKIP() << "runs as the child of RollbackLog";
    // The parent reads this line to find the log file, which is named after the process, and to
    // check the assertion report.
    std::printf("pid %d\n", int(::getpid()));
    const std::string c = which;
    FixedSync listener;
    Sync sync;
    sync.Configure({&listener, 8, 0, 2});
    if (c == "store") {
        // Saves frame 0 and then frame 1, the two entries the parent looks for in the log.
        sync.StoreFrame();
        sync.StepFrame();
    } else if (c == "overwritten") {
        sync.StoreFrame();
        // The 22 steps fill the ring with frames 1 to 22, so the slot that held frame 0 now holds
        // another frame and the restore fails its assertion.
        for (int f = 1; f <= 22; ++f) sync.StepFrame();
        sync.RestoreFrame(0);
    } else if (c == "input") {
        GameInput input;
        // A size of 31 is past the limit the assertion names, so the process ends here.
        input.Reset(nullptr, 31);
    }
    // std::_Exit need not flush the streams, so the text is pushed out first. Exit code 0 then
    // means that the chosen case ran to its end without an assertion.
    std::fflush(stdout);
    std::_Exit(0);
}

struct RollbackLog : ::testing::Test {
    // Builds a shell prefix: the working directory is changed so that a log file lands in the
    // scratch directory, and the variables are set for the child alone.
    e2etest::ChildRun Run(const std::string& environment, const char* which) {
        return e2etest::RunSelf("cd '" + dir.string() + "' && " + environment + " VH_RB_CASE=" + which,
                                "RollbackLogChild.Runs", dir / "output.txt");
    }
    // Skips the 4 characters of "pid " and reads to the end of that line. The report's "(pid:" has
    // a colon there and cannot match.
    static std::string Pid(const std::string& output) {
        const size_t at = output.find("pid ");
        return at == std::string::npos ? "?" : output.substr(at + 4, output.find('\n', at) - at - 4);
    }
    // The start of the line that holds text, up to text; "?" when no line holds it.
    static std::string LineBefore(const std::string& output, const std::string& text) {
        const size_t at = output.find(text);
        if (at == std::string::npos) return "?";
        const size_t start = output.rfind('\n', at);
        // Without an earlier newline the text is on the first line, so the cut starts at 0 and not
        // after a newline.
        return output.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
    }
    fs::path dir = vhtest::ScratchDir("rollback_log");
};

// Logging needs ggpo_log to be 1 or true in either case; unset, 0, yes and an empty value leave it
// off. Only then does ggpo_log_file decide between a file and standard output.
TEST_F(RollbackLog, SwitchesChooseNothingStandardOutputOrAFile) {
    // "abc" is the fixed state: its checksum is known.
    const std::string saved = " : === Saved frame info 1 (size: 3  checksum: c52562c4).\n";
    for (const char* off : {"", "ggpo_log=0", "ggpo_log=yes", "ggpo_log="}) {
        // The file switch is on in all these runs, which shows that it does not start logging by
        // itself.
        const e2etest::ChildRun r = Run(std::string(off) + " ggpo_log_file=1", "store");
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output.find("Saved frame info"), std::string::npos) << off << r.output;
        EXPECT_FALSE(fs::exists(dir / ("log-" + Pid(r.output) + ".log"))) << off;
    }
    e2etest::ChildRun r = Run("ggpo_log=1", "store");
    // Seconds and milliseconds since the first entry: the first entries come at once.
    const std::string prefix = LineBefore(r.output, "=== Saved frame info 0 (size: 3  checksum: c52562c4).\n");
    // Five characters of time and three of " : " make 8, as in "0.012 : "; the leading 0.0 means
    // less than 100 milliseconds.
    EXPECT_EQ(prefix.size(), 8u) << r.output;
    EXPECT_EQ(prefix.rfind("0.0", 0), 0u) << prefix;
    EXPECT_EQ(prefix.substr(5), " : ") << prefix;
    EXPECT_NE(r.output.find(saved), std::string::npos) << r.output;

    r = Run("ggpo_log=TRUE ggpo_log_file=true", "store");
    // The entries go to the file in place of standard output, not to both.
    EXPECT_EQ(r.output.find("Saved frame info"), std::string::npos) << r.output;
    const std::string file = e2etest::ReadFile(dir / ("log-" + Pid(r.output) + ".log"));
    EXPECT_NE(file.find(saved), std::string::npos) << file;
}

TEST_F(RollbackLog, AFailedAssertionIsLoggedShownAndEndsTheProcessAsAFailure) {
    e2etest::ChildRun r = Run("ggpo_log=1", "overwritten");
    // Code 1 is an ordinary failing exit and not an end by signal.
    EXPECT_EQ(r.code, 1) << r.output;
    const std::string pid = Pid(r.output);
    const std::string logged = " : Assertion: state->frame == frame @ ";
    const size_t at = r.output.find(logged);
    ASSERT_NE(at, std::string::npos) << r.output;
    // What follows the logged condition up to the end of the line: the source position and the
    // process id.
    const std::string rest = r.output.substr(at + logged.size(), r.output.find('\n', at) - at - logged.size());
    EXPECT_NE(rest.find("sync.cpp:"), std::string::npos) << rest;
    EXPECT_EQ(rest.substr(rest.find(" (pid:")), " (pid:" + pid + ")") << rest;
    // The same position and id must also appear in the report that is shown, which ends in four
    // newlines.
    EXPECT_NE(r.output.find(rest + "\n\n\n\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("GGPO Assertion Failed: Assertion: state->frame == frame"), std::string::npos) << r.output;

    // Logging is off in this run, yet the report is still shown and the exit code is still 1.
    r = Run("", "input");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("GGPO Assertion Failed: Assertion: new_size <= GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS @ "),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace VH_UNITY_ID
