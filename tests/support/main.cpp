// Entry of every test program. It sets the environment itself (display and audio drivers, per-user
// folders in the scratch area) so a test binary run by hand behaves as under ctest, then starts the
// memory manager's pools as the runner's start-up does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "runner/core/memory_manager.h"
#include "runner/core/files/special_folders.h"
#include "tests/support/test_env.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver and SDL keep allocations until exit; leak reports would be noise.
extern "C" const char* __asan_default_options() { return VH_ASAN_OPTIONS; }
#endif

#if defined(__SANITIZE_THREAD__)
// Mesa's software GL driver is not built for the race detector, which cannot see the driver's own
// locks and reports its fences racing with its worker threads.
extern "C" const char* __tsan_default_suppressions() { return "race:swrast_dri.so\n"; }
#endif

namespace {
void SetDefault(const char* name, const std::string& value, bool force) {
    if (force || !std::getenv(name)) ::setenv(name, value.c_str(), 1);
}
}  // namespace

int main(int argc, char** argv) {
    const char* scratchEnv = std::getenv("VH_TEST_SCRATCH");
    const std::filesystem::path scratch = scratchEnv ? scratchEnv : VH_TEST_SCRATCH_DIR;
    for (const char* sub : {"data", "config", "cache", "tmp"}) std::filesystem::create_directories(scratch / sub);
    SetDefault("VH_TEST_SCRATCH", scratch.string(), true);
    SetDefault("SDL_VIDEODRIVER", "offscreen", true);
    SetDefault("SDL_AUDIODRIVER", "dummy", true);
    SetDefault("XDG_DATA_HOME", (scratch / "data").string(), true);
    SetDefault("XDG_CONFIG_HOME", (scratch / "config").string(), true);
    SetDefault("XDG_CACHE_HOME", (scratch / "cache").string(), true);
    SetDefault("TMPDIR", (scratch / "tmp").string(), true);
#if defined(__SANITIZE_ADDRESS__)
    // The programs a test starts (the runner, the Ogg encoder) take the same options from the
    // environment; options already set there come after ours and win.
    for (const auto& [name, ours] : {std::pair{"ASAN_OPTIONS", VH_ASAN_OPTIONS}, std::pair{"UBSAN_OPTIONS", VH_UBSAN_OPTIONS}}) {
        const char* given = std::getenv(name);
        SetDefault(name, std::string(ours) + (given && *given ? std::string(":") + given : ""), true);
    }
#endif
#if defined(__SANITIZE_THREAD__)
    // Runner processes a test starts draw through the same driver: they read the suppressions file.
    const char* tsan = std::getenv("TSAN_OPTIONS");
    SetDefault("TSAN_OPTIONS", std::string(tsan ? tsan : "") + " suppressions=" VH_SOURCE_DIR "/tools/tsan.supp", true);
#endif
    MemoryManager::Init();
    Win32_SetMessageBoxesShown(false);  // a test never waits on a dialog
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0 && !std::getenv("VH_TEST_KEEP_SCRATCH")) vhtest::RemoveScratchDirs();
    return result;
}
