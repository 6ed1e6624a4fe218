// Start-up's read of "save.dat". A file that does not parse is reported with its line and moved
// aside to "save.dat.bad" (numbered beside earlier ones), so the next save cannot overwrite what the
// player might still recover. A file that is there but cannot be read is kept as it is, and this
// run saves nothing over it. Each value outside its range takes its new-game value.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/base/game_report.h"
#include "game/shell/save_format.h"
#include "game/shell/saved_globals.h"
#include "game/shell/save_kept.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/core/memory_manager.h"
#include "runner/core/variable_names.h"

namespace {

bool g_saveKept = false;

// The first free name of "save.dat.bad", "save.dat.bad.2", ...; never replaces an earlier one.
std::string MoveAside(const std::string& from) {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? "save.dat.bad" : "save.dat.bad." + std::to_string(n);
        const std::string to = SaveArea_SavePath(name.c_str());
        if (to.empty()) return {};
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

// The folder the save goes to must be a folder (or not yet exist, to be made at the first save).
void CheckSaveFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    const std::string folder = path.substr(0, slash);
    struct stat info;
    for (std::string at = folder; !at.empty(); at = at.substr(0, at.rfind('/'))) {
        if (::stat(at.c_str(), &info) != 0) continue;
        if (!S_ISDIR(info.st_mode))
            Game_ReportError("save folder", at + " is not a folder; progress cannot be saved");
        return;
    }
}

void Unreadable(const std::string& why) {
    g_saveKept = true;
    Game_ReportError("save unreadable", "save.dat " + why + "; a new game starts, the file is kept and not saved over");
}

SaveReadResult ReadSaveFile() {
    SaveReadResult none;
    none.ok = true;
    const std::string path = SaveArea_SavePath("save.dat");
    if (path.empty()) return none;
    CheckSaveFolder(path);
    int error = 0;
    switch (LoadSave_FileState(path.c_str(), &error)) {
        case FileState::Absent:
            return none;
        case FileState::Folder:
            Game_ReportError("save folder", path + " is a folder; progress cannot be saved");
            return none;
        case FileState::Other:
            Unreadable("is not a regular file");
            return none;
        case FileState::Unreadable:
            // A path through a file is the folder's fault, reported above.
            if (error != ENOTDIR) Unreadable(std::string("cannot be opened (") + std::strerror(error) + ")");
            return none;
        case FileState::Regular:
            break;
    }
    int32_t size = 0;
    char* bytes = File_LoadFromSave("save.dat", &size);
    if (!bytes) {
        Unreadable("could not be read");
        return none;
    }
    const std::string text(bytes, size_t(size));
    VH_FREE(bytes);
    SaveReadResult r = SaveFormat_Read(text);
    if (!r.ok) {
        const std::string moved = MoveAside(path);
        Game_ReportError("save bad", "save.dat:" + std::to_string(r.errorLine) + ": " + r.error +
                                         (moved.empty() ? "; could not be moved aside" : "; moved to " + moved));
        if (moved.empty()) g_saveKept = true;
        r = none;
    }
    return r;
}

}  // namespace

bool Shell_SaveKept() { return g_saveKept; }

void Shell_LoadSave() {
    g_saveKept = false;
    const SaveReadResult save = ReadSaveFile();
    double upgrades = 0;
    std::string outOfRange;
    for (const SavedGlobal& g : SavedGlobals()) {
        auto it = save.values.find(g.name);
        double value = it != save.values.end() ? it->second : g.newGame;
        if (!g.InRange(value)) {
            char shown[64];
            std::snprintf(shown, sizeof shown, "%s%s=%.17g", outOfRange.empty() ? "" : ", ", g.name, value);
            outOfRange += shown;
            value = g.newGame;
        }
        game::SetG(Code_Variable_Find(g.name), value);
        // Levels bought: a level counts from the new-game value up.
        if (std::string(g.name).rfind("up_", 0) == 0 && value > g.newGame) upgrades += value - g.newGame;
    }
    if (!outOfRange.empty())
        Game_ReportError("save value", "save.dat: out of range, the new-game value used for " + outOfRange);
    game::SetG(Code_Variable_Find("upgrades"), upgrades);
    game::SetG(Code_Variable_Find("coins_today"), 0);
    game::SetG(Code_Variable_Find("thief_day"), 21);
    game::SetG(Code_Variable_Find("sh7ad_day"), 11);
    game::SetG(Code_Variable_Find("thisisos"), 0);
}
