// Start-up's read of "save.dat". A file that does not parse is reported with its line and moved
// aside to "save.dat.bad", so the next save cannot overwrite what the player might still recover.
#include <cstdio>
#include <string>

#include "game/base/game_report.h"
#include "game/shell/save_format.h"
#include "game/shell/saved_globals.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/core/memory_manager.h"
#include "runner/core/variable_names.h"

namespace {

SaveReadResult ReadSaveFile() {
    SaveReadResult none;
    none.ok = true;
    if (!LoadSave_SaveFileExists("save.dat")) return none;
    int32_t size = 0;
    char* bytes = File_LoadFromSave("save.dat", &size);
    if (!bytes) {
        Game_Report("save unreadable", "save.dat could not be read; a new game starts");
        return none;
    }
    const std::string text(bytes, size_t(size));
    VH_FREE(bytes);
    SaveReadResult r = SaveFormat_Read(text);
    if (!r.ok) {
        const std::string from = LoadSave_SavePath("save.dat");
        const std::string to = LoadSave_SavePath("save.dat.bad");
        const bool moved = !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
        Game_Report("save bad", "save.dat:" + std::to_string(r.errorLine) + ": " + r.error +
                                    (moved ? "; moved to save.dat.bad" : "; could not be moved aside"));
        r = none;
    }
    return r;
}

}  // namespace

void Shell_LoadSave() {
    const SaveReadResult save = ReadSaveFile();
    double upgrades = 0;
    for (const SavedGlobal& g : SavedGlobals()) {
        auto it = save.values.find(g.name);
        const double value = it != save.values.end() ? it->second : g.newGame;
        game::SetG(Code_Variable_Find(g.name), value);
        // Levels bought: a level counts from the new-game value up.
        if (std::string(g.name).rfind("up_", 0) == 0 && value > g.newGame) upgrades += value - g.newGame;
    }
    game::SetG(Code_Variable_Find("upgrades"), upgrades);
    game::SetG(Code_Variable_Find("coins_today"), 0);
    game::SetG(Code_Variable_Find("thief_day"), 21);
    game::SetG(Code_Variable_Find("sh7ad_day"), 11);
    game::SetG(Code_Variable_Find("thisisos"), 0);
}
