// obj_basbousa_icon: the dessert stock beside the coin counter: the picture, a label strip and the
// count. It pops when a dessert is handed over, squashes with the coin counter and saves the lowered
// stock a while after the first hand-over.
#include "game/customers/dessert_counter.h"
#include "game/shell/shell_scripts.h"

namespace {
constexpr double kPop = 0.7;
}  // namespace

GAME_EVENT(vhl_Object_obj_basbousa_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Create_0");
    (void)other;
    DessertCounter_Create(self, asset::spr_number_glyphs);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Alarm_0");
    (void)other;
    DessertCounter_Squash(self);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Alarm_1");
    game::Run(vhl_Script_scr_game_save, self, other);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Other_10) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Other_10");
    (void)other;
    DessertCounter_Pulse(self, kPop);
}

GAME_EVENT(vhl_Object_obj_basbousa_icon_Step_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Step_0");
    (void)other;
    DessertCounter_Step(self);
}

// The strip ends at x whatever the count's width and the pop.
GAME_EVENT(vhl_Object_obj_basbousa_icon_Draw_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_icon_Draw_0");
    DessertCounter_Draw(self, other, asset::spr_number_plate);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_basbousa_icon_Create_0), VHL_FN(vhl_Object_obj_basbousa_icon_Alarm_0),
                                  VHL_FN(vhl_Object_obj_basbousa_icon_Alarm_1), VHL_FN(vhl_Object_obj_basbousa_icon_Step_0),
                                  VHL_FN(vhl_Object_obj_basbousa_icon_Other_10), VHL_FN(vhl_Object_obj_basbousa_icon_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
