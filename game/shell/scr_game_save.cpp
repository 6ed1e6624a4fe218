// scr_game_save: writes every saved global to "save.dat" at once.
#include <map>
#include <string>
#include <vector>

#include "game/base/game_report.h"
#include "game/shell/save_format.h"
#include "game/shell/saved_globals.h"
#include "game/shell/save_kept.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/variable_names.h"

GAME_SCRIPT(vhl_Script_scr_game_save) {
    VHL_TRACE("vhl_Script_scr_game_save");
    (void)self, (void)other, (void)argc, (void)args;
    if (Shell_SaveKept()) {
        Game_ReportError("save failed", "save.dat could not be read at start-up; it is kept and not saved over");
        return result;
    }
    std::map<std::string, double> values;
    for (const SavedGlobal& g : SavedGlobals()) values[g.name] = game::GReal(Code_Variable_Find(g.name));
    const std::string text = SaveFormat_Write(values);
    // The write goes to a temporary renamed over the file: a failure leaves the old save whole.
    if (LoadSave_WriteSaveFile("save.dat", text.data(), int32_t(text.size())))
        Game_Report("save", "save.dat written");
    else
        Game_ReportError("save failed", "save.dat could not be written; the previous save is kept");
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_game_save)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_game_save);
