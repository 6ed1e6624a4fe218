// obj_table_box_3: the mayo box's press area. The scoops the cook throws are its only refill.
#include "game/bread_fillings/filling_box.h"

namespace {
// This name must stay different from the other boxes' names, as each one is registered with its
// own PressedMembers.
constexpr const char* kPressed = "vhl_Script____struct___121@vhl_Object_obj_table_box_3_Other_10";
const boxes::Box kBox{3, vhl_Script_scr_cap3, asset::obj_throw_mayo, 666, 597, 530, asset::spr_box_mayo};

// The same function name appears in the other box files; the unnamed namespace keeps them apart at
// link time.
RValue* PressedMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kPressed);
    boxes::SetSprite(self, argc, args);
    return result;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_table_box_3_Create_0) {
    VHL_TRACE("vhl_Object_obj_table_box_3_Create_0");
    (void)other;
    boxes::Setup(self, 2, 2.8, 2.8);
}

GAME_EVENT(vhl_Object_obj_table_box_3_Step_1) {
    VHL_TRACE("vhl_Object_obj_table_box_3_Step_1");
    // The whole press handling is shared with the pickles box. Only kBox and the object passed
    // here differ, so a change inside SauceBeginStep affects both.
    boxes::SauceBeginStep(self, other, kBox, asset::obj_kbsh_mayo);
}

GAME_EVENT(vhl_Object_obj_table_box_3_Other_10) {
    VHL_TRACE("vhl_Object_obj_table_box_3_Other_10");
    boxes::ShowPressed(self, other, kBox, kPressed, PressedMembers);
}

namespace {
const VhlFunction kFunctions[] = {VhlFunction{kPressed, reinterpret_cast<void*>(&PressedMembers)},
                                  VHL_FN(vhl_Object_obj_table_box_3_Create_0),
                                  VHL_FN(vhl_Object_obj_table_box_3_Step_1),
                                  VHL_FN(vhl_Object_obj_table_box_3_Other_10)};
// The empty pair after the functions is the variable table: this file reads no game variables by
// itself and leaves that to the boxes helpers.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
