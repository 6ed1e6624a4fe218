// obj_shop user event 0: the item refresh. Turns the saved levels into the scene's frames and
// opacities (half transparent below an item's top level), applies the knife layout once the knife is
// upgraded, and keeps the days-left labels of the locked thief and beggar, greeting each once, saved,
// when it first appears unlocked. Every placement is absolute, so running it again after a purchase
// changes only what the levels changed.
#include <algorithm>

#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

// Recomputes the shop's display variables from the level globals in one pass: frames and grey
// flags first, then a table of opacities, the knife hot-spot's layout, a second table, and last
// the two time-locked items. The tables keep variable names next to the ids linked to them, and
// the event reads and writes through those ids. Only the greeting in TimeLocked depends on earlier
// runs, through its saved flag.
GAME_SCRIPT(vhl_Script_scr_head1_text);
GAME_SCRIPT(vhl_Script_scr_head2_text);

namespace {
int32_t v_x_knife = -1, v_index_cola = -1, v_index_fryer = -1, v_index_heater = -1, v_index_paket = -1,
        v_gray_kibbeh = -1, v_gray_knife = -1, v_sprite_index = -1, v_x = -1, v_y = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_image_angle = -1, g_up_knife = -1, g_up_cola = -1, g_up_fryer = -1,
        g_up_heater = -1, g_up_paket = -1, g_up_kibbeh = -1, g_up_thief = -1, g_up_sh7ad = -1,
        g_unlocked_head1 = -1, g_unlocked_head2 = -1, v_alpha_head1 = -1, v_alpha_head2 = -1;

// An opacity: half while the level global is below the top level.
struct Opacity {
    const char* alpha;
    const char* level;
    // The level from which the item is opaque: with a top of 0, level -1 gives half opacity and
    // level 0 full.
    double top;
    int32_t alphaId = -1, levelId = -1;
};
// Before the knife layout, in the refresh's order; the knife's comes last of them.
Opacity kFirst[] = {{"alpha_cola", "up_cola", 2},    {"alpha_fryer", "up_fryer", 2}, {"alpha_heater", "up_heater", 2},
                    {"alpha_paket", "up_paket", 2},  {"alpha_patata", "up_patata", 2}, {"alpha_kibbeh", "up_kibbeh", 0},
                    {"alpha_fries", "up_fries", 2},  {"alpha_debs", "up_debs", 1},   {"alpha_bread", "up_bread", 1},
                    {"alpha_juice", "up_juice", 0},  {"alpha_fill", "up_fill", 2},   {"alpha_cup", "up_cup", 2},
                    {"alpha_dont", "up_dont", 2},    {"alpha_man", "up_man", 1},     {"alpha_knife", "up_knife", 2}};
Opacity kLast[] = {{"alpha_wasa3", "up_wasa3", 2}, {"alpha_bg", "up_bg", 2}, {"alpha_basbousa", "up_basbousa", 0},
                   {"alpha_thief", "up_thief", 2}};

std::vector<VhlVariableLink> Variables() {
    std::vector<VhlVariableLink> links = {
        {"x_knife", &v_x_knife}, {"index_cola", &v_index_cola}, {"index_fryer", &v_index_fryer},
        {"index_heater", &v_index_heater}, {"index_paket", &v_index_paket}, {"gray_kibbeh", &v_gray_kibbeh},
        {"gray_knife", &v_gray_knife}, {"sprite_index", &v_sprite_index}, {"x", &v_x}, {"y", &v_y},
        {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_angle", &v_image_angle},
        {"up_knife", &g_up_knife}, {"up_cola", &g_up_cola}, {"up_fryer", &g_up_fryer}, {"up_heater", &g_up_heater},
        {"up_paket", &g_up_paket}, {"up_kibbeh", &g_up_kibbeh}, {"up_thief", &g_up_thief}, {"up_sh7ad", &g_up_sh7ad},
        {"shop_unlocked_head1", &g_unlocked_head1}, {"shop_unlocked_head2", &g_unlocked_head2},
        {"alpha_head1", &v_alpha_head1}, {"alpha_head2", &v_alpha_head2}};
    for (Opacity* o = kFirst; o != std::end(kLast); o = (o + 1 == std::end(kFirst)) ? kLast : o + 1) {
        // The links point at the ids inside the rows themselves, the same ones SetOpacities reads
        // later, so the rows must stay where they are.
        links.push_back({o->alpha, &o->alphaId});
        links.push_back({o->level, &o->levelId});
    }
    return links;
}
// Must be defined after the tables it points into and before the registrar that takes its data
// pointer, because statics in one file initialise in the order they are defined.
const std::vector<VhlVariableLink> kVariables = Variables();

using namespace game::builtins;

constexpr const char* kGreeting[2] = {"vhl_Script____struct___93@vhl_Object_obj_shop_Other_10",
                                      "vhl_Script____struct___94@vhl_Object_obj_shop_Other_10"};

void SetOpacities(QBObjectBase* self, Opacity* begin, Opacity* end) {
    for (Opacity* o = begin; o != end; ++o)
        vhl::SetReal(self, o->alphaId, game::Lt(game::GReal(o->levelId), o->top) ? 0.5 : 1);
}

// Sets all six properties each time, so nothing of the other layout lingers when the knife's level
// has changed since the last refresh.
void Place(QBObjectBase* self, QBObjectBase* other, double sprite, double x, double y, double xs, double ys, double angle) {
    game::With(self, other, asset::obj_shop_click_knife, [&](QBObjectBase* k) {
        vhl::SetReal(k, v_sprite_index, sprite);
        vhl::SetReal(k, v_x, x);
        vhl::SetReal(k, v_y, y);
        vhl::SetReal(k, v_image_xscale, xs);
        vhl::SetReal(k, v_image_yscale, ys);
        vhl::SetReal(k, v_image_angle, angle);
    });
}
}  // namespace

// Runs with the new struct as self and stores the item number in it. The engine gives the struct's
// members to the created effect before its Create event, so `is` is already set there.
RValue* vhl_Script____struct___93_obj_shop_Other_10(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kGreeting[0]);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

RValue* vhl_Script____struct___94_obj_shop_Other_10(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kGreeting[1]);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

namespace {
// A time-locked item: its label while locked, else opaque and greeted once, the greeting saved first.
void TimeLocked(QBObjectBase* self, QBObjectBase* other, int k) {
    // Level, flag, opacity, label and preset must all follow the same k, or one item would be
    // greeted on the other's flag.
    const int32_t level = k == 0 ? g_up_thief : g_up_sh7ad, flag = k == 0 ? g_unlocked_head1 : g_unlocked_head2;
    const int32_t alpha = k == 0 ? v_alpha_head1 : v_alpha_head2;
    // Locked means exactly -1. Returning here leaves the flag alone, so the greeting is still due
    // at the first refresh after unlocking.
    if (game::Eq(game::GReal(level), -1)) {
        vhl::SetReal(self, alpha, 0.5);
        game::Run(k == 0 ? vhl_Script_scr_head1_text : vhl_Script_scr_head2_text, self, other);
        return;
    }
    vhl::SetReal(self, alpha, 1);
    if (!game::Eq(game::GReal(flag), 0)) return;
    // Raised before the save so that the save can carry it; the other way round, the old 0 would
    // be stored and the greeting could come again on a later visit.
    game::SetG(flag, 1);
    game::Run(vhl_Script_scr_game_save, self, other);
    LocalValue preset = k == 0 ? game::NewStruct(kGreeting[0], vhl_Script____struct___93_obj_shop_Other_10, self, {18})
                               : game::NewStruct(kGreeting[1], vhl_Script____struct___94_obj_shop_Other_10, self, {19});
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_effect_upgrade, preset});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_Other_10) {
    VHL_TRACE("vhl_Object_obj_shop_Other_10");
    // Levels -1, 0, 1 and 2 give frames 0, 1, 2 and 2, so the last upgrade shows in the opacity
    // (0.5 to 1) and not in the frame.
    vhl::SetReal(self, v_index_cola, std::min(game::GReal(g_up_cola) + 1, 2.0));
    vhl::SetReal(self, v_index_fryer, std::min(game::GReal(g_up_fryer) + 1, 2.0));
    vhl::SetReal(self, v_index_heater, std::min(game::GReal(g_up_heater) + 1, 2.0));
    // Unlike the three above, level 0 gives frame 0 here, and levels 1 and 2 share frame 1.
    vhl::SetReal(self, v_index_paket, game::Eq(game::GReal(g_up_paket), 0) ? 0 : 1);
    vhl::SetReal(self, v_gray_kibbeh, game::Eq(game::GReal(g_up_kibbeh), -1) ? 1 : 0);
    vhl::SetReal(self, v_gray_knife, game::Lt(game::GReal(g_up_knife), 2) ? 1 : 0);
    SetOpacities(self, std::begin(kFirst), std::end(kFirst));

    if (game::Eq(game::GReal(g_up_knife), 0)) {
        Place(self, other, asset::spr_shop_knife_area_1, 278, 488, 2.25, 6.5, -40);
    } else {
        // Set before the hint below reads it, which puts the hint at 40 + 484 = 524. The alarms
        // armed here fire only after this event has ended, so their handlers find the new value
        // too.
        vhl::SetReal(self, v_x_knife, 40);
        game::With(self, other, asset::obj_shop_click, [&](QBObjectBase* s) { game::SetAlarm(s, 1, 1); });
        Place(self, other, asset::spr_shop_knife_area_2, 236, 164, 10, 50, 0);
        if (game::CallBool(b_instance_exists, self, other, {asset::obj_hint_basbousa_2})) {
            const double x = game::Real(self, v_x_knife) + 484;
            game::With(self, other, asset::obj_hint_basbousa_2, [&](QBObjectBase* h) { vhl::SetReal(h, v_x, x); });
        }
        game::With(self, other, asset::obj_shop_arrow, [&](QBObjectBase* a) { game::SetAlarm(a, 1, 1); });
    }

    SetOpacities(self, std::begin(kLast), std::end(kLast));
    // Separate from the thief's row in kLast: at up_thief 0, alpha_thief is 0.5 because 0 is below
    // 2, while alpha_head1 is 1 because only -1 counts as locked.
    TimeLocked(self, other, 0);
    TimeLocked(self, other, 1);
}

namespace {
// The greeting names contain an @, so they can't be taken from a C++ identifier and are paired
// with their functions by hand.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_shop_Other_10),
    VhlFunction{kGreeting[0], reinterpret_cast<void*>(&vhl_Script____struct___93_obj_shop_Other_10)},
    VhlFunction{kGreeting[1], reinterpret_cast<void*>(&vhl_Script____struct___94_obj_shop_Other_10)}};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), kVariables.data(), int(kVariables.size()), nullptr, 0});
}  // namespace
