// obj_shop_back: the way out of the shop, by a press or Escape. It shrinks, grows back over ten steps
// with a click at each end, then fades to the results board, silencing the read-out and the loop, and
// does a pending delayed save at once, since the controller will not live to do it. A dessert refill
// still flying to the counter is paid for: it is added before the room ends it, and saved. `pressed`
// stays 1 from the press on: the other shop objects ignore presses while the player is leaving.
#include <cmath>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_pressed = -1, v_x = -1, v_y = -1, v_depth = -1, v_image_xscale = -1, v_image_yscale = -1, v_snd_read = -1,
        g_width = -1, g_height = -1, g_thisisos = -1, g_basbousas = -1;
const VhlVariableLink kVariables[] = {
    {"pressed", &v_pressed},         {"x", &v_x},         {"y", &v_y},           {"depth", &v_depth},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"snd_read", &v_snd_read},
    {"width", &g_width},             {"height", &g_height}, {"thisisos", &g_thisisos},
    {"basbousas", &g_basbousas}};
using namespace game::builtins;
constexpr double kBoard = 3, kPressed = 0.75, kGrow = 0.025;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Scale;
// round() of game code: a half goes to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

void Press(QBObjectBase* self, QBObjectBase* other) {
    if (!game::Eq(game::Alarm(self, 0), -1) || game::CallBool(b_instance_exists, self, other, {asset::obj_fade_in}))
        return;
    Set(self, v_pressed, 1);
    Scale(self, kPressed);
    game::SetAlarm(self, 0, 1);
    game::Run(vhl_Script_c1, self, other);
    game::SetAlarm(self, 1, 6);
}

void Leave(QBObjectBase* self, QBObjectBase* other) {
    game::Run(vhl_Script_scr_fade_in, self, other, {kBoard});
    game::With(self, other, asset::obj_shop_box, [&](QBObjectBase* box) {
        game::Call(b_audio_sound_gain, box, other, {game::Value(box, v_snd_read), 0, 250});
    });
    game::Call(b_audio_sound_gain, self, other, {asset::snd_shop_loop, 0, 500});
    bool pending = false;
    game::With(self, other, asset::obj_shop_basbousa_add, [&](QBObjectBase* plus) {
        game::SetG(g_basbousas, game::GReal(g_basbousas) + 1);
        game::Call(b_instance_destroy, plus, other);
        pending = true;
    });
    game::With(self, other, asset::obj_shop, [&](QBObjectBase* shop) {
        if (!game::Gt(game::Alarm(shop, 2), 0)) return;
        game::SetAlarm(shop, 2, -1);
        pending = true;
    });
    if (pending) game::Run(vhl_Script_scr_game_save, self, other);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_back_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_back_Create_0");
    Set(self, v_pressed, 0);
    const double width = game::GReal(g_width), height = game::GReal(g_height), platform = game::GReal(g_thisisos);
    if (game::Gt(width, 1600)) {
        Set(self, v_x, R(self, v_x) + RoundEven((width - 1600) * 0.6));
        if (game::Eq(platform, 0)) Set(self, v_x, R(self, v_x) - 18);
    }
    if (game::Eq(platform, 2) && game::Eq(height, 780)) Set(self, v_x, R(self, v_x) - 35);
    if (game::Gt(height, 780)) Set(self, v_y, R(self, v_y) - RoundEven((height - 780) * 0.5));
    game::Call(b_instance_create_depth, self, other,
               {R(self, v_x) - 74, R(self, v_y) - 1, R(self, v_depth), asset::obj_shop_coin_icon});
}

GAME_EVENT(vhl_Object_obj_shop_back_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_shop_back_Mouse_4");
    Press(self, other);
}

GAME_EVENT(vhl_Object_obj_shop_back_KeyPress_27) {
    VHL_TRACE("vhl_Object_obj_shop_back_KeyPress_27");
    Press(self, other);
}

GAME_EVENT(vhl_Object_obj_shop_back_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_back_Alarm_0");
    Scale(self, R(self, v_image_xscale) + kGrow);
    // The tenth sum lands a hair below 1 and already counts as 1.
    if (game::Lt(R(self, v_image_xscale), 1)) {
        game::SetAlarm(self, 0, 1);
        return;
    }
    Leave(self, other);
}

GAME_EVENT(vhl_Object_obj_shop_back_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_back_Alarm_1");
    game::Run(vhl_Script_c2, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_back_Create_0), VHL_FN(vhl_Object_obj_shop_back_Mouse_4),
                                  VHL_FN(vhl_Object_obj_shop_back_KeyPress_27), VHL_FN(vhl_Object_obj_shop_back_Alarm_0),
                                  VHL_FN(vhl_Object_obj_shop_back_Alarm_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
