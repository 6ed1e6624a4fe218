// A normal start of the kavrasto executable on the game's data file, as a player starts it, up to a
// few seconds into the kitchen: its terminal names the real renderer, says once that the game runs
// silent when there is no sound device, and prints no error line (no sprite drawn before its
// pictures have loaded, none of the sound library's own lines).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

fs::path Kavrasto() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kavrasto"; }

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The terminal of a start that runs `seconds` and is then asked to quit as a desktop would.
std::string Start(const std::string& audioDriver, int seconds) {
    const fs::path dir = vhtest::ScratchDir("start_output_" + audioDriver);
    const fs::path log = dir / "terminal.txt";
    const std::string command = "cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "home").string() +
                                "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=" + audioDriver +
                                " timeout -s TERM " + std::to_string(seconds) + " '" +
                                Kavrasto().string() + "' -game '" + VH_GAME_DATA + "' > '" + log.string() +
                                "' 2>&1";
    std::system(command.c_str());
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(kitchen_start_output, AStartPrintsNoErrorLineWithOrWithoutASoundDevice) {
    if (!fs::exists(Kavrasto())) GTEST_SKIP() << "no executable at " << Kavrasto();
    // SDL's dummy output stands in for a sound card; ALSA finds none on a machine without one (and
    // where one exists, it opens it: no line either way but the renderer's).
    // Both starts run at once: each waits out its seconds, and they share nothing but the data file.
    const std::string drivers[] = {"dummy", "alsa"};
    std::future<std::string> outs[2];
    for (int i = 0; i < 2; ++i) outs[i] = std::async(std::launch::async, Start, drivers[i], 12);
    for (int i = 0; i < 2; ++i) {
        const std::string& driver = drivers[i];
        const std::string out = outs[i].get();
        SCOPED_TRACE(driver + ":\n" + out);
        ASSERT_NE(out.find("Entering main loop."), std::string::npos);
        EXPECT_EQ(Count(out, "OpenGL 3.3 core, "), 1);
        EXPECT_EQ(Count(out, "DirectX"), 0);
        EXPECT_EQ(Count(out, "Error"), 0);
        EXPECT_EQ(Count(out, "ALSA lib"), 0);
        const int silent = Count(out, "the game runs silent");
        if (driver == "dummy" || fs::exists("/dev/snd/controlC0"))
            EXPECT_EQ(silent, 0);
        else
            EXPECT_EQ(silent, 1);
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
