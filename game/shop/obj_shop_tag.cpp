// obj_shop_tag: an item's price tag. Its refresh (alarm 0, armed after every purchase) copies the
// price of the item's next level from the shop, turns green and wobbles while the coins cover it, and
// retires the tag with the item's arrows at the top level; a press on the item swells it (alarm 1).
// The price is written upright on the resting place, so it neither wobbles nor swells.
#include <vector>

#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"

namespace {
// Shows the price of one item's next level and signals whether the coins cover it. Create keeps
// the resting pose and arms the refresh, which finds the item's row in kRows, reads its level and
// price and sets the frame. Frame 1 is the affordable state that the other events test: alarm 2
// throws the tag off its rest at random, and the step event eases it back. A nonzero shrinking
// holds that easing off until alarm 1 has finished the swell. At the top level, user event 0
// removes the tag and its arrows.
int32_t v_is = -1, v_price = -1, v_font = -1, v_angle = -1, v_xx = -1, v_yy = -1, v_shrinking = -1, v_x = -1,
        v_y = -1, v_xstart = -1, v_ystart = -1, v_image_index = -1, v_image_speed = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_image_angle = -1, v_sprite_index = -1, g_coins = -1, g_up_cola = -1, g_up_thief = -1;

// An item's row: its level global, the shop's price variable of each level below the top, the top.
struct Row {
    int item;
    const char* level;
    std::vector<std::pair<double, const char*>> prices;
    double top;
    int32_t levelId = -1;
    // Sized from prices, so it has to stay declared after it: members initialise in declaration
    // order.
    std::vector<int32_t> priceIds = std::vector<int32_t>(prices.size(), -1);
};
// The vector must not grow or be replaced once Variables has run, because the links point at the
// ids inside its elements.
std::vector<Row> kRows = {
    {0, "up_cola", {{-1, "price_cola_1"}, {0, "price_cola_2"}, {1, "price_cola_3"}}, 2},
    {1, "up_kibbeh", {{-1, "price_kibbeh"}}, 0},
    {2, "up_fryer", {{0, "price_fryer_1"}, {1, "price_fryer_2"}}, 2},
    {3, "up_patata", {{0, "price_patata_1"}, {1, "price_patata_2"}}, 2},
    {4, "up_heater", {{-1, "price_heater_1"}, {0, "price_heater_2"}, {1, "price_heater_3"}}, 2},
    {5, "up_fries", {{-1, "price_fries_1"}, {0, "price_fries_2"}, {1, "price_fries_3"}}, 2},
    {6, "up_debs", {{-1, "price_debs_1"}, {0, "price_debs_2"}}, 1},
    {7, "up_bread", {{0, "price_bread"}}, 1},
    {8, "up_juice", {{-1, "price_juice"}}, 0},
    {9, "up_paket", {{0, "price_paket_1"}, {1, "price_paket_2"}}, 2},
    {10, "up_fill", {{0, "price_fill_1"}, {1, "price_fill_2"}}, 2},
    {11, "up_cup", {{0, "price_cup_1"}, {1, "price_cup_2"}}, 2},
    {12, "up_dont", {{0, "price_dont_1"}, {1, "price_dont_2"}}, 2},
    {13, "up_man", {{0, "price_man"}}, 1},
    {14, "up_wasa3", {{0, "price_wasa3_1"}, {1, "price_wasa3_2"}}, 2},
    {15, "up_bg", {{0, "price_bg_1"}, {1, "price_bg_2"}}, 2},
    {16, "up_basbousa", {{-1, "price_basbousa"}}, 0},
    {17, "up_thief", {{-1, "price_thief_1"}, {0, "price_thief_1"}, {1, "price_thief_2"}}, 2},
    {20, "up_knife", {{0, "price_knife_1"}, {1, "price_knife_2"}}, 2},
};

std::vector<VhlVariableLink> Variables() {
    std::vector<VhlVariableLink> links = {
        {"is", &v_is}, {"price", &v_price}, {"font", &v_font}, {"angle", &v_angle}, {"xx", &v_xx}, {"yy", &v_yy},
        {"shrinking", &v_shrinking}, {"x", &v_x}, {"y", &v_y}, {"xstart", &v_xstart}, {"ystart", &v_ystart},
        {"image_index", &v_image_index}, {"image_speed", &v_image_speed}, {"image_xscale", &v_image_xscale},
        {"image_yscale", &v_image_yscale}, {"image_angle", &v_image_angle}, {"sprite_index", &v_sprite_index},
        {"coins", &g_coins}, {"up_cola", &g_up_cola}, {"up_thief", &g_up_thief}};
    for (Row& r : kRows) {
        links.push_back({r.level, &r.levelId});
        // One name may be linked to several ids: price_thief_1 fills two slots of its row, and
        // up_cola and up_thief have a second id each, used when drawing.
        for (size_t k = 0; k < r.prices.size(); ++k) links.push_back({r.prices[k].second, &r.priceIds[k]});
    }
    return links;
}
const std::vector<VhlVariableLink> kVariables = Variables();

using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
double DigitFont(QBObjectBase* self, double separation) {
    return game::SpriteFont(self, asset::spr_price_digits, 48, true, separation);
}
// Tests the kind of the value, not its amount, so a price of 0 still counts as set.
bool PriceUnset(QBObjectBase* self) {
    LocalValue price = vhl::Read(self, v_price);
    return RValue_Kind(price.get()) == KIND_UNSET;
}
// Eases a value one notch towards its rest from either side, each test on the value the other left.
void Ease(QBObjectBase* self, int32_t id, double rest, double notch) {
    // An offset of 7 with a notch of 1 shrinks by one a step and lands exactly on the rest. A
    // value closer than a notch crosses over and comes back in the same call: 1.01 with a notch of
    // 0.02 goes to 0.99 and then to 1.01, so it stays within a notch of the rest.
    if (game::Gt(R(self, id), rest)) Set(self, id, R(self, id) - notch);
    if (game::Lt(R(self, id), rest)) Set(self, id, R(self, id) + notch);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_tag_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_tag_Create_0");
    (void)other;
    Set(self, v_image_speed, 0);
    Set(self, v_font, DigitFont(self, -5));
    // The delay lets the room's creation code, which runs after this event, set `is` first; the
    // refresh needs it to find the row.
    game::SetAlarm(self, 0, 1);
    // The wobble overwrites image_angle, so the resting tilt is kept apart for the price text and
    // for returning to rest.
    Set(self, v_angle, R(self, v_image_angle));
    Set(self, v_xx, R(self, v_x));
    Set(self, v_yy, R(self, v_y));
    Set(self, v_shrinking, 0);
}

GAME_EVENT(vhl_Object_obj_shop_tag_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_tag_Alarm_0");
    const double is = R(self, v_is);
    for (const Row& r : kRows) {
        if (!game::Eq(is, r.item)) continue;
        const double level = game::GReal(r.levelId);
        // Each entry is the price of leaving that level: up_cola at 0 reads price_cola_2. A level
        // that matches no entry leaves the earlier price in place.
        for (size_t k = 0; k < r.prices.size(); ++k)
            if (game::Eq(level, r.prices[k].first)) vhl::Set(self, v_price, *game::ObjRead(asset::obj_shop, r.priceIds[k]).get());
        // Nothing may follow the user event, since it destroys this tag.
        if (game::Eq(level, r.top)) {
            game::Call(b_event_user, self, other, {0});
            return;
        }
    }
    // A level without a price (an edited save) before any price was found: nothing to show or compare.
    if (PriceUnset(self)) return;
    const double price = R(self, v_price), coins = game::GReal(g_coins);
    // Exactly enough coins count as affordable. Each refresh that gets here also restarts the
    // wobble, due one step later.
    if (game::Le(price, coins)) {
        Set(self, v_image_index, 1);
        game::SetAlarm(self, 2, 1);
    }
    if (game::Gt(price, coins) && game::Eq(R(self, v_image_index), 1)) {
        // -1 disarms the wobble; a jump still pending would otherwise move the tag after it has
        // been put back at rest.
        game::SetAlarm(self, 2, -1);
        Set(self, v_image_index, 0);
        Set(self, v_x, R(self, v_xstart));
        Set(self, v_y, R(self, v_ystart));
        Set(self, v_image_xscale, 1);
        Set(self, v_image_yscale, 1);
        Set(self, v_image_angle, R(self, v_angle));
    }
    // Prices up to 99 get a separation of -2, and from 100 on the digits move closer together at
    // -5.
    Set(self, v_font, DigitFont(self, game::Lt(price, 100) ? -2 : -5));
    if (game::Ge(price, 1000)) Set(self, v_sprite_index, asset::spr_shop_tag_wide);
    if (game::Eq(R(self, v_sprite_index), asset::spr_shop_tag)) {
        const double angle = R(self, v_angle);
        // The ordinary tag's text sits 10 pixels from the rest along the tilt: to the right at
        // angle 0, above at 90, as y grows downwards. Other tag sprites have it on the resting
        // point itself.
        Set(self, v_xx, R(self, v_xstart) + game::CallReal(b_lengthdir_x, self, other, {10, angle}));
        Set(self, v_yy, R(self, v_ystart) + game::CallReal(b_lengthdir_y, self, other, {10, angle}));
    } else {
        Set(self, v_xx, R(self, v_xstart));
        Set(self, v_yy, R(self, v_ystart));
    }
}

GAME_EVENT(vhl_Object_obj_shop_tag_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_tag_Alarm_1");
    (void)other;
    Set(self, v_image_xscale, R(self, v_image_xscale) - 0.02);
    // Copies the width just reduced, so both scales stay equal even if a wobble had left them
    // different.
    Set(self, v_image_yscale, R(self, v_image_xscale));
    if (game::Gt(R(self, v_image_xscale), 1)) {
        game::SetAlarm(self, 1, 1);
        return;
    }
    // Lets the step event ease the tag again; an affordable tag also gets its wobble back,
    // starting one step later.
    Set(self, v_shrinking, 0);
    if (game::Eq(R(self, v_image_index), 1)) game::SetAlarm(self, 2, 1);
}

GAME_EVENT(vhl_Object_obj_shop_tag_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_shop_tag_Alarm_2");
    auto whole = [&](double a, double b) { return game::CallReal(b_irandom_range, self, other, {a, b}); };
    // Both jumps start from the resting place, not the current one, so they can't add up. If the
    // tag is thrown 7 pixels off and the next jump comes after about 4 steps, it is still some 3
    // pixels out, yet the new place is again within 10 of the rest.
    Set(self, v_x, R(self, v_xstart) + whole(-10, 10));
    Set(self, v_y, R(self, v_ystart) + whole(-10, 10));
    Set(self, v_image_xscale, game::CallReal(b_random_range, self, other, {0.8, 1.2}));
    Set(self, v_image_yscale, game::CallReal(b_random_range, self, other, {0.8, 1.2}));
    game::SetAlarm(self, 2, whole(4, 10));
    Set(self, v_image_angle, R(self, v_angle) + whole(-20, 20));
}

GAME_EVENT(vhl_Object_obj_shop_tag_Step_0) {
    VHL_TRACE("vhl_Object_obj_shop_tag_Step_0");
    (void)other;
    // Easing during a swell would pull the scale down together with alarm 1 and end the swell too
    // early.
    if (!game::Eq(R(self, v_image_index), 1) || !game::Eq(R(self, v_shrinking), 0)) return;
    Ease(self, v_x, R(self, v_xstart), 1);
    Ease(self, v_y, R(self, v_ystart), 1);
    Ease(self, v_image_xscale, 1, 0.02);
    Ease(self, v_image_yscale, 1, 0.02);
    const double angle = R(self, v_angle);
    // The tests run in the opposite order to Ease's. An even offset closes fully, while an odd one
    // settles one degree below the tilt: from -1 it goes to +1 and back to -1 in the same step.
    if (game::Lt(R(self, v_image_angle), angle)) Set(self, v_image_angle, R(self, v_image_angle) + 2);
    if (game::Gt(R(self, v_image_angle), angle)) Set(self, v_image_angle, R(self, v_image_angle) - 2);
}

GAME_EVENT(vhl_Object_obj_shop_tag_Other_10) {
    VHL_TRACE("vhl_Object_obj_shop_tag_Other_10");
    const double is = R(self, v_is);
    QBObjectBase* tag = self;
    // Inside the loop the current instance is an arrow, so the tag's item number is read
    // beforehand and the tag is passed as the other instance.
    game::With(self, other, asset::obj_shop_arrow, [&](QBObjectBase* arrow) {
        if (game::Eq(R(arrow, v_is), is)) game::Call(b_instance_destroy, arrow, tag);
    });
    game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_shop_tag_Draw_0) {
    VHL_TRACE("vhl_Object_obj_shop_tag_Draw_0");
    const double is = R(self, v_is);
    // The cup's tag stays hidden until cola is above -1, and the thief's while up_thief is -1,
    // though the refresh still finds a price for them. Only the drawing is skipped; the alarms
    // keep running.
    if (game::Eq(is, 11) && game::Eq(game::GReal(g_up_cola), -1)) return;
    if (game::Eq(is, 17) && game::Eq(game::GReal(g_up_thief), -1)) return;
    if (PriceUnset(self)) return;
    game::Call(b_draw_self, self, other);
    // The font has to be selected before the text call, which uses whichever font is current.
    game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
    constexpr double white = 16777215;
    game::Call(b_draw_text_transformed_color, self, other,
               {R(self, v_xx), R(self, v_yy), vhl::Read(self, v_price), 1, 1, R(self, v_angle), white, white, white,
                white, 1});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_tag_Create_0), VHL_FN(vhl_Object_obj_shop_tag_Alarm_0),
                                  VHL_FN(vhl_Object_obj_shop_tag_Alarm_1),  VHL_FN(vhl_Object_obj_shop_tag_Alarm_2),
                                  VHL_FN(vhl_Object_obj_shop_tag_Step_0),   VHL_FN(vhl_Object_obj_shop_tag_Other_10),
                                  VHL_FN(vhl_Object_obj_shop_tag_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), kVariables.data(), int(kVariables.size()), nullptr, 0});
}  // namespace
