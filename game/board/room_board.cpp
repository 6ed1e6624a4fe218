// The board room's creation code: the room's camera takes the fitted view (the board lays itself out
// for it), the next day's sounds are loaded and the shop's are let go (the shop button loaded them for
// the shop; unloading a group that is not loaded does nothing).
#include "game/base/builtins.h"
#include "game/board/board_scripts.h"
#include "game/shell/language_groups.h"
#include "game/shell/room_view.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_thisisos = -1, v_rewarded_played_skip_int = -1, v_lang = -1;
const VhlVariableLink kVariables[] = {{"thisisos", &v_thisisos},
                                      {"rewarded_played_skip_int", &v_rewarded_played_skip_int},
                                      {"lang", &v_lang}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Room_room_board_Create) {
    VHL_TRACE("vhl_Room_room_board_Create");
    Shell_ApplyView(self, other);
    if (!game::Eq(game::GReal(v_thisisos), 0)) game::SetG(v_rewarded_played_skip_int, 0);
    game::Run(vhl_Script_scr_load_ag_gameplay, self, other);
    game::Call(b_audio_group_unload, self, other, {asset::ag_shop});
    Shell_ReadingGroup(b_audio_group_unload, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Room_room_board_Create)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
