// obj_shop_arrow: the arrow that marks one shop item. Its item number `is` comes from the room's
// creation code after Create, so the sprite is chosen one step later; the cups' and the anti-thief's
// arrows stay hidden while those items cannot be bought yet (buying the cola machine shows the cups').
// The knife layout moves the arrows of the items it shifts; places are taken from xstart/ystart so a
// repeated alarm leaves them where they are.
#include <string>

#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "runner/core/rvalue_string.h"

namespace {
int32_t v_is = -1, v_sprite_index = -1, v_image_speed = -1, v_image_xscale = -1, v_image_angle = -1, v_visible = -1,
        v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_x_knife = -1, g_up_cola = -1, g_up_thief = -1, g_day = -1;
const VhlVariableLink kVariables[] = {
    {"is", &v_is},           {"sprite_index", &v_sprite_index}, {"image_speed", &v_image_speed},
    {"image_xscale", &v_image_xscale}, {"image_angle", &v_image_angle}, {"visible", &v_visible},
    {"x", &v_x},             {"y", &v_y},                       {"xstart", &v_xstart},
    {"ystart", &v_ystart},   {"x_knife", &v_x_knife},           {"up_cola", &g_up_cola},
    {"up_thief", &g_up_thief}, {"day", &g_day}};
using namespace game::builtins;

bool Is(QBObjectBase* self, double item) { return game::Eq(game::Real(self, v_is), item); }
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_arrow_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_arrow_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_shop_arrow_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_arrow_Alarm_0");
    LocalValue number = game::Call(b_string, self, other, {game::Value(self, v_is)});
    std::string name = "spr_shop_arrow_";
    if (RValue_Kind(number.get()) == KIND_STRING) name += RValueString_Text(number->str);
    vhl::Set(self, v_sprite_index, *game::Call(b_asset_get_index, self, other, {name.c_str()}).get());
    if (Is(self, 11) && game::Eq(game::GReal(g_up_cola), -1)) return;
    if (Is(self, 17) && game::Eq(game::GReal(g_up_thief), -1)) return;
    vhl::SetReal(self, v_visible, 1);
    if (Is(self, 1) && game::Ge(game::GReal(g_day), 5)) {
        vhl::SetReal(self, v_sprite_index, asset::spr_shop_arrow_1_alt);
        vhl::SetReal(self, v_image_xscale, -1);
        vhl::SetReal(self, v_x, 1000);
        vhl::SetReal(self, v_y, 513);
        vhl::SetReal(self, v_image_angle, 70);
    }
}

GAME_EVENT(vhl_Object_obj_shop_arrow_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_arrow_Alarm_1");
    (void)other;
    if (Is(self, 16))
        vhl::SetReal(self, v_x, game::Real(self, v_xstart) + game::ObjReal(asset::obj_shop, v_x_knife));
    else if (Is(self, 17))
        vhl::SetReal(self, v_x, game::Real(self, v_xstart) + game::ObjReal(asset::obj_shop, v_x_knife) / 2);
    else if (Is(self, 20)) {
        vhl::SetReal(self, v_sprite_index, asset::spr_shop_arrow_20_alt);
        vhl::SetReal(self, v_image_angle, 45);
        vhl::SetReal(self, v_x, game::Real(self, v_xstart) + 16);
        vhl::SetReal(self, v_y, game::Real(self, v_ystart) - 5);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_arrow_Create_0), VHL_FN(vhl_Object_obj_shop_arrow_Alarm_0),
                                  VHL_FN(vhl_Object_obj_shop_arrow_Alarm_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
