/*
 * Sorts files with "@" in their names into subfolders of the given folder. Candidates are
 * collected first; then each name is split and checked, its folders are created and the file is
 * moved. Failed moves are reported on the console, while unsuitable names are skipped silently.
 */
#include "runner/shell/unflatten.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runner/core/base/console.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameCapacity = 2048;

std::vector<std::string> SplitAt(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = name.find('@', start)) != std::string::npos; start = at + 1)
        parts.push_back(name.substr(start, at - start));
    // The last piece is added even when empty, so "a@" gives "a" and "", which SafePart then
    // rejects.
    parts.push_back(name.substr(start));
    return parts;
}

bool SafePart(const std::string& part) { return !part.empty() && part != "." && part != ".."; }

// Moves without replacing: a file already at `to` stays and the source is kept.
bool MoveNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors lead to the fallback; others, such as EEXIST for a taken name, are
    // final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: a hard link fails on an existing name.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    return unlink(from.c_str()) == 0;
}

bool Movable(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (name.find('@') == std::string::npos || name.size() >= kNameCapacity || name[0] == '.') return false;
    struct stat info;
    // lstat does not follow symbolic links, so a link fails the regular-file test.
    if (lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (info.st_mode & S_IWUSR) != 0;  // read-only files stay
}

}  // namespace

int Runner_UnflattenFolder(const std::string& folder) {
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return 0;
    // Gathered before any move, because moving files and creating folders changes the directory
    // being read.
    std::vector<fs::path> candidates;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (Movable(entry)) candidates.push_back(entry.path());

    int moved = 0;
    for (const fs::path& source : candidates) {
        const std::vector<std::string> parts = SplitAt(source.filename().string());
        bool safe = true;
        for (const std::string& part : parts) safe = safe && SafePart(part) && part.find('/') == std::string::npos;
        if (!safe) continue;
        fs::path target = folder;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            target /= parts[i];
            // The result is not checked here, as the folder may already exist; a real failure
            // shows in the is_directory test below.
            fs::create_directory(target, error);
        }
        target /= parts.back();
        if (fs::is_directory(target.parent_path(), error) && MoveNoReplace(source, target))
            ++moved;
        else
            Console_PrintfDebug("Could not move %s to %s\n", source.c_str(), target.c_str());
    }
    return moved;
}
