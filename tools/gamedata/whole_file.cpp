/*
 * Reads a file into a byte vector or a string through one shared template, so both overloads
 * behave alike.
 */
#include "tools/gamedata/whole_file.h"

#include <cstdio>
#include <memory>
#include <system_error>

namespace {
template <typename Bytes>
bool readWhole(const std::filesystem::path& path, Bytes& out) {
    out.clear();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return false;
    // Read into the size the file has now, and on to the end in case it grew.
    std::error_code sized;
    const auto size = std::filesystem::file_size(path, sized);
    size_t have = 0;
    // The extra byte makes the first read fall short at once: a 10-byte file is asked for 11,
    // yields 10 and ends the loop.
    for (size_t want = sized ? 1 << 16 : size_t(size) + 1;; want = have + (1 << 16)) {
        out.resize(want);
        const size_t got = std::fread(&out[have], 1, want - have, f.get());
        have += got;
        if (have < want) break;
    }
    out.resize(have);
    // A short read means end of file or an error; only ferror tells them apart.
    return !std::ferror(f.get());
}
}  // namespace

bool GameData_ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out) { return readWhole(path, out); }
bool GameData_ReadWholeFile(const std::filesystem::path& path, std::string& out) { return readWhole(path, out); }
