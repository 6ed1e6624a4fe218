/*
 * Gives several settings buttons one press cycle, built on fields kept in the instance itself.
 * Create sets the idle state, Press moves clicked from 0 to 1, and Leave or Release puts it back
 * to 0. Leave cancels the press with a sound, while Release only reports that it was held, so the
 * caller does the button's own action. Step eases the tilt back to 0, and Draw shows whatever
 * scale and angle the others left.
 */
#include "game/menus_settings_language/settings_toggle.h"

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"

namespace {
int32_t v_clicked = -1, v_scale = -1, v_angle = -1, v_on = -1, v_image_xscale = -1, v_image_yscale = -1;
int32_t v_can_press_mm = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"clicked", &v_clicked},         {"scale", &v_scale},
                                      {"angle", &v_angle},             {"on", &v_on},
                                      {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
                                      {"can_press_mm", &v_can_press_mm}, {"x", &v_x},
                                      {"y", &v_y}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

using game::self_values::R;
}  // namespace

void SettingsToggle_Create(QBObjectBase* self) {
    vhl::SetReal(self, v_clicked, 0);
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_angle, 0);
    vhl::SetReal(self, v_on, 1);
    vhl::SetReal(self, v_image_xscale, 6);
    vhl::SetReal(self, v_image_yscale, 5.1);
}

void SettingsToggle_Step(QBObjectBase* self, bool language) {
    const double angle = R(self, v_angle);
    // The tilt is 15 degrees and shrinks by 3 a step, so it is level after five steps. It stays
    // tipped while the button is held.
    if (language) {
        if (!game::Eq(R(self, v_clicked), 1) && game::Gt(angle, 0)) vhl::SetReal(self, v_angle, angle - 3);
    } else if (game::Eq(R(self, v_clicked), 0) && game::Lt(angle, 0)) {
        vhl::SetReal(self, v_angle, angle + 3);
    }
}

void SettingsToggle_Press(QBObjectBase*& self, QBObjectBase*& other, bool language) {
    // These guards come before any write, so a refused press leaves clicked, scale and angle as
    // they were.
    if (Settings_Transition(self, other, !language) || Settings_PanelMoving(self, other)) return;
    if (!game::Eq(R(self, v_clicked), 0) || Settings_BoardHomeHeld(self, other)) return;
    if (language) {
        bool consent = false;
        // One consent instance with can_press_mm at 0 is enough to refuse the press; with no
        // instance the flag stays false.
        game::With(self, other, asset::obj_consent_reset, [&](QBObjectBase* c) {
            if (game::Eq(R(c, v_can_press_mm), 0)) consent = true;
        });
        if (consent) return;
    }
    vhl::SetReal(self, v_clicked, 1);
    vhl::SetReal(self, v_scale, 0.85);
    game::Run(vhl_Script_c1, self, other);
    vhl::SetReal(self, v_angle, language ? 15 : -15);
}

void SettingsToggle_Leave(QBObjectBase* self, QBObjectBase* other) {
    // Without this test, the pointer leaving an idle button would play the sound too.
    if (!game::Eq(R(self, v_clicked), 1)) return;
    vhl::SetReal(self, v_clicked, 0);
    vhl::SetReal(self, v_scale, 1);
    game::Run(vhl_Script_c3, self, other);
}

bool SettingsToggle_Release(QBObjectBase* self) {
    if (!game::Eq(R(self, v_clicked), 1)) return false;
    vhl::SetReal(self, v_clicked, 0);
    vhl::SetReal(self, v_scale, 1);
    return true;
}

void SettingsToggle_Draw(QBObjectBase* self, QBObjectBase* other, double sprite, double frame) {
    const double s = R(self, v_scale);
    game::Call(b_draw_sprite_ext, self, other,
               {sprite, frame, R(self, v_x), R(self, v_y), s, s, R(self, v_angle), 16777215, 1});
}
