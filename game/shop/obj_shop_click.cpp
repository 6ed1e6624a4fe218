// obj_shop_click: an item's hot-spot over the picture the shop draws. A press clicks twice and opens
// the item's card (item_press.h); two one-shot alarms move some hot-spots, with their tags and arrows,
// for wide or tall screens and for the knife layout.
#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shop/item_press.h"

namespace {
// Carries a press on a shop item from sound to card. The mouse event accepts or refuses the press,
// plays the first click, arms the alarm for the second and calls Shop_ItemPress, which pulses the
// item's tag, shrinks its picture, then refreshes, replaces or creates the card and last copies
// the tag's price onto it. Shop_ItemPress and Shop_ItemPressRefused stand outside the unnamed
// namespace because the knife's hot-spot calls them too. State passes through variables of the
// shop, tag and card instances, not through return values.
int32_t v_is = -1, v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_image_yscale = -1, v_image_index = -1,
        v_shrinking = -1, v_image_xscale = -1, v_first_show = -1, v_sold = -1, v_price_color = -1, v_price = -1,
        v_price_scale = -1, v_pressed = -1, v_wid = -1, v_wid2 = -1, v_hei2 = -1, v_mouse_x = -1, v_mouse_y = -1,
        g_vol1 = -1;
const VhlVariableLink kVariables[] = {
    {"is", &v_is}, {"x", &v_x}, {"y", &v_y}, {"xstart", &v_xstart}, {"ystart", &v_ystart},
    {"image_yscale", &v_image_yscale}, {"image_index", &v_image_index}, {"shrinking", &v_shrinking},
    {"image_xscale", &v_image_xscale}, {"first_show", &v_first_show}, {"sold", &v_sold},
    {"price_color", &v_price_color}, {"price", &v_price}, {"price_scale", &v_price_scale}, {"pressed", &v_pressed},
    {"wid", &v_wid}, {"wid2", &v_wid2}, {"hei2", &v_hei2}, {"mouse_x", &v_mouse_x}, {"mouse_y", &v_mouse_y},
    {"vol1", &g_vol1}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;

// The shop's press scale of each item, by item number (20 is the knife's own hot-spot's).
struct PressScale {
    const char* name;
    double value;
    int32_t id = -1;
};
// Indexed by item number, which Shop_ItemPress uses directly, so the rows cannot be reordered; the
// Item enum of the shop's Draw code follows another order. The value is the scale the picture is
// set to at the press, 1 being full size.
PressScale kScales[22] = {
    {"scale_cola", 0.88},  {"scale_kibbeh", 0.82}, {"scale_fryer", 0.88},    {"scale_patata", 0.82},
    {"scale_heater", 0.88}, {"scale_fries", 0.82}, {"scale_debs", 0.82},     {"scale_bread", 0.82},
    {"scale_juice", 0.82}, {"scale_paket", 0.82},  {"scale_fill", 0.82},     {"scale_cup", 0.82},
    {"scale_dont", 0.82},  {"scale_man", 0.91},    {"scale_wasa3", 0.82},    {"scale_bg", 0.82},
    {"scale_basbousa", 0.48}, {"scale_thief", 0.79}, {"scale_head1", 0.82}, {"scale_head2", 0.82},
    {"scale_knife", 0.79}, {"scale_youtube", 0.82}};
std::vector<VhlVariableLink> ScaleLinks() {
    std::vector<VhlVariableLink> links;
    // The reference matters: with a copy, the link would point at the id of a local that is
    // already gone.
    for (PressScale& s : kScales) links.push_back({s.name, &s.id});
    return links;
}
const std::vector<VhlVariableLink> kScaleVariables = ScaleLinks();

// Entry 0 is for a card that replaces a sold one, entry 1 for a first card. Preset and the
// function table use the same strings, so a struct is built under the name its body is registered
// with.
constexpr const char* kPresetNames[2] = {"vhl_Script____struct___95@vhl_Object_obj_shop_click_Mouse_4",
                                         "vhl_Script____struct___96@vhl_Object_obj_shop_click_Mouse_4"};
}  // namespace

// Stores the item, passed by Preset as argument 0, as the struct's is. instance_create_depth
// copies the struct's members to the new card before its Create event, so the card knows its item
// from the start.
RValue* vhl_Script____struct___95_obj_shop_click_Mouse_4(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                         RValue** args) {
    VHL_TRACE(kPresetNames[0]);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

RValue* vhl_Script____struct___96_obj_shop_click_Mouse_4(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                         RValue** args) {
    VHL_TRACE(kPresetNames[1]);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

// Callers test this before any sound or alarm, so a press made while obj_fade_out exists or
// obj_shop_back is marked pressed changes nothing.
bool Shop_ItemPressRefused(QBObjectBase* self, QBObjectBase* other) {
    return game::CallBool(b_instance_exists, self, other, {asset::obj_fade_out}) ||
           game::Eq(game::ObjReal(asset::obj_shop_back, v_pressed), 1);
}

// The order of steps counts: a card with first_show at 1 ends the press before anything changes,
// the tag and picture react next, and the price is copied last because it needs a card to land on.
// The mouse position is read from self, so self must be the pressed hot-spot.
void Shop_ItemPress(QBObjectBase* self, QBObjectBase* other, const ItemPress& press) {
    const double item = press.item;
    bool opening = false;
    game::With(self, other, asset::obj_shop_box, [&](QBObjectBase* card) {
        opening = opening || game::Eq(R(card, v_first_show), 1);
    });
    if (opening) return;

    game::With(self, other, asset::obj_shop_tag, [&](QBObjectBase* tag) {
        if (!game::Eq(R(tag, v_is), item)) return;
        Set(tag, v_shrinking, 1);
        Set(tag, v_image_xscale, 1.4);
        Set(tag, v_image_yscale, 1.4);
        game::SetAlarm(tag, 1, 1);
        if (game::Eq(R(tag, v_image_index), 1)) game::SetAlarm(tag, 2, -1);
    });

    for (int n = 0; n < 22; ++n) {
        if (!game::Eq(item, n)) continue;
        // Items 6, 8, 18 and 19 give way when the mouse is also over the knife's hot-spot: the
        // function returns before their picture shrinks or a card opens.
        if (!press.knife && (n == 6 || n == 8 || n == 18 || n == 19) &&
            game::CallBool(b_position_meeting, self, other,
                           {R(self, v_mouse_x), R(self, v_mouse_y), asset::obj_shop_click_knife}))
            return;
        // The knife's picture shrinks only for its own hot-spot.
        if (n != 20 || press.knife) game::ObjSet(asset::obj_shop, kScales[n].id, *game::Num(kScales[n].value).get());
    }

    QBObjectBase* spot = self;
    auto create = [&](bool replacing) {
        LocalValue preset = press.preset(spot, item, replacing);
        game::Call(b_instance_create_depth, spot, other, {870, 308, -60, asset::obj_shop_box, preset});
    };
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_shop_box})) {
        game::With(self, other, asset::obj_shop_box, [&](QBObjectBase* card) {
            if (game::Eq(R(card, v_sold), 0)) {
                Set(card, v_price_color, 16777215);
                // The item must change before user event 0 runs below, since the refresh reads it
                // to choose text, voice and buy button.
                Set(card, v_is, item);
                game::SetAlarm(card, 0, -1);
                game::SetAlarm(card, 1, 1);
                game::Call(b_event_user, card, spot, {0});
            }
            // A sold card is not reused: it and obj_shop_mute are destroyed, and a new card is
            // created from the replacing preset.
            if (game::Eq(R(card, v_sold), 1)) {
                game::Call(b_instance_destroy, card, spot);
                game::With(card, spot, asset::obj_shop_mute, [&](QBObjectBase* m) { game::Call(b_instance_destroy, m, card); });
                create(true);
            }
        });
    } else {
        create(false);
    }

    // On a kept card user event 0 has already run, so a price held by the tag replaces the one the
    // refresh wrote for item 16.
    game::With(self, other, asset::obj_shop_tag, [&](QBObjectBase* tag) {
        if (!game::Eq(R(tag, v_is), item)) return;
        LocalValue price = vhl::Read(tag, v_price);
        // A tag that found no price for its level (an edited save) has none to give.
        if (RValue_Kind(price.get()) == KIND_UNSET) return;
        // The second test overrides the first: 999 keeps scale 1, 1000 takes wideScale and 12500
        // ends with widerScale.
        double scale = 1;
        if (game::Gt(*price.get(), *game::Num(999).get())) scale = press.wideScale;
        if (game::Gt(*price.get(), *game::Num(9999).get())) scale = press.widerScale;
        game::ObjSetQuiet(asset::obj_shop_box, v_price, *price.get());
        game::ObjSetQuiet(asset::obj_shop_box, v_price_scale, *game::Num(scale).get());
    });
}

namespace {
LocalValue Preset(QBObjectBase* self, double item, bool replacing) {
    return replacing ? game::NewStruct(kPresetNames[0], vhl_Script____struct___95_obj_shop_click_Mouse_4, self, {item})
                     : game::NewStruct(kPresetNames[1], vhl_Script____struct___96_obj_shop_click_Mouse_4, self, {item});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_click_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_shop_click_Mouse_4");
    if (Shop_ItemPressRefused(self, other)) return;
    game::Call(b_audio_play_sound, self, other, {asset::snd_click_release, 1, false, game::GReal(g_vol1)});
    // Alarm_2 plays the second click two steps later. It is set before Shop_ItemPress, so it
    // sounds even if that returns early.
    game::SetAlarm(self, 2, 2);
    Shop_ItemPress(self, other, {R(self, v_is), Preset, false, 0.89, 0.75});
}

GAME_EVENT(vhl_Object_obj_shop_click_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_shop_click_Alarm_2");
    game::Call(b_audio_play_sound, self, other, {asset::snd_click_press, 1, false, game::GReal(g_vol1)});
}

// Screen fit: the potato cutter moves with a wide screen, the expansion and the wall decoration (and
// their tags and arrows) with the right edge, the decoration also up on a tall screen.
GAME_EVENT(vhl_Object_obj_shop_click_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_click_Alarm_0");
    const double is = R(self, v_is);
    const double wid = game::ObjReal(asset::obj_shop, v_wid), wid2 = game::ObjReal(asset::obj_shop, v_wid2),
                 hei2 = game::ObjReal(asset::obj_shop, v_hei2);
    if (game::Eq(is, 3)) {
        // With wid at 60 the hot-spot moves 30; at 20 or less it stays.
        if (game::Gt(wid, 20)) Set(self, v_x, R(self, v_x) + wid / 2);
        return;
    }
    const bool bg = game::Eq(is, 15);
    if (!bg && !game::Eq(is, 14)) return;
    // These moves add to the current position, so the alarm must run once per placement; a second
    // run would shift everything again. With wid2 at 50 and hei2 at 20, the hot-spot of item 15
    // goes 50 right and 25 up and its image_yscale grows by 0.6, while its tag and arrow rise by
    // 20.
    Set(self, v_x, R(self, v_x) + wid2);
    if (bg) {
        Set(self, v_y, R(self, v_y) - hei2 * 1.25);
        Set(self, v_image_yscale, R(self, v_image_yscale) + hei2 * 0.03);
    }
    const double lift = bg ? hei2 : 0;
    game::With(self, other, asset::obj_shop_tag, [&](QBObjectBase* tag) {
        if (!game::Eq(R(tag, v_is), is)) return;
        Set(tag, v_x, R(tag, v_x) + wid2);
        // Taken after the move, so the tag's start position agrees with its new place.
        Set(tag, v_xstart, R(tag, v_x));
        if (bg) {
            Set(tag, v_y, R(tag, v_y) - lift);
            Set(tag, v_ystart, R(tag, v_y));
        }
    });
    game::With(self, other, asset::obj_shop_arrow, [&](QBObjectBase* arrow) {
        if (!game::Eq(R(arrow, v_is), is)) return;
        Set(arrow, v_x, R(arrow, v_x) + wid2);
        if (bg) Set(arrow, v_y, R(arrow, v_y) - lift);
    });
}

// The knife layout: the dessert, the anti-thief and the beggar stand 40 right, the thief 15.
GAME_EVENT(vhl_Object_obj_shop_click_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_click_Alarm_1");
    (void)other;
    const double is = R(self, v_is);
    // Set from xstart and not added to x, so running this alarm again gives the same place.
    if (game::Eq(is, 16) || game::Eq(is, 17) || game::Eq(is, 19)) Set(self, v_x, R(self, v_xstart) + 40);
    if (game::Eq(is, 18)) Set(self, v_x, R(self, v_xstart) + 15);
}

namespace {
// The registrar takes one pointer and one count, so the two lists are joined; kScaleVariables is
// defined earlier in the file and is therefore already filled.
std::vector<VhlVariableLink> AllVariables() {
    std::vector<VhlVariableLink> links(std::begin(kVariables), std::end(kVariables));
    links.insert(links.end(), kScaleVariables.begin(), kScaleVariables.end());
    return links;
}
const std::vector<VhlVariableLink> kAllVariables = AllVariables();
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_shop_click_Mouse_4), VHL_FN(vhl_Object_obj_shop_click_Alarm_0),
    VHL_FN(vhl_Object_obj_shop_click_Alarm_1), VHL_FN(vhl_Object_obj_shop_click_Alarm_2),
    VhlFunction{kPresetNames[0], reinterpret_cast<void*>(&vhl_Script____struct___95_obj_shop_click_Mouse_4)},
    VhlFunction{kPresetNames[1], reinterpret_cast<void*>(&vhl_Script____struct___96_obj_shop_click_Mouse_4)}};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), kAllVariables.data(), int(kAllVariables.size()),
                                    nullptr, 0});
}  // namespace
