/*
 * Turns a font name into the bytes of the first source that yields them. Font_LoadFile asks the
 * two game loaders first, and Take moves their buffers into vectors. Only then does it walk the
 * system folders, where DataDirs gives the roots, FindIn picks a path and ReadWhole reads it. A
 * source that fails yields nullopt and the next one is tried.
 */
#include "runner/assets/font_file_search.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"

namespace fs = std::filesystem;

namespace {

// Owns `bytes` from here on: copies them, then frees the buffer even when size is zero or
// negative, which gives an empty vector rather than nullopt.
std::optional<std::vector<uint8_t>> Take(char* bytes, int32_t size) {
    if (!bytes) return std::nullopt;
    std::vector<uint8_t> out(bytes, bytes + (size > 0 ? size : 0));
    VH_FREE(bytes);
    return out;
}

// The system's data folders in search order: each of XDG_DATA_DIRS, then XDG_DATA_HOME.
std::vector<fs::path> DataDirs() {
    std::vector<fs::path> dirs;
    const char* list = std::getenv("XDG_DATA_DIRS");
    std::string all = list && *list ? list : "/usr/local/share:/usr/share";
    // Empty entries are skipped: "/a::/b" gives "/a" and "/b". After the last entry start becomes
    // size + 1, which ends the loop.
    for (size_t start = 0; start <= all.size();) {
        const size_t end = std::min(all.find(':', start), all.size());
        if (end > start) dirs.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        dirs.emplace_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user)
        dirs.emplace_back(fs::path(user) / ".local" / "share");
    return dirs;
}

std::optional<fs::path> FindIn(const fs::path& root, const std::string& fileName) {
    std::error_code ec;
    // With the error code a missing root throws nothing and just yields no match.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path();
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Stream buffer iterators skip no whitespace, so binary data stays intact.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::vector<uint8_t>> Font_LoadFile(const char* name) {
    if (!name || !*name) return std::nullopt;
    // The load fills size, so it runs before size is read.
    int32_t size = 0;
    if (LoadSave_SaveFileExists(name)) {
        char* loaded = File_LoadFromSave(name, &size);
        if (auto bytes = Take(loaded, size)) return bytes;
    }
    if (File_ExistsForRead(name)) {
        char* loaded = File_LoadForRead(name, &size);
        if (auto bytes = Take(loaded, size)) return bytes;
    }
    // The system folders take bare file names only.
    if (std::strchr(name, '/') || std::strstr(name, "..")) return std::nullopt;
    const std::vector<fs::path> dirs = DataDirs();
    // The exact name is tried in every folder before ".ttf" is tried in the first.
    for (const std::string& fileName : {std::string(name), std::string(name) + ".ttf"})
        for (const fs::path& dir : dirs)
            if (auto found = FindIn(dir / "fonts", fileName))
                if (auto bytes = ReadWhole(*found)) return bytes;
    return std::nullopt;
}
