// obj_arma_shine: the glint sweeping across the menu art (shine_sweep.h); the menu draws it while it moves.
#include "game/sandwich_station/shine_sweep.h"

GAME_EVENT(vhl_Object_obj_arma_shine_Create_0) {
    VHL_TRACE("vhl_Object_obj_arma_shine_Create_0");
    ShineSweep_Create(self, other);
}

GAME_EVENT(vhl_Object_obj_arma_shine_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_arma_shine_Alarm_0");
    ShineSweep_Alarm0(self, other);
}

GAME_EVENT(vhl_Object_obj_arma_shine_Draw_0) {
    VHL_TRACE("vhl_Object_obj_arma_shine_Draw_0");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_arma_shine_Create_0), VHL_FN(vhl_Object_obj_arma_shine_Alarm_0),
                                  VHL_FN(vhl_Object_obj_arma_shine_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
