// obj_table_box_2: the pickles box's press area. The scoops the cook throws are its only refill.
#include "game/bread_fillings/filling_box.h"

namespace {
// One constant serves the trace, the function table and ShowPressed, so the name cannot differ
// between them.
constexpr const char* kPressed = "vhl_Script____struct___120@vhl_Object_obj_table_box_2_Other_10";
const boxes::Box kBox{2, vhl_Script_scr_cap2, asset::obj_throw_m5lal, 505, 594, 366, asset::spr_box_pickles};

// It takes no values from the box directly: whatever arrives in args goes to SetSprite, and result
// is handed back as it came.
RValue* PressedMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kPressed);
    boxes::SetSprite(self, argc, args);
    return result;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_table_box_2_Create_0) {
    VHL_TRACE("vhl_Object_obj_table_box_2_Create_0");
    (void)other;
    boxes::Setup(self, 1, 2.75, 2.8);
}

GAME_EVENT(vhl_Object_obj_table_box_2_Step_1) {
    VHL_TRACE("vhl_Object_obj_table_box_2_Step_1");
    boxes::SauceBeginStep(self, other, kBox, asset::obj_kbsh_m5lal);
}

// Other_10 is GameMaker's user event 0, so it runs when raised and not on every step.
GAME_EVENT(vhl_Object_obj_table_box_2_Other_10) {
    VHL_TRACE("vhl_Object_obj_table_box_2_Other_10");
    boxes::ShowPressed(self, other, kBox, kPressed, PressedMembers);
}

namespace {
// The name contains characters no C++ identifier can have, so this row pairs name and function by
// hand instead of through VHL_FN.
const VhlFunction kFunctions[] = {VhlFunction{kPressed, reinterpret_cast<void*>(&PressedMembers)},
                                  VHL_FN(vhl_Object_obj_table_box_2_Create_0),
                                  VHL_FN(vhl_Object_obj_table_box_2_Step_1),
                                  VHL_FN(vhl_Object_obj_table_box_2_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
