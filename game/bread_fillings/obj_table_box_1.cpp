// obj_table_box_1: the meat box's press area. The meat cone refills it; at the top knife level a low
// box starts the self-sweeping knife, below it an empty box points at the knife.
#include "game/base/builtins.h"
#include "game/bread_fillings/filling_box.h"

namespace {
int32_t v_sign3y = -1, v_up_knife = -1, v_mode = -1, v_cutting = -1, v_played_snd_off = -1, v_image_index = -1,
        v_image_speed = -1;
const VhlVariableLink kVariables[] = {{"sign3y", &v_sign3y},         {"up_knife", &v_up_knife},
                                      {"mode", &v_mode},             {"cutting", &v_cutting},
                                      {"played_snd_off", &v_played_snd_off}, {"image_index", &v_image_index},
                                      {"image_speed", &v_image_speed}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;

const boxes::Box kBox{1, vhl_Script_scr_cap1, asset::obj_throw_kavrerma, 356, 603, 217, -1};
constexpr double kSignRaised = 50, kKnifeLow = 25, kKnifeLevel = 2;
constexpr double kKnifeRingX = 233, kKnifeRingY = 594, kKnifeRingDepth = -12;

// A press that also lies on the cook's task signs belongs to them while the third sign is up.
bool SignTakesPress(QBObjectBase* self, QBObjectBase* other, int device) {
    const double mx = game::CallReal(b_mouse_x, self, other, {device});
    const double my = game::CallReal(b_mouse_y, self, other, {device});
    return game::CallBool(b_position_meeting, self, other, {mx, my, asset::obj_signs_click}) &&
           game::Gt(game::ObjReal(asset::obj_arm_left, v_sign3y), kSignRaised);
}

// The self-sweeping knife at rest; one whose state is not set up yet is not.
bool Resting() {
    LocalValue mode = game::ObjRead(asset::obj_knife_3, v_mode);
    return boxes::IsNumber(mode) && game::Eq(RValue_ToReal(mode.get()), 0);
}

// The knife's own timer starts it the same way.
void StartKnife(QBObjectBase* self, QBObjectBase* other) {
    game::With(self, other, asset::obj_knife_3, [&](QBObjectBase* knife) {
        vhl::SetReal(knife, v_played_snd_off, 0);
        boxes::PlainSound(knife, other, asset::snd_autoknife_start, 0.75);
        vhl::SetReal(knife, v_cutting, 0);
        vhl::SetReal(knife, v_mode, 1);
        vhl::SetReal(knife, v_image_index, 1);
        vhl::SetReal(knife, v_image_speed, 0.15);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_table_box_1_Create_0) {
    VHL_TRACE("vhl_Object_obj_table_box_1_Create_0");
    (void)other;
    boxes::Setup(self, -1, 2.75, 2.8);
}

GAME_EVENT(vhl_Object_obj_table_box_1_Step_1) {
    VHL_TRACE("vhl_Object_obj_table_box_1_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!boxes::Pressed(self, other, i)) continue;
        if (SignTakesPress(self, other, i)) return;
        boxes::UserEvent(self, other);
        boxes::BreadHint(self, other, kBox);
        if (boxes::CanServe(self, other, kBox, boxes::Level(kBox))) {
            boxes::Serve(self, other, kBox, -1);
            if (game::Eq(game::GReal(v_up_knife), kKnifeLevel) && Resting() &&
                game::Le(boxes::Level(kBox), kKnifeLow))
                StartKnife(self, other);
            return;
        }
        if (game::Eq(boxes::Level(kBox), 0) && game::Lt(game::GReal(v_up_knife), kKnifeLevel) &&
            !boxes::Exists(self, other, asset::obj_kavrerma_cuts))
            boxes::Ring(self, other, kKnifeRingX, kKnifeRingY, kKnifeRingDepth);
        boxes::Refuse(self, other, kBox);
    }
}

GAME_EVENT(vhl_Object_obj_table_box_1_Other_10) {
    VHL_TRACE("vhl_Object_obj_table_box_1_Other_10");
    boxes::ShowPressed(self, other, kBox, nullptr, nullptr);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_table_box_1_Create_0),
                                  VHL_FN(vhl_Object_obj_table_box_1_Step_1),
                                  VHL_FN(vhl_Object_obj_table_box_1_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
