#include "runner/core/files/save_area.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "runner/core/standins/game_header.h"
#include "runner/core/base/console.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/file_paths.h"
#include "runner/core/game_options_state.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/core_state.h"

namespace {
int Store(char* out, size_t capacity, const std::string& path) {
    if (!out || capacity == 0) return -1;
    if (path.size() >= capacity) {
        Console_PrintfDebug("Error! not allowing file operation with filename '%s'.\n", path.c_str());
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 0;
}

// Lexical resolution cannot see symbolic links: a link planted below root (the save or game
// folder) could lead the open out of it. Walks the components of path below root that exist; a
// link among them must resolve (dangling links do not) to a place inside root.
bool NoLinkLeaves(const std::string& path, const std::string& root) {
    char buffer[PATH_MAX];
    if (!::realpath(root.c_str(), buffer)) return true;  // no root yet: nothing below it exists
    const std::string realRoot = buffer;
    std::string at = realRoot;
    const std::string_view below = Path_RelativeTo(path, root);
    for (size_t start = 0; start < below.size();) {
        size_t end = below.find('/', start);
        if (end == std::string_view::npos) end = below.size();
        if (at.empty() || at.back() != '/') at += '/';
        at.append(below.substr(start, end - start));
        start = end + 1;
        struct stat info;
        if (::lstat(at.c_str(), &info) != 0) return true;  // the rest is made fresh, as folders
        if (!S_ISLNK(info.st_mode)) continue;
        if (!::realpath(at.c_str(), buffer) || !Path_IsInside(buffer, realRoot)) return false;
        at = buffer;
    }
    return true;
}

// The game's folder; the current folder stands in until start-up has set it.
std::string GameFolder(const std::string& current) {
    std::string folder = Runner_GetGameFolder();
    return folder.empty() ? Path_WithSlash(current) : Path_WithSlash(Path_MakeAbsolute(current, folder));
}

std::string WorkingDirectory(const std::string& current) {
    std::string folder = Runner_GetWorkingDirectory();
    return folder.empty() ? std::string() : Path_MakeAbsolute(current, folder);
}

std::string ResolveRead(const char* name) {
    const std::string current = Path_CurrentFolder();
    const std::string full = Path_MakeAbsolute(current, name);
    const std::string game = GameFolder(current);
    const bool open = SaveArea_SandboxOff() || FileAllowList_Allows(FileAllowList_Read(), full.c_str());
    std::string result;
    // A relative name always means the game's folder, also when the current folder lies inside it
    // (a runner started from a folder below its game's).
    const bool absolute = name[0] == '/';
    if (Path_IsInside(full, current)) {
        result = absolute && Path_IsInside(full, game) ? full : Path_MakeAbsolute(game, Path_RelativeTo(full, current));
    } else {
        const std::string working = WorkingDirectory(current);
        if (!working.empty() && Path_IsInside(full, working))
            result = Path_MakeAbsolute(game, Path_RelativeTo(full, working));
    }
    if (!result.empty()) return open || NoLinkLeaves(result, game) ? result : std::string();
    return open ? full : std::string();
}

// quiet: a refusal prints nothing (the caller only asks where a file might be).
std::string ResolveSave(const char* name, bool quiet) {
    const auto refuse = [quiet](const std::string& path) {
        if (!quiet) Console_Printf("Error! not allowing file operation with filename '%s'.\n", path.c_str());
        return std::string();
    };
    const std::string save = Win32_GetSavePrePend();
    if (save.empty()) return refuse(name);
    const std::string full = Path_MakeAbsolute(save, name);
    const bool allowed = FileAllowList_Allows(FileAllowList_Write(), full.c_str());
    if (!SaveArea_SandboxOff()) {
        const std::string current = Path_CurrentFolder();
        const std::string working = WorkingDirectory(current);
        std::string result;
        // The save folder is tested first: on this platform it often lies below the current folder
        // (the home folder), and a name already in it must not be redirected a second time.
        if (Path_IsInside(full, save))
            result = full;
        else if (Path_IsInside(full, current))
            result = Path_MakeAbsolute(save, Path_RelativeTo(full, current));
        else if (!working.empty() && Path_IsInside(full, working))
            result = Path_MakeAbsolute(save, Path_RelativeTo(full, working));
        if (!result.empty() && !allowed && !NoLinkLeaves(result, save)) return refuse(result);
        if (!result.empty()) {
            if (allowed) Console_Printf("Warning! Save location - redirected to: '%s'\n", result.c_str());
            return result;
        }
    }
    if (SaveArea_SandboxOff() || allowed) return full;
    return refuse(full);
}

std::string ResolveSaveReported(const char* name) { return ResolveSave(name, false); }

int Resolve(char* out, size_t capacity, const char* name, std::string (*resolve)(const char*)) {
    if (out && capacity) out[0] = '\0';
    if (!name || !*name) return -1;
    return Store(out, capacity, resolve(name));
}
}  // namespace

bool SaveArea_SandboxOff() { return Core_State().options.game.noFileSandbox && !Core_State().options.commandLine.liveWallpaper; }

int SaveArea_ResolveReadPath(char* out, size_t capacity, const char* name) {
    return Resolve(out, capacity, name, ResolveRead);
}

int SaveArea_ResolveSavePath(char* out, size_t capacity, const char* name) {
    return Resolve(out, capacity, name, ResolveSaveReported);
}

std::string SaveArea_ReadPath(const char* name) {
    char path[kSaveAreaPathCapacity];
    SaveArea_ResolveReadPath(path, sizeof path, name);
    return path;
}

std::string SaveArea_SavePath(const char* name) {
    char path[kSaveAreaPathCapacity];
    SaveArea_ResolveSavePath(path, sizeof path, name);
    return path;
}

std::string SaveArea_SavePathQuiet(const char* name) {
    if (!name || !*name) return {};
    const std::string path = ResolveSave(name, true);
    return path.size() < kSaveAreaPathCapacity ? path : std::string();
}
