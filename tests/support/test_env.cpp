/*
 * Makes per-process scratch folders and records each one under a lock, so that one later call can
 * remove them all.
 */
#include "tests/support/test_env.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace vhtest {

namespace {
std::mutex g_scratchLock;
std::vector<std::filesystem::path>& Made() {
    static std::vector<std::filesystem::path> made;
    return made;
}
}  // namespace

std::filesystem::path ScratchDir(const std::string& name) {
    const char* root = std::getenv("VH_TEST_SCRATCH");
    std::filesystem::path base = root ? root : std::filesystem::temp_directory_path();
    auto dir = base / "runs" / (name + "." + std::to_string(::getpid()));
    // Asking again for the same name in one process empties the folder made before.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::lock_guard<std::mutex> lock(g_scratchLock);
    Made().push_back(dir);
    return dir;
}

void RemoveScratchDirs() {
    std::lock_guard<std::mutex> lock(g_scratchLock);
    std::error_code ec;
    // With the error code passed in, a failed removal does not throw and the loop goes on.
    for (const auto& dir : Made()) std::filesystem::remove_all(dir, ec);
    Made().clear();
}

}  // namespace vhtest
