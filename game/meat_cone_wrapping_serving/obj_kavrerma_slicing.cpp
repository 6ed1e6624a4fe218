// obj_kavrerma's two collision events: the cuts of the player's knife and of the automatic knife.
// A cut throws a slice while the meat box has room for it once every slice in the air has landed;
// on a full box the player's knife only squashes the cone and the automatic knife is sent home.
// Every cut, made or refused, squashes the cone, and a cone only takes a cut at full size.
#include <cmath>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/meat_cone_wrapping_serving/cone.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_image_xscale = -1, v_image_yscale = -1, v_add = -1, v_knife_x = -1, v_knife_y = -1, v_last_snd_cut = -1,
        v_mode = -1, v_cutting = -1, v_x = -1, v_y = -1, v_spd = -1, v_knife_ok = -1, v_image_speed = -1,
        v_cap1 = -1, v_cap1cuts = -1, v_cap1add = -1, v_up_knife = -1;
const VhlVariableLink kVariables[] = {
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"add", &v_add},
    {"knife_x", &v_knife_x}, {"knife_y", &v_knife_y}, {"last_snd_cut", &v_last_snd_cut}, {"mode", &v_mode},
    {"cutting", &v_cutting}, {"x", &v_x}, {"y", &v_y}, {"spd", &v_spd}, {"knife_ok", &v_knife_ok},
    {"image_speed", &v_image_speed}, {"cap1", &v_cap1}, {"cap1cuts", &v_cap1cuts}, {"cap1add", &v_cap1add},
    {"up_knife", &v_up_knife}};
using namespace game::builtins;

constexpr double kSquashed = 0.95;

using game::self_values::Is;

bool BoxHasRoom() {
    const double cap = game::ObjReal(asset::obj_table, v_cap1);
    const double cuts = game::ObjReal(asset::obj_table, v_cap1cuts);
    return game::Lt(cap + cuts * game::ObjReal(asset::obj_table, v_cap1add), 100);
}

void Slice(QBObjectBase* self, QBObjectBase* other, double x, double y) {
    game::Call(b_instance_create_depth, self, other, {x, y, -2, asset::obj_kavrerma_cuts});
}

// The two slicing sounds in turn.
void AlternateSound(QBObjectBase* self, double factor) {
    if (Is(self, v_last_snd_cut, 2)) {
        vhl::SetReal(self, v_last_snd_cut, 1);
        Station_PlaySound(self, asset::snd_slice_a, factor, Station_Random(self, 1, 1.35));
    } else {
        vhl::SetReal(self, v_last_snd_cut, 2);
        Station_PlaySound(self, asset::snd_slice_b, factor, Station_Random(self, 0.95, 1.25));
    }
}

// The knife's position becomes the next cut's reference; half of all cuts bring an oil drop forward.
void Squash(QBObjectBase* self, QBObjectBase* other, QBObjectBase* knife) {
    vhl::SetReal(self, v_image_xscale, kSquashed);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_xscale));
    vhl::SetReal(self, v_knife_x, game::Real(knife, v_x));
    vhl::SetReal(self, v_knife_y, game::Real(knife, v_y));
    game::SetAlarm(self, 1, 1);
    if (game::Eq(game::CallReal(b_choose, self, other, {0, 1}), 1)) game::SetAlarm(self, 2, 1);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_kavrerma_Collision_obj_knife) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Collision_obj_knife");
    QBObjectBase* knife = other;
    if (!Is(knife, v_mode, 2)) return;
    const double level = game::GReal(v_up_knife);
    if (Is(self, v_image_xscale, 1)) {
        const double y = game::Real(knife, v_y), ref = game::Real(self, v_knife_y);
        bool cut = false;
        if (game::Eq(level, 0)) cut = game::Gt(y, ref + 30);
        if (!cut && game::Eq(level, 1)) cut = game::Gt(game::CallReal(b_point_distance, self, other, {y, y, ref, ref}), 25);
        if (cut) {
            if (BoxHasRoom()) {
                vhl::SetReal(knife, v_cutting, 1);
                const double x = game::Real(knife, v_x);
                if (game::Eq(level, 0)) {
                    Station_PlaySound(self, asset::snd_slice_a, 0.2, Station_Random(self, 0.9, 1.2));
                    game::Run(vhl_Script_scr_vibrate_custom, self, other, {45, 80});
                    game::SetAlarm(knife, 0, 20);
                    Slice(self, other, x + 25, y - 15);
                    vhl::SetReal(self, v_add, 0.01);
                } else if (game::Eq(level, 1)) {
                    AlternateSound(self, 0.2);
                    game::Run(vhl_Script_scr_vibrate_custom, self, other, {35, 60});
                    game::SetAlarm(knife, 0, 15);
                    Slice(self, other, x + 32, y - 5);
                    vhl::SetReal(self, v_add, 0.0125);
                }
            } else {
                game::Run(vhl_Script_scr_vibrate, self, other);
                vhl::SetReal(self, v_add, 0.0025);
                Cone_SquashSounds(self, 0.9, 1.1);
            }
            Squash(self, other, knife);
        }
    }
    // At level 0 the reference follows the knife up, so a cut is a downward stroke from its highest point.
    if (Is(knife, v_mode, 2) && game::Eq(level, 0) && game::Lt(game::Real(knife, v_y), game::Real(self, v_knife_y)))
        vhl::SetReal(self, v_knife_y, game::Real(knife, v_y));
}

GAME_EVENT(vhl_Object_obj_kavrerma_Collision_obj_knife_3) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Collision_obj_knife_3");
    QBObjectBase* knife = other;
    if (!Is(knife, v_mode, 2) || !Is(self, v_image_xscale, 1) || !Is(knife, v_cutting, 0)) return;
    if (BoxHasRoom()) {
        vhl::SetReal(knife, v_cutting, 1);
        game::SetAlarm(knife, 1, 6);
        AlternateSound(self, 0.1);
        Slice(self, other, 250 + game::Real(knife, v_knife_x), game::Real(knife, v_y) - 5);
    } else {
        game::With(self, other, -2, [&](QBObjectBase* k) {
            game::Call(b_audio_sound_gain, k, k, {asset::snd_autoknife_run, 1, 0});
            Station_PlaySound(k, asset::snd_autoknife_run, 0.6, 1);
            vhl::SetReal(k, v_spd, 3);
            vhl::SetReal(k, v_mode, 3);
            vhl::SetReal(k, v_knife_ok, 0);
            vhl::SetReal(k, v_image_speed, 0.15);
        });
    }
    Squash(self, other, knife);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_kavrerma_Collision_obj_knife),
                                  VHL_FN(vhl_Object_obj_kavrerma_Collision_obj_knife_3)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
