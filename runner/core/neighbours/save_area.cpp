/*
 * Turns file names into paths below the save folder and wraps the C file calls used on them. A
 * name is joined to the root, normalised, checked and only then copied out. The file calls do no
 * checking of their own, so resolve the name first.
 */
#include "runner/core/neighbours/save_area.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "runner/shell/console.h"

namespace fs = std::filesystem;

namespace {

std::string RootPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative or empty value is ignored and HOME is used instead.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : ".") + "/.local/share";
    }
    return fs::path(base + "/Kavrasto").lexically_normal().string();
}

bool IsInside(const fs::path& path, const fs::path& root) {
    // Compares path text only. Under the root, "a/../b" normalises to "b" and passes; "../b" gives
    // a first part of ".." and is refused.
    auto rel = path.lexically_relative(root);
    if (rel.empty()) return false;
    auto first = *rel.begin();
    return first != ".." && first != ".";
}

}  // namespace

const char* SaveArea_Root() {
    // The returned pointer lasts until the same thread calls again.
    static thread_local std::string root;
    root = RootPath();
    return root.c_str();
}

bool SaveArea_ResolveSavePath(char* out, size_t capacity, const char* name) {
    if (!out || capacity == 0) return false;
    // Every later failure leaves an empty string in out.
    out[0] = '\0';
    if (!name || !name[0]) return false;
    fs::path root(RootPath());
    fs::path p(name);
    fs::path full = (p.is_absolute() ? p : root / p).lexically_normal();
    if (!IsInside(full, root)) {
        Console_PrintfDebug("Error! not allowing file operation with filename '%s'.\n", name);
        return false;
    }
    std::string text = full.string();
    // The extra one is for the zero byte; a path that does not fit is refused, not cut.
    if (text.size() + 1 > capacity) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool SaveArea_CreateParentDirectory(const char* path) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    fs::create_directories(parent, ec);
    return !ec;
}

FILE* SaveArea_fopen(const char* path, const char* mode) { return std::fopen(path, mode); }

size_t SaveArea_fwrite(const void* data, size_t size, size_t count, FILE* file) {
    return std::fwrite(data, size, count, file);
}

bool SaveArea_fclose(FILE* file) {
    if (!file) return false;
    bool ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // The file is closed even when flushing failed, and ok carries that failure into the result.
    return std::fclose(file) == 0 && ok;
}

bool SaveArea_Rename(const char* from, const char* to) { return std::rename(from, to) == 0; }

void SaveArea_Remove(const char* path) { std::remove(path); }
