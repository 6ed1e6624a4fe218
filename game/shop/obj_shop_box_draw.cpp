// obj_shop_box Draw and the buy button's press: the card, its buy button and price while it offers
// one, and the description lines, all fading with the card; a press shrinks the button and the price
// until the release or the pointer leaving the card springs them back (alarm 2).
#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/rvalue_string.h"

namespace {
// Private to this file: the card's other files keep their own ids for the same names, so each must
// link every variable it uses.
int32_t v_x = -1, v_y = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_alpha = -1,
        v_button_y = -1, v_scale_button = -1, v_clicked = -1, v_font = -1, v_line1 = -1, v_line2 = -1, v_line3 = -1,
        v_y1 = -1, v_y2 = -1, v_y3 = -1, v_scale1 = -1, v_scale2 = -1, v_scale3 = -1, v_scale_y = -1, v_is = -1,
        v_price = -1, v_price_scale = -1, v_price_color = -1, v_font_price = -1, v_pressed = -1, g_lang = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x}, {"y", &v_y}, {"image_index", &v_image_index}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"image_alpha", &v_image_alpha}, {"button_y", &v_button_y},
    {"scale_button", &v_scale_button}, {"clicked", &v_clicked}, {"font", &v_font}, {"line1", &v_line1},
    {"line2", &v_line2}, {"line3", &v_line3}, {"y1", &v_y1}, {"y2", &v_y2}, {"y3", &v_y3}, {"scale1", &v_scale1},
    {"scale2", &v_scale2}, {"scale3", &v_scale3}, {"scale_y", &v_scale_y}, {"is", &v_is}, {"price", &v_price},
    {"price_scale", &v_price_scale}, {"price_color", &v_price_color}, {"font_price", &v_font_price},
    {"pressed", &v_pressed}, {"lang", &g_lang}};
using namespace game::builtins;

constexpr double kWhite = 16777215;

using game::self_values::R;
// An item whose tag found no price for its level (an edited save) has none to show or ask.
bool Priced(QBObjectBase* self) {
    // Reads the raw value, since an unset price must be told apart from a number. Without a price
    // Mouse 4 never sets clicked, so the release in Mouse 7 stops before it reads one.
    LocalValue price = vhl::Read(self, v_price);
    return RValue_Kind(price.get()) != KIND_UNSET;
}

void Text(QBObjectBase* self, QBObjectBase* other, double x, double y, const LocalValue& text, double xs, double ys,
          double colour) {
    // The two -1 values keep the default line spacing and turn wrapping off; four equal corner
    // colours give a flat tint.
    game::Call(b_draw_text_ext_transformed_color, self, other,
               {x, y, text, -1, -1, xs, ys, 0, colour, colour, colour, colour, R(self, v_image_alpha)});
}
// The last three parameters are variable ids, not values. y holds an offset from the card's y, so
// lines move with the card while the close-out draws them together.
void Line(QBObjectBase* self, QBObjectBase* other, int32_t line, int32_t y, int32_t scale) {
    Text(self, other, R(self, v_x), R(self, v_y) + R(self, y), vhl::Read(self, line), R(self, scale),
         R(self, v_scale_y), kWhite);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_box_Draw_0) {
    VHL_TRACE("vhl_Object_obj_shop_box_Draw_0");
    game::Call(b_draw_self, self, other);
    // Alarm 2 sets the image to 1 after a sale, which takes away the button and the price for the
    // close-out.
    const bool offers = game::Eq(R(self, v_image_index), 0);
    // 0 at rest and negative while pressed: at -0.3 a fully open card draws its button at scale
    // 0.7.
    const double press = R(self, v_scale_button);
    if (offers)
        game::Call(b_draw_sprite_ext, self, other,
                   {asset::spr_shop_buy_button, 0, 884, R(self, v_button_y), R(self, v_image_xscale) + press,
                    R(self, v_image_yscale) + press, 0, kWhite, R(self, v_image_alpha)});
    game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
    Line(self, other, v_line1, v_y1, v_scale1);
    Line(self, other, v_line2, v_y2, v_scale2);
    // Create gives only line1 and line2 an empty default, so the third line is read for item 21
    // alone.
    if (game::Eq(R(self, v_is), 21)) Line(self, other, v_line3, v_y3, v_scale3);
    if (!offers || !Priced(self)) return;
    // With language 0 the price keeps the description's font set above.
    if (!game::Eq(game::GReal(g_lang), 0)) game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font_price)});
    // A whole number converts without decimals, so a price of 250 is drawn as "$250".
    LocalValue price = game::Call(b_string, self, other, {vhl::Read(self, v_price)});
    const std::string text = "$" + std::string(RValueString_Text(price->str));
    Text(self, other, R(self, v_x) + 14, R(self, v_y) + 112, game::Text(text.c_str()), R(self, v_price_scale) + press,
         1 + press, R(self, v_price_color));
}

GAME_EVENT(vhl_Object_obj_shop_box_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_shop_box_Mouse_4");
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_fade_in})) return;
    // The scale test is needed besides clicked: alarm 2 clears clicked on its first step, while
    // the button is still at -0.2, and a new press has to wait until it is back at 0.
    if (!game::Eq(R(self, v_clicked), 0) || !game::Eq(R(self, v_image_index), 0) ||
        !game::Eq(R(self, v_scale_button), 0) || game::Eq(game::ObjReal(asset::obj_shop_back, v_pressed), 1) ||
        !Priced(self))
        return;
    game::Run(vhl_Script_c1, self, other);
    // Alarm 2 adds 0.1 a step, so the spring-back lasts three steps.
    vhl::SetReal(self, v_scale_button, -0.3);
    vhl::SetReal(self, v_clicked, 1);
}

GAME_EVENT(vhl_Object_obj_shop_box_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_shop_box_Mouse_11");
    // Leaving the card cancels the purchase: alarm 2 clears clicked on the next step, and a later
    // release finds 0 and buys nothing.
    if (!game::Eq(R(self, v_clicked), 1)) return;
    game::SetAlarm(self, 2, 1);
    game::Run(vhl_Script_c3, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_box_Draw_0), VHL_FN(vhl_Object_obj_shop_box_Mouse_4),
                                  VHL_FN(vhl_Object_obj_shop_box_Mouse_11)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
