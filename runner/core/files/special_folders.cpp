/*
 * Works out the per-user save, temporary and cache folders from environment variables and the
 * game's name, and shows message boxes that fall back to the console. The folder paths sit in one
 * shared record and are read and changed under its lock. The save and cache paths are worked out
 * on first request and then kept, so a changed game name takes effect only after the matching
 * reset. The temporary folder needs an explicit create call first.
 */
#include "runner/core/files/special_folders.h"

#include "runner/core/base/console.h"

#include <atomic>
#include <SDL.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "runner/core/core_state.h"
#include "runner/core/mutex.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/base/host_window.h"
#include "runner/core/base/console.h"
#include "runner/core/base/console_error.h"
#include "runner/core/files/error_box.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/file_paths.h"
#include "runner/core/files/file_system.h"

namespace {
FolderState& Folders() { return Core_State().folders; }
constexpr uint32_t kRoamingSaveFlag = 1u << 13;

// HOME wins when it is absolute; otherwise the user's password database entry is tried.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
    return {};
}

// The system's temporary path with a trailing "/"; empty (after the message) when unusable.
std::string TempPath(const char* what) {
    const char* value = std::getenv("TMPDIR");
    std::string path = Path_WithSlash(value && value[0] == '/' ? Path_MakeAbsolute("/", value) : "/tmp");
    // The 64 spare bytes leave room for what the caller appends: with a PATH_MAX of 4096, a base
    // of 4032 bytes or more is refused.
    if (path.size() + 64 >= PATH_MAX) {
        Console_PrintfDebug("Unable to create %s directory - buffer too short for GetTempPath() path\n", what);
        return {};
    }
    return path;
}

// The save-area code consults one list for reads and the other for writes, so the folder goes into
// both.
void AllowEverywhere(const std::string& folder) {
    FileAllowList_Add(FileAllowList_Read(), folder.c_str(), true);
    FileAllowList_Add(FileAllowList_Write(), folder.c_str(), true);
}
}  // namespace

std::string Folder_Xdg(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return Path_MakeAbsolute("/", value);
    // With the variable unset, home "/home/u" and fallback ".cache" give "/home/u/.cache".
    std::string home = HomeFolder();
    return home.empty() ? std::string() : Path_MakeAbsolute(home, fallback);
}

std::string Folder_SafeName(const std::string& name) {
    std::string safe = name;
    for (char& c : safe)
        if (c == '/' || c == '\\') c = '_';
    // Separators are already replaced, so "../x" is the ordinary name ".._x" by now; only a whole
    // name of dots still needs changing.
    if (safe == ".") return "_";
    if (safe == "..") return "__";
    return safe;
}

std::string Win32_GetSavePrePend() {
    std::lock_guard<Mutex> guard(Folders().lock);
    const std::string name = Folder_SafeName(Runner_GetGameName());
    if (!Folders().savePrePend.empty() || name.empty()) return Folders().savePrePend;
    bool roaming = (Runner_GetWindowFlags() & kRoamingSaveFlag) != 0;
    std::string base = roaming ? Folder_Xdg("XDG_CONFIG_HOME", ".config") : Folder_Xdg("XDG_DATA_HOME", ".local/share");
    // Nothing is stored on this path, so the next call tries again.
    if (base.empty()) return Folders().savePrePend;
    // Only the text is built here; no folder is made on disk. Name "A/B" with base "/data" gives
    // "/data/A_B/".
    Folders().savePrePend = Path_WithSlash(base) + name + "/";
    Console_Dummy().Output("SavePrePend = %s\n", Folders().savePrePend.c_str());
    return Folders().savePrePend;
}

void Win32_ResetSavePrePend() {
    std::lock_guard<Mutex> guard(Folders().lock);
    Folders().savePrePend.clear();
}

void TempDirectory_Create() {
    std::lock_guard<Mutex> guard(Folders().lock);
    if (!Folders().tempDirectory.empty()) return;
    std::string base = TempPath("temporary");
    if (base.empty()) return;
    std::string name = Folder_SafeName(Runner_GetGameName());
    if (name.empty()) name = "Varnholt";
    // Counts up from the current time in seconds until a name is free: if "name.100" exists,
    // "name.101" is tried.
    for (long long n = static_cast<long long>(std::time(nullptr));; ++n) {
        std::string folder = base + name + "." + std::to_string(n) + "/";
        // mkdir both tests and claims the name in one step, so two runs started in the same second
        // cannot share a folder. Mode 0700 keeps other users out.
        if (::mkdir(folder.c_str(), 0700) == 0) {
            Folders().tempDirectory = folder;
            AllowEverywhere(folder);
            return;
        }
        // Another number helps only against a name already taken; other errors end the search.
        if (errno != EEXIST) {
            Console_PrintfDebug("Unable to create temporary directory %s (%u)\n", folder.c_str(),
                                static_cast<unsigned>(errno));
            return;
        }
    }
}

// The pointer refers to the shared string itself, so it must not be used after
// TempDirectory_Delete.
const char* TempDirectory_Get() {
    std::lock_guard<Mutex> guard(Folders().lock);
    return Folders().tempDirectory.empty() ? nullptr : Folders().tempDirectory.c_str();
}

void TempDirectory_Delete() {
    std::lock_guard<Mutex> guard(Folders().lock);
    if (Folders().tempDirectory.empty()) return;
    Directory_DeleteRecursive(Folders().tempDirectory.c_str());
    Folders().tempDirectory.clear();
}

const char* CacheDirectory_Get() {
    std::lock_guard<Mutex> guard(Folders().lock);
    if (!Folders().cacheDirectory.empty()) return Folders().cacheDirectory.c_str();
    std::string name = Folder_SafeName(Runner_GetGameName());
    if (name.empty()) return nullptr;
    std::string base = Folder_Xdg("XDG_CACHE_HOME", ".cache");
    if (base.empty()) {
        Console_PrintfDebug("Unable to create cache directory - GetTempPath() failed with error %u\n", ENOENT);
        return nullptr;
    }
    std::string folder = Path_WithSlash(base) + name + "/";
    // The path is stored only once the folder could be made, so a failure is retried on the next
    // call.
    if (!Directory_Create(folder.c_str())) {
        Console_PrintfDebug("Unable to create cache directory %s (%u)\n", folder.c_str(), static_cast<unsigned>(errno));
        return nullptr;
    }
    Folders().cacheDirectory = folder;
    AllowEverywhere(folder);
    return Folders().cacheDirectory.c_str();
}

void CacheDirectory_Reset() {
    std::lock_guard<Mutex> guard(Folders().lock);
    Folders().cacheDirectory.clear();
}

const char* Runner_GetExePath() {
    static const std::string path = [] {
        char buffer[PATH_MAX];
        // readlink adds no terminating null, so the string is built from the returned length. A
        // failure gives "", which is then kept for the whole run.
        ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }();
    return path.c_str();
}

void Win32_SetMessageBoxesShown(bool shown) { Folders().messageBoxesShown = shown; }
bool Win32_MessageBoxesShown() { return Folders().messageBoxesShown; }

namespace {
// The switch is tested first, so SDL is not called at all while boxes are off.
bool ShowBox(Uint32 kind, const char* text) {
    return Folders().messageBoxesShown && SDL_ShowSimpleMessageBox(kind, HostWindow_Caption(), text,
                                                           static_cast<SDL_Window*>(HostWindow_Handle())) == 0;
}
}  // namespace

int Win32_MessageBox(const char* text) {
    if (!text) text = "";
    if (ShowBox(SDL_MESSAGEBOX_INFORMATION, text)) return 1;
    // No dialog (switched off, or no display to show one on): the text still reaches the log.
    Console_Printf("Message box: %s\n", text);
    return 0;
}

int Win32_ErrorBox(const char* text) {
    if (!text) text = "";
    if (ShowBox(SDL_MESSAGEBOX_ERROR, text)) return 1;
    Console_Error("Error: %s\n", text);
    return 0;
}
