// Extracts arbitrary bytes as a zip archive into a scratch save area, through libzip as zip_unzip
// does: damaged archives and entries give console lines, never a read or write outside a block, a
// file outside the destination folder or an entry held whole in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/standins/game_header.h"
#include "runner/sys/zip_commands.h"

namespace fs = std::filesystem;

namespace {

// A save area of its own below the temporary folder: the save folder is XDG_DATA_HOME's "fuzz".
fs::path SaveFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "vh_zip_fuzz.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
        Runner_SetGameName("fuzz");
        Win32_ResetSavePrePend();
        fs::create_directories(fs::path(pattern) / "fuzz");
        return fs::path(pattern) / "fuzz";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    const fs::path save = SaveFolder();
    const fs::path archive = save / "in.zip";
    std::ofstream(archive, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Command_Unzip(archive.c_str(), (save / "out").c_str());
    // A name may begin with dots ("..\\up.txt" is a file name here): only a ".." step leaves.
    for (const auto& e : fs::recursive_directory_iterator(save.parent_path()))
        if (e.is_regular_file() && e.path() != archive && *fs::relative(e.path(), save / "out").begin() == "..")
            std::abort();  // written outside the destination
    fs::remove_all(save / "out");
    return 0;
}
