/*
 * Wraps the POSIX calls for testing, creating, deleting and renaming, and cuts paths into their
 * pieces as text. Creation works from the top folder down and deletion from the contents up, both
 * by recursion. The functions that return text build a std::string first and pass it through Copy,
 * so the caller owns each result, empty ones included.
 */
#include "runner/core/files/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/memory_manager.h"
#include "runner/core/base/console.h"
#include "runner/core/files/file_paths.h"

namespace {
char* Copy(const std::string& text) { return MemoryManager::StrDup(text.c_str()); }

size_t LastSeparator(const std::string& text) { return text.find_last_of("/\\"); }

// lstat looks at the entry itself, so a link to a folder is unlinked here and its target is not
// entered.
bool DeleteEntry(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return Directory_DeleteRecursive(path.c_str());
    return ::unlink(path.c_str()) == 0;
}
}  // namespace

bool Directory_Exists(const char* path) {
    struct stat info;
    // stat follows links, so a link to a folder counts as a folder and a dangling link does not.
    return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool File_Exists(const char* path) {
    struct stat info;
    return path && *path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool Directory_Create(const char* path) {
    if (!path || !*path) return false;
    if (Directory_Exists(path)) return true;
    std::string text = path;
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    // Trailing separators are gone by now, so the parent is really shorter: "a/b/" became "a/b"
    // and its parent is "a". A slash at index 0 ends the recursion at the root.
    size_t slash = LastSeparator(text);
    if (slash != std::string::npos && slash > 0) {
        std::string parent = text.substr(0, slash);
        if (!Directory_Create(parent.c_str())) return false;
    }
    // EEXIST is success when a folder is there: another thread or process may have made it since
    // the check above.
    if (::mkdir(text.c_str(), 0777) == 0 || (errno == EEXIST && Directory_Exists(text.c_str()))) return true;
    Console_PrintfDebug("Error creating directory %s (error code %u)\n", path, static_cast<unsigned>(errno));
    return false;
}

bool Directory_DeleteRecursive(const char* path) {
    if (!path || !*path) return false;
    DIR* dir = ::opendir(path);
    if (!dir) return false;
    std::string base = Path_WithSlash(path);
    bool ok = true;
    while (ok) {
        // readdir gives null both at the end and on failure; only errno, cleared before each call,
        // tells them apart.
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        ok = DeleteEntry(base + entry->d_name);
    }
    ::closedir(dir);
    // rmdir accepts only an empty folder, so it is tried only when the whole listing was read and
    // each entry went.
    return ok && ::rmdir(path) == 0;
}

int File_Rename(const char* from, const char* to) {
    if (!from || !to) return -1;
    // An existing file at the new name is replaced, as POSIX rename does.
    return std::rename(from, to) == 0 ? 0 : -1;
}

char* Path_GetDrive(const char*) { return Copy(""); }

char* Support_GetExtension(const char* path) {
    std::string text = path ? path : "";
    size_t slash = LastSeparator(text);
    size_t dot = text.find_last_of('.');
    // A dot before the last separator belongs to a folder: "v1.2/save" has no extension, while
    // "v1.2/save.tar.gz" gives ".gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Copy("");
    return Copy(text.substr(dot));
}

char* Path_GetFileName(const char* path) {
    std::string text = path ? path : "";
    size_t slash = LastSeparator(text);
    return Copy(slash == std::string::npos ? text : text.substr(slash + 1));
}

char* Support_GetDirectory(const char* path) {
    std::string text = path ? path : "";
    size_t slash = LastSeparator(text);
    // The separator is kept, so "saves/a.ini" gives "saves/" and a file name can be appended
    // directly.
    return Copy(slash == std::string::npos ? std::string() : text.substr(0, slash + 1));
}

char* Directory_GetCurrent() { return Copy(Path_CurrentFolder()); }
