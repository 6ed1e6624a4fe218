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
    std::error_code sized;
    if (const auto size = std::filesystem::file_size(path, sized); !sized) out.reserve(size);
    // Read to the end rather than trusting a size taken first: the file may be a pipe or change.
    char block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof block, f.get())) > 0;) out.insert(out.end(), block, block + got);
    return !std::ferror(f.get());
}
}  // namespace

bool GameData_ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out) { return readWhole(path, out); }
bool GameData_ReadWholeFile(const std::filesystem::path& path, std::string& out) { return readWhole(path, out); }
