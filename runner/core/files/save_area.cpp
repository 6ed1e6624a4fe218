#include "runner/core/files/save_area.h"

#include <cstring>

#include "runner/core/standins/game_header.h"
#include "runner/core/base/console.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/file_paths.h"
#include "runner/core/game_options_state.h"
#include "runner/core/files/special_folders.h"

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
    if (Path_IsInside(full, current)) {
        if (Path_IsInside(full, game)) return full;
        return Path_MakeAbsolute(game, Path_RelativeTo(full, current));
    }
    const std::string working = WorkingDirectory(current);
    if (!working.empty() && Path_IsInside(full, working))
        return Path_MakeAbsolute(game, Path_RelativeTo(full, working));
    if (SaveArea_SandboxOff() || FileAllowList_Allows(FileAllowList_Read(), full.c_str())) return full;
    return {};
}

std::string ResolveSave(const char* name) {
    const std::string save = Win32_GetSavePrePend();
    if (save.empty()) {
        Console_Printf("Error! not allowing file operation with filename '%s'.\n", name);
        return {};
    }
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
        if (!result.empty()) {
            if (allowed) Console_Printf("Warning! Save location - redirected to: '%s'\n", result.c_str());
            return result;
        }
    }
    if (SaveArea_SandboxOff() || allowed) return full;
    Console_Printf("Error! not allowing file operation with filename '%s'.\n", full.c_str());
    return {};
}

int Resolve(char* out, size_t capacity, const char* name, std::string (*resolve)(const char*)) {
    if (out && capacity) out[0] = '\0';
    if (!name || !*name) return -1;
    return Store(out, capacity, resolve(name));
}
}  // namespace

bool SaveArea_SandboxOff() { return g_GameOptions.noFileSandbox && !g_CommandLineOptions.liveWallpaper; }

int LoadSave_ResolveReadPath(char* out, size_t capacity, const char* name) {
    return Resolve(out, capacity, name, ResolveRead);
}

int LoadSave_ResolveSavePath(char* out, size_t capacity, const char* name) {
    return Resolve(out, capacity, name, ResolveSave);
}

std::string LoadSave_ReadPath(const char* name) {
    char path[kLoadSavePathCapacity];
    LoadSave_ResolveReadPath(path, sizeof path, name);
    return path;
}

std::string LoadSave_SavePath(const char* name) {
    char path[kLoadSavePathCapacity];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    return path;
}
