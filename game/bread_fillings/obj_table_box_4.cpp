// obj_table_box_4: the fries box's press area. Fries reserved for the bags being filled are not served
// into bread; an empty box points at the fryer or the potato station; at the top fryer level a low box
// pours a finished batch.
#include "game/bread_fillings/filling_box.h"
#include "game/fries_station/fryer_empty.h"

namespace {
int32_t v_cap4 = -1, v_cap4minus = -1, v_full = -1, v_x = -1, v_y = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_up_patata = -1, v_up_fryer = -1;
const VhlVariableLink kVariables[] = {
    {"cap4", &v_cap4}, {"cap4minus", &v_cap4minus}, {"full", &v_full}, {"x", &v_x}, {"y", &v_y},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"up_patata", &v_up_patata},
    {"up_fryer", &v_up_fryer}};

constexpr const char* kPressed = "vhl_Script____struct___122@vhl_Object_obj_table_box_4_Other_10";
const boxes::Box kBox{4, vhl_Script_scr_cap4, asset::obj_throw_fries, 820, 592, 692, asset::spr_box_fries};
constexpr double kHintDepth = -10, kPourLevel = 50, kAutoFryer = 2, kAutoCutter = 2;

RValue* PressedMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kPressed);
    boxes::SetSprite(self, argc, args);
    return result;
}

double Table(int32_t id) { return game::ObjReal(asset::obj_table, id); }

// A fryer whose basket state is not set up yet (its Create has not run) is left out.
bool Working(QBObjectBase* fryer) { return boxes::IsNumber(game::Value(fryer, v_full)); }

// Nothing on its way to the box: with an empty basket the player cuts potatoes first (unless the
// cutter works by itself), otherwise he empties the fryer.
void EmptyBoxHint(QBObjectBase* self, QBObjectBase* other) {
    if (!game::Eq(Table(v_cap4), 0) || boxes::Exists(self, other, asset::obj_patata_cuts) ||
        boxes::Exists(self, other, asset::obj_fryer_patata))
        return;
    game::With(self, other, asset::obj_fryer, [&](QBObjectBase* fryer) {
        if (!Working(fryer)) return;
        if (game::Eq(game::Real(fryer, v_full), 0) && game::Lt(game::GReal(v_up_patata), kAutoCutter)) {
            const double cx = game::ObjReal(asset::obj_patata_click, v_x), cy = game::ObjReal(asset::obj_patata_click, v_y);
            const double sx = game::ObjReal(asset::obj_patata_click, v_image_xscale);
            const double sy = game::ObjReal(asset::obj_patata_click, v_image_yscale);
            boxes::Ring(fryer, other, cx + sx / 2 * 8, cy + sy / 2 * 8, kHintDepth);
        } else {
            boxes::Ring(fryer, other, game::Real(fryer, v_x), game::Real(fryer, v_y) - 40, kHintDepth);
        }
    });
}

// The same pour a press on the fryer makes; it also cancels the fryer's own pending one.
void Pour(QBObjectBase* self, QBObjectBase* other) {
    if (!game::Eq(game::GReal(v_up_fryer), kAutoFryer) || !game::Le(Table(v_cap4), kPourLevel)) return;
    game::With(self, other, asset::obj_fryer, [&](QBObjectBase* fryer) {
        if (!Working(fryer) || !fries::ReadyToEmpty(fryer)) return;
        fries::EmptyBasket(self, other);  // self is the fryer here
        game::SetAlarm(fryer, 5, -1);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_table_box_4_Create_0) {
    VHL_TRACE("vhl_Object_obj_table_box_4_Create_0");
    (void)other;
    boxes::Setup(self, 3, 2.8, 2.8);
}

GAME_EVENT(vhl_Object_obj_table_box_4_Step_1) {
    VHL_TRACE("vhl_Object_obj_table_box_4_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!boxes::Pressed(self, other, i)) continue;
        boxes::UserEvent(self, other);
        EmptyBoxHint(self, other);
        boxes::BreadHint(self, other, kBox);
        if (boxes::CanServe(self, other, kBox, Table(v_cap4) - Table(v_cap4minus))) {
            boxes::Serve(self, other, kBox, asset::snd_bag_filled_2);
            Pour(self, other);
            return;
        }
        boxes::Refuse(self, other, kBox);
    }
}

// Also raised by a batch landing in the box and by the bag station.
GAME_EVENT(vhl_Object_obj_table_box_4_Other_10) {
    VHL_TRACE("vhl_Object_obj_table_box_4_Other_10");
    boxes::ShowPressed(self, other, kBox, kPressed, PressedMembers);
}

namespace {
const VhlFunction kFunctions[] = {VhlFunction{kPressed, reinterpret_cast<void*>(&PressedMembers)},
                                  VHL_FN(vhl_Object_obj_table_box_4_Create_0),
                                  VHL_FN(vhl_Object_obj_table_box_4_Step_1),
                                  VHL_FN(vhl_Object_obj_table_box_4_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
