#include "tests/support/test_env.h"

#include <unistd.h>

#include <cstdlib>

namespace vhtest {

std::filesystem::path ScratchDir(const std::string& name) {
    const char* root = std::getenv("VH_TEST_SCRATCH");
    std::filesystem::path base = root ? root : std::filesystem::temp_directory_path();
    auto dir = base / "runs" / (name + "." + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path SharedDataDir() {
    const char* dir = std::getenv("VH_SHARED_DIR");
    return dir ? dir : VH_SOURCE_DIR "/../shared";
}

}  // namespace vhtest
