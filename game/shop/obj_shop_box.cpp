// obj_shop_box: the item card. Made by a hot-spot with its item `is` already set, it describes the
// item (its refresh, user event 0), makes its mute button and opens; its alarms animate it: the
// opening (0), the closing before it shows another item (1), the buy button's spring-back (2) and
// the close-out after a sale (3), which removes the card and every mute button.
#include <cmath>

#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_y = -1, v_depth = -1, v_button_y = -1, v_image_speed = -1, v_image_alpha = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_image_index = -1, v_first_show = -1, v_scale_button = -1, v_clicked = -1,
        v_price_color = -1, v_sold = -1, v_scale_y = -1, v_font_price = -1, v_x = -1, v_y1 = -1, v_y2 = -1,
        v_scale1 = -1, v_scale2 = -1, v_line1 = -1, v_line2 = -1, g_height = -1, g_lang = -1;
const VhlVariableLink kVariables[] = {
    {"y", &v_y}, {"depth", &v_depth}, {"button_y", &v_button_y}, {"image_speed", &v_image_speed},
    {"image_alpha", &v_image_alpha}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"image_index", &v_image_index}, {"first_show", &v_first_show}, {"scale_button", &v_scale_button},
    {"clicked", &v_clicked}, {"price_color", &v_price_color}, {"sold", &v_sold}, {"scale_y", &v_scale_y},
    {"font_price", &v_font_price}, {"x", &v_x}, {"y1", &v_y1}, {"y2", &v_y2}, {"scale1", &v_scale1},
    {"scale2", &v_scale2}, {"line1", &v_line1}, {"line2", &v_line2}, {"height", &g_height}, {"lang", &g_lang}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
void Add(QBObjectBase* self, int32_t id, double d) { Set(self, id, R(self, id) + d); }
// Adds to the alpha and to both scales.
void AddAlphaAndScale(QBObjectBase* self, double alpha, double scale) {
    Add(self, v_image_alpha, alpha);
    Add(self, v_image_xscale, scale);
    Add(self, v_image_yscale, scale);
}
// The mute button follows the card's switch only once its own slide-in is over.
void SlideMute(QBObjectBase* self, QBObjectBase* other, double dx) {
    game::With(self, other, asset::obj_shop_mute, [&](QBObjectBase* m) {
        if (game::Eq(game::Alarm(m, 0), -1)) Add(m, v_x, dx);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_box_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_box_Create_0");
    const double height = game::GReal(g_height);
    if (game::Gt(height, 780)) Add(self, v_y, -std::nearbyint((height - 780) * 0.1));
    Set(self, v_button_y, R(self, v_y) + 102);
    Set(self, v_image_speed, 0);
    Set(self, v_image_alpha, 0);
    game::SetAlarm(self, 0, 1);
    Set(self, v_first_show, 1);
    Set(self, v_scale_button, 0);
    Set(self, v_clicked, 0);
    Set(self, v_image_xscale, 0.75);
    Set(self, v_image_yscale, 0.75);
    // A key no description holds (an edited save) writes no line: the card then shows none.
    vhl::SetString(self, v_line1, "");
    vhl::SetString(self, v_line2, "");
    game::Call(b_event_user, self, other, {0});
    // The speaker sits in the card's top corner, above the first line's letters.
    game::Call(b_instance_create_depth, self, other,
               {1286, R(self, v_y) - 110, R(self, v_depth) - 1, asset::obj_shop_mute});
    Set(self, v_price_color, 16777215);
    Set(self, v_sold, 0);
    Set(self, v_scale_y, 1);
    game::Run(vhl_Script_scr_set_font, self, other);
    if (!game::Eq(game::GReal(g_lang), 0)) Set(self, v_font_price, asset::fnt_shop_price);
}

GAME_EVENT(vhl_Object_obj_shop_box_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_box_Alarm_0");
    if (game::Eq(R(self, v_first_show), 1)) {
        AddAlphaAndScale(self, 0.1, 0.025);
        if (game::Lt(R(self, v_image_alpha), 1)) game::SetAlarm(self, 0, 1);
        if (game::Eq(R(self, v_image_alpha), 1)) Set(self, v_first_show, 0);
        return;
    }
    AddAlphaAndScale(self, 0.2, 0.05);
    if (game::Lt(R(self, v_image_alpha), 1)) game::SetAlarm(self, 0, 1);
    SlideMute(self, other, 6);
}

GAME_EVENT(vhl_Object_obj_shop_box_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_box_Alarm_1");
    AddAlphaAndScale(self, -0.2, -0.05);
    if (game::Gt(R(self, v_image_alpha), 0))
        game::SetAlarm(self, 1, 1);
    else
        game::SetAlarm(self, 0, 1);
    SlideMute(self, other, -6);
}

GAME_EVENT(vhl_Object_obj_shop_box_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_shop_box_Alarm_2");
    (void)other;
    Add(self, v_scale_button, 0.1);
    if (game::Lt(R(self, v_scale_button), 0)) game::SetAlarm(self, 2, 1);
    Set(self, v_clicked, 0);
    const bool sold = game::Eq(R(self, v_sold), 1);
    if (sold) {
        Add(self, v_y1, 2);
        Add(self, v_y2, 2);
    }
    if (game::Eq(R(self, v_scale_button), 0) && sold) {
        game::SetAlarm(self, 3, 1);
        Set(self, v_image_index, 1);
    }
}

GAME_EVENT(vhl_Object_obj_shop_box_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_shop_box_Alarm_3");
    Add(self, v_scale1, -0.015);
    Add(self, v_scale2, -0.015);
    Add(self, v_scale_y, -0.015);
    Add(self, v_y1, 0.25);
    Add(self, v_y2, -0.25);
    Add(self, v_image_alpha, -0.05);
    Add(self, v_image_xscale, -0.01);
    Set(self, v_image_yscale, R(self, v_image_xscale));
    game::With(self, other, asset::obj_shop_mute, [&](QBObjectBase* m) {
        Add(m, v_image_alpha, -0.1);
        Add(m, v_x, 5);
    });
    if (game::Le(R(self, v_image_alpha), 0)) {
        game::Call(b_instance_destroy, self, other);
        game::With(self, other, asset::obj_shop_mute, [&](QBObjectBase* m) { game::Call(b_instance_destroy, m, self); });
        return;
    }
    game::SetAlarm(self, 3, 1);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_box_Create_0), VHL_FN(vhl_Object_obj_shop_box_Alarm_0),
                                  VHL_FN(vhl_Object_obj_shop_box_Alarm_1), VHL_FN(vhl_Object_obj_shop_box_Alarm_2),
                                  VHL_FN(vhl_Object_obj_shop_box_Alarm_3)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
