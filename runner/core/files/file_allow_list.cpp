/*
 * Keeps two process-wide lists, one for reading and one for writing, and tells whether a path
 * falls under an entry. Added and queried paths are normalised the same way, so comparing text is
 * enough. The functions that add or query hold the list's lock throughout.
 */
#include "runner/core/files/file_allow_list.h"

#include <mutex>

#include "runner/core/files/file_paths.h"

namespace {
std::string Normalised(const char* path) { return Path_MakeAbsolute(Path_CurrentFolder(), path ? path : ""); }

bool Covers(const FileAllowList& list, const std::string& path, bool filesToo) {
    for (const auto& entry : list.entries) {
        // With filesToo false a file entry cannot match, so one listed file never makes a folder
        // count as covered.
        if (entry.isDirectory ? Path_IsInside(path, entry.path) : (filesToo && entry.path == path)) return true;
    }
    return false;
}
}  // namespace

FileAllowList& FileAllowList_Read() {
    static FileAllowList list;
    return list;
}

FileAllowList& FileAllowList_Write() {
    static FileAllowList list;
    return list;
}

const char* FileAllowList_Add(FileAllowList& list, const char* path, bool isDirectory) {
    std::lock_guard<Mutex> guard(list.lock);
    list.entries.push_front({Normalised(path), isDirectory});
    // The pointer stays valid after later additions because list nodes do not move.
    return list.entries.front().path.c_str();
}

bool FileAllowList_CoversDirectory(FileAllowList& list, const char* path) {
    if (!path || !*path) return false;
    std::lock_guard<Mutex> guard(list.lock);
    return Covers(list, Normalised(path), false);
}

bool FileAllowList_Allows(FileAllowList& list, const char* path) {
    if (!path || !*path) return false;
    std::lock_guard<Mutex> guard(list.lock);
    return Covers(list, Normalised(path), true);
}
