// obj_timeout_paper: today's customers, frozen at its creation. It drops out from under the
// end-of-day coin and, landed, brings in the label column.
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/number_plate.h"
#include "game/shell/shell_scripts.h"

namespace {
// zbn is this paper's own copy; zbayen_today is read from obj_coin_icon, not from this instance.
int32_t v_zbn = -1, v_zbayen_today = -1, v_size = -1, v_x = -1;
const VhlVariableLink kVariables[] = {
    {"zbn", &v_zbn}, {"zbayen_today", &v_zbayen_today}, {"size", &v_size}, {"x", &v_x}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_timeout_paper_Create_0) {
    VHL_TRACE("vhl_Object_obj_timeout_paper_Create_0");
    (void)other;
    Plate_StartFall(self);
    // Copied once, so number and plate can't drift apart if the counter changes later. The copy
    // has to come before the size, which is worked out from it.
    vhl::Set(self, v_zbn, *game::ObjRead(asset::obj_coin_icon, v_zbayen_today));
    vhl::SetReal(self, v_size, PlateCut(game::Real(self, v_zbn)));
}

GAME_EVENT(vhl_Object_obj_timeout_paper_Step_0) {
    VHL_TRACE("vhl_Object_obj_timeout_paper_Step_0");
    // Passes only on the landing step, so the labels are created once. They read the heights of
    // the coin and this paper in their Create, so the paper must have come to rest first.
    if (!Plate_Fall(self)) return;
    // x 1000 is the start of the labels' slide to the left. Their y can be 0 because each row has
    // its own height.
    game::Call(b_instance_create_depth, self, other, {1000, 0, -10, asset::obj_timeout_txts});
    game::Run(vhl_Script_scr_vibrate_custom, self, other, {60, 250});
}

GAME_EVENT(vhl_Object_obj_timeout_paper_Draw_0) {
    VHL_TRACE("vhl_Object_obj_timeout_paper_Draw_0");
    (void)other;
    // Size and number both come from Create; nothing is read live here, unlike in the coin's Draw.
    Plate_Draw(self, game::Real(self, v_size), *vhl::Read(self, v_zbn));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_timeout_paper_Create_0),
                                  VHL_FN(vhl_Object_obj_timeout_paper_Step_0),
                                  VHL_FN(vhl_Object_obj_timeout_paper_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
