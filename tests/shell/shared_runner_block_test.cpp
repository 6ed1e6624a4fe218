/*
 * Checks the block of window settings that one runner process hands to the next: its byte layout,
 * its creation, its inheritance through an environment variable and the refusal of handles that do
 * not fit. The fixture tests stay in one process, where an exit is recorded instead of taken. The
 * last two tests work as a pair: one starts this same test binary again as a child running the
 * other, so that the real exit code and output can be seen.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/core/base/shared_runner_block.h"
#include "tests/shell/console_capture.h"
#include "tests/shell/runner_block_fixture.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;
using shelltest::RecordedExit;
using shelltest::RunnerBlockTest;

namespace {

TEST(SharedRunnerBlockLayout, FieldsSitAtTheirOffsetsWithTheirDefaults) {
    struct Row {
        size_t offset, expected;
    } rows[] = {
        {offsetof(SharedRunnerBlock, windowWidth), 0},         {offsetof(SharedRunnerBlock, windowHeight), 4},
        {offsetof(SharedRunnerBlock, outerWidth), 8},          {offsetof(SharedRunnerBlock, windowY), 20},
        {offsetof(SharedRunnerBlock, windowedHeight), 28},     {offsetof(SharedRunnerBlock, windowStyle), 32},
        {offsetof(SharedRunnerBlock, borderlessStyle), 40},    {offsetof(SharedRunnerBlock, minWidth), 48},
        {offsetof(SharedRunnerBlock, maxHeight), 60},          {offsetof(SharedRunnerBlock, windowHasFocus), 64},
        {offsetof(SharedRunnerBlock, fullscreenRequested), 65}, {offsetof(SharedRunnerBlock, exclusiveFullscreenActive), 66},
        {offsetof(SharedRunnerBlock, borderlessFullscreen), 67}, {offsetof(SharedRunnerBlock, mainWindow), 72},
        {offsetof(SharedRunnerBlock, nextRunnerThread), 80},   {offsetof(SharedRunnerBlock, presentFlag), 84},
        {offsetof(SharedRunnerBlock, shownWindowCount), 88},   {offsetof(SharedRunnerBlock, placement), 92},
    };
    // Two processes map the same bytes, so a field that moves would be misread by a runner built
    // with the old layout.
    for (const Row& r : rows) EXPECT_EQ(r.offset, r.expected);
    EXPECT_EQ(sizeof(SharedRunnerBlock), 136u);

    const SharedRunnerBlock b;
    // Sixteen 32-bit words cover bytes 0 to 63, just up to windowHasFocus at 64; the single-byte
    // flags after them are checked byte by byte.
    int32_t words[16];
    std::memcpy(words, &b, sizeof words);
    // Index i stands for offset i * 4: index 7 is windowedHeight at 28 with -1, and indexes 12 to
    // 15 are the size limits from minWidth at 48 to maxHeight at 60, all -1.
    const int32_t expected[16] = {640, 480, 640, 480, 0, 0, -1, -1, 0, 0, 0, 0, -1, -1, -1, -1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(words[i], expected[i]) << "offset " << i * 4;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&b);
    EXPECT_EQ(bytes[64], 1);
    // Starts right after the focus flag, the one byte here that begins as 1, and runs over any
    // gaps between fields too.
    for (size_t i = 65; i < 136; ++i) EXPECT_EQ(bytes[i], 0) << "offset " << i;
}

TEST_F(RunnerBlockTest, ANewBlockIsAnInheritableMappingPublishedInHex) {
    ASSERT_TRUE(SharedRunnerBlock_IsMapped());
    EXPECT_FALSE(SharedRunnerBlock_IsInherited());
    EXPECT_TRUE(Runner_IsFirstOfChain());
    const int fd = SharedRunnerBlock_Handle();
    ASSERT_GE(fd, 0);
    // With close-on-exec clear, the descriptor stays open across exec, so its number still means
    // the same mapping in the next runner.
    EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // The cast turns the temporary into an lvalue whose address can be taken; it lives until the
    // end of this statement, long enough for the comparison.
    EXPECT_EQ(std::memcmp(Runner_SharedBlock(), &static_cast<const SharedRunnerBlock&>(SharedRunnerBlock{}), 136), 0);

    // Creating the block does not set the variable; that is left to the publish call.
    EXPECT_EQ(std::getenv(kRunnerBlockVariable), nullptr);
    SharedRunnerBlock_PublishHandle();
    char text[32];
    // Upper-case hex without a prefix: descriptor 10 is published as "A".
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(fd));
    ASSERT_NE(std::getenv(kRunnerBlockVariable), nullptr);
    EXPECT_STREQ(std::getenv(kRunnerBlockVariable), text);
    SharedRunnerBlock_ClearHandle();
    EXPECT_EQ(std::getenv(kRunnerBlockVariable), nullptr);
}

TEST_F(RunnerBlockTest, AnInheritedBlockKeepsItsRecordAndTheVariableGoes) {
    Runner_SharedBlock()->windowWidth = 800;
    Runner_SharedBlock()->fullscreenRequested = 1;
    // The two writes above must come first, as they are what the inherited block is expected to
    // still hold.
    shelltest::InheritCurrentBlock();
    EXPECT_TRUE(SharedRunnerBlock_IsMapped());
    EXPECT_TRUE(SharedRunnerBlock_IsInherited());
    EXPECT_FALSE(Runner_IsFirstOfChain());
    EXPECT_EQ(std::getenv(kRunnerBlockVariable), nullptr);
    EXPECT_EQ(Runner_SharedBlock()->windowWidth, 800);
    EXPECT_EQ(Runner_SharedBlock()->fullscreenRequested, 1);
    // -1 stands for no exit recorded, the same value the next test puts back before each case.
    EXPECT_EQ(RecordedExit(), -1);

    // The counter the old runner polls.
    const int32_t before = SharedRunnerBlock_HandOverCount();
    // Compared with a count read beforehand, so the result does not depend on what the block
    // already held.
    SharedRunnerBlock_CountShownWindow();
    EXPECT_EQ(SharedRunnerBlock_HandOverCount(), before + 1);
}

// A handle that names no block of ours is never mapped (nor written), and the run ends with code 1.
TEST_F(RunnerBlockTest, HandlesThatNameNoBlockEndTheRunWithCodeOne) {
    const fs::path file = vhtest::ScratchDir("runner_block_foreign") / "foreign.bin";
    // 200 bytes are more than the 136 of the block, so being too short cannot be the reason for
    // the refusal.
    std::ofstream(file) << std::string(200, 'x');
    const int foreign = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(foreign, 0);
    char foreignText[32];
    std::snprintf(foreignText, sizeof foreignText, "%X", foreign);
    const struct {
        const char* value;
        unsigned error;
    } cases[] = {{"7FFFFFF0", EBADF}, {"zz", EBADF}, {"", EBADF}, {"12 ", EBADF}, {foreignText, EINVAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        shelltest::ConsoleCapture console;
        // Reset for each case, or the 1 left by the previous case would satisfy the check below.
        RecordedExit() = -1;
        ::setenv(kRunnerBlockVariable, c.value, 1);
        SharedRunnerBlock_Init();
        EXPECT_EQ(RecordedExit(), 1);
        EXPECT_TRUE(console.Contains("Unable to map inherited SharedRunnerBlock (error " + std::to_string(c.error) +
                                     ")!\n"))
            << console.Text();
        EXPECT_FALSE(SharedRunnerBlock_IsInherited());
        ::unsetenv(kRunnerBlockVariable);
    }
    ::close(foreign);
    // Reading the file back shows that the refused descriptor was not written through.
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(200, 'x'));
}

// Run only as the child of the test below: the real pre-initialisation step with the real exit.
TEST(SharedRunnerBlockChild, InitialisesFromTheVariable) {
    if (!std::getenv("VH_BLOCK_CHILD")) GTEST_SKIP() << "runs as the child of SharedRunnerBlockProcess";
    SharedRunnerBlock_Init();
    // Reached only when the initialisation returns; the parent test takes the absence of this word
    // as proof that the child ended earlier.
    std::printf("MAPPED %d\n", SharedRunnerBlock_IsMapped() ? 1 : 0);
    // _Exit does not flush stdio buffers, so without this the line could be lost when the output
    // goes to a file.
    std::fflush(stdout);
    std::_Exit(0);
}

TEST(SharedRunnerBlockProcess, AStaleHandleEndsTheNewRunnerWithCodeOne) {
    const fs::path log = vhtest::ScratchDir("runner_block_stale") / "output.txt";
    // The assignments in front of the program set both variables for the child alone, and the link
    // in /proc resolves to this very test binary.
    const std::string command = std::string("VH_BLOCK_CHILD=1 ") + kRunnerBlockVariable + "=7FFFFFF0 '" +
                                fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=SharedRunnerBlockChild.InitialisesFromTheVariable > '" +
                                log.string() + "' 2>&1";
    // system returns a wait status, not an exit code, so it has to be taken apart with WIFEXITED
    // and WEXITSTATUS.
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output(std::istreambuf_iterator<char>(in), {});
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    // 9 is EBADF on Linux, the same error the in-process test expects for this handle.
    EXPECT_NE(output.find("Unable to map inherited SharedRunnerBlock (error 9)!"), std::string::npos) << output;
    EXPECT_EQ(output.find("MAPPED"), std::string::npos) << output;
}

}  // namespace
}  // namespace VH_UNITY_ID
