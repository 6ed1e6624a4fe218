// The debugger link of the varnholt executable: a fake debugger logs in to the sample bytecode game,
// built for debugging, which waits for it before its global scripts, answers while it waits, and
// runs to its own end once the debugger has sent its breakpoints.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/debug/link/fake_debugger.h"
#include "tests/support/sample_bytecode_game.h"
#include "tests/support/test_env.h"
#include "tests/support/built_exe.h"
#include "tools/gamedata/gamedata_writer.h"

extern char** environ;

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;



// A loopback port nobody listens on at the moment.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t length = sizeof at;
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &length);
    close(s);
    return ntohs(at.sin_port);
}

// The exit code once the child has ended, -1 when it had not within the limit (it is killed).
int WaitForExit(pid_t child, std::chrono::seconds limit) {
    for (const auto until = Clock::now() + limit; Clock::now() < until;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

TEST(VarnholtLink, ADebugBuildWaitsForTheDebuggerThenRunsToItsEnd) {
    if (!fs::exists(vhtest::VarnholtBuilt())) GTEST_SKIP() << "no executable at " << vhtest::VarnholtBuilt();
    const fs::path dir = vhtest::ScratchDir("varnholt_link");
    const fs::path varnholt = vhtest::VarnholtAlone("varnholt_link_bin");
    const int port = FreePort();
    samplegame::Options options;
    options.debugBuild = true;
    options.debuggerPort = uint32_t(port);
    GameData_WriteFileAtomically(dir / "sample.win", samplegame::Build(options));
    const std::string command = "exec '" + varnholt.string() + "' -debug -game '" + (dir / "sample.win").string() + "' > '" +
                                (dir / "output.txt").string() + "' 2>&1";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);

    linktest::FakeDebugger debugger;
    bool connected = false;
    for (const auto until = Clock::now() + std::chrono::seconds(60); !connected && Clock::now() < until;) {
        connected = debugger.Connect(port);
        if (!connected) {
            debugger.Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(connected);
    if (connected) {
        EXPECT_TRUE(debugger.Request(15)) << "the waiting game serves the link";
        std::vector<uint8_t> none;
        linktest::PutU32(none, 0);
        debugger.Send(9, none);
    }
    const int code = WaitForExit(child, std::chrono::seconds(120));
    debugger.Close();
    std::ifstream in(dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(code, 0) << output;
    const size_t waiting = output.find("Waiting for debugger to connect...\n");
    const size_t sum = output.find("sum 9\n");
    ASSERT_NE(waiting, std::string::npos) << output;
    EXPECT_LT(waiting, sum) << output;
    EXPECT_NE(output.find("game end after 3 steps, marker 7\n"), std::string::npos) << output;
}

}  // namespace
}  // namespace VH_UNITY_ID
