// obj_settings_gear: the swinging gear that opens and closes the settings panel. Its own sprite is
// only the click area; the controls slide in from the left in 12 steps and out in 12 more, and are
// removed one step later. While the panel is open `save_settings` is 1, so a room change saves first,
// and so does the game's end (the exit button, or the window closed), which would lose the volumes.
#include <algorithm>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/drop_shadow.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"

namespace {
int32_t v_save_settings = -1, v_game_times = -1, v_angle = -1, v_angle_add = -1, v_clicked = -1, v_scale = -1;
int32_t v_alpha = -1, v_times = -1, v_leaving_room = -1, v_on = -1, v_image_xscale = -1, v_image_yscale = -1;
int32_t v_yscale_closed = -1, v_yscale_opened = -1, v_xscale_closed = -1, v_xscale_opened = -1, v_xx = -1;
int32_t v_add_xx = -1, v_add_xxx = -1, v_spr = -1, v_yy = -1, v_x = -1, v_y = -1, v_depth = -1;
// Both are read as globals; the other ids name instance variables, and x, alpha, on and
// image_yscale are also written on other objects.
int32_t v_thisisos = -1, v_x1 = -1;
const VhlVariableLink kVariables[] = {
    {"save_settings", &v_save_settings}, {"game_times", &v_game_times},     {"angle", &v_angle},
    {"angle_add", &v_angle_add},         {"clicked", &v_clicked},           {"scale", &v_scale},
    {"alpha", &v_alpha},                 {"times", &v_times},               {"leaving_room", &v_leaving_room},
    {"on", &v_on},                       {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"yscale_closed", &v_yscale_closed}, {"yscale_opened", &v_yscale_opened}, {"xscale_closed", &v_xscale_closed},
    {"xscale_opened", &v_xscale_opened}, {"xx", &v_xx},                     {"add_xx", &v_add_xx},
    {"add_xxx", &v_add_xxx},             {"spr", &v_spr},                   {"yy", &v_yy},
    {"x", &v_x},                         {"y", &v_y},                       {"depth", &v_depth},
    {"thisisos", &v_thisisos},           {"x1", &v_x1}};
using namespace game::builtins;

// Used in Create_0 and again in the function table; the two must stay the same key.
constexpr const char* kShadow = "vhl_Script____struct___63@vhl_Object_obj_settings_gear_Create_0";

using game::self_values::R;
using game::self_values::Set;
void Add(QBObjectBase* self, int32_t id, double d) { Set(self, id, R(self, id) + d); }
bool Exists(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}
// The save-reset button keeps to the right edge of the click area and takes its height.
void FollowReset(QBObjectBase*& self, QBObjectBase*& other) {
    // Inside the block r is the save-reset button, so the gear is kept under a name of its own to
    // read from.
    QBObjectBase* gear = self;
    game::With(self, other, asset::obj_save_reset, [&](QBObjectBase* r) {
        // The click area is 8 pixels wide per unit of scale: 15 puts the button 121 right of the
        // gear's x, and 19.5 puts it at 157. With no such button in the room the block does not
        // run.
        Set(r, v_x, R(gear, v_x) + R(gear, v_image_xscale) * 8 + 1);
        Set(r, v_image_yscale, R(gear, v_image_yscale));
    });
}
// Moves every instance of the controls by dx; the sliders also fade by dalpha.
void MoveControls(QBObjectBase*& self, QBObjectBase*& other, double dx, double dalpha) {
    // Relies on the sliders being the first kSettingsSliders entries of kSettingsControls; the
    // index decides which controls fade.
    for (int i = 0; i < int(std::size(kSettingsControls)); ++i)
        game::With(self, other, kSettingsControls[i], [&](QBObjectBase* c) {
            Add(c, v_x, dx);
            if (i < kSettingsSliders) Add(c, v_alpha, dalpha);
        });
}
// Puts the controls at their starting places; the sliding itself is done by Alarm_0, which Mouse_7
// has armed before calling this.
void Open(QBObjectBase*& self, QBObjectBase*& other) {
    Settings_ReleaseClick(self, other, 1.2);
    // From here until Close, Other_3 will save when the game ends.
    Set(self, v_save_settings, 1);
    const double room = Settings_Room(self);
    if (game::Eq(room, asset::room_board)) Set(self, v_yy, 0);
    Set(self, v_on, 1);
    const double os = game::GReal(v_thisisos);
    // Runs parallel to kSettingsControls, as back does, so a change in that list needs the same
    // change in both. The fourth control is left out in the game room, the fifth shows when
    // thisisos is not 0, and the last two when it is.
    const bool shown[] = {true, true, true, !game::Eq(room, asset::room_game), !game::Eq(os, 0), game::Eq(os, 0),
                          game::Eq(os, 0)};
    // How far left of the view's edge x1 each control starts. Twelve steps of 12 then carry the
    // first three from x1 - 12 to x1 + 132.
    const double back[] = {12, 12, 12, 42, 42, 41, 41};
    double w = 154;
    bool first = true;
    for (int i = 0; i < int(std::size(kSettingsControls)); ++i) {
        if (!shown[i]) continue;
        // Adds 85 for shown controls alone, so a hidden one leaves no gap: the rows fall at 154,
        // 239, 324 and so on below the gear's y.
        if (!first) w += 85;
        first = false;
        const double control = kSettingsControls[i];
        // A control still exists when the panel is reopened before it has slid out. It is switched
        // on again and slides back from where it is, instead of getting a twin.
        if (Exists(self, other, control))
            game::ObjSet(int32_t(control), v_on, *game::Num(1));
        else  // a step in front of the gear, which draws the panel's board under them
            game::Call(b_instance_create_depth, self, other,
                       {game::GReal(v_x1) - back[i], R(self, v_y) + w, R(self, v_depth) - 1, control});
    }
}
void Close(QBObjectBase*& self, QBObjectBase*& other) {
    Settings_ReleaseClick(self, other, 0.8);
    // Cleared because the save follows at once, so the end of the game does not save the same
    // settings again.
    Set(self, v_save_settings, 0);
    game::Run(vhl_Script_scr_game_save, self, other);
    // Mouse_7 has just set the opened size for both directions; closing puts the closed size back
    // and then moves the save-reset button to the new edge.
    Set(self, v_image_xscale, R(self, v_xscale_closed));
    Set(self, v_image_yscale, R(self, v_yscale_closed));
    FollowReset(self, other);
    Set(self, v_on, 0);
    // Open skips the hidden controls, so some of these objects may have no instance to set.
    for (double control : kSettingsControls) game::ObjSetQuiet(int32_t(control), v_on, *game::Num(0));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_settings_gear_Create_0) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Create_0");
    const double room = Settings_Room(self);
    Set(self, v_save_settings, 0);
    // In the game room the gear slides in, 12 runs of Alarm_1 at 10 pixels each. game_times exists
    // only there, and Mouse_4 checks the room before reading it.
    if (game::Eq(room, asset::room_game)) {
        Set(self, v_game_times, 0);
        game::SetAlarm(self, 1, 1);
    }
    Set(self, v_angle, 0), Set(self, v_angle_add, 0.2), Set(self, v_clicked, 0), Set(self, v_scale, 1);
    Set(self, v_alpha, 1), Set(self, v_times, 0), Set(self, v_leaving_room, 0), Set(self, v_on, 0);
    Set(self, v_image_yscale, 15), Set(self, v_yscale_closed, 15), Set(self, v_yscale_opened, 13.5);
    const bool tall = game::Eq(game::GReal(v_thisisos), 2);
    Set(self, v_image_xscale, tall ? 15.5 : 15);
    Set(self, v_xscale_closed, tall ? 15.5 : 15);
    Set(self, v_xscale_opened, tall ? 21.5 : 19.5);
    // xx is where the gear is drawn, while x belongs to the click area. They are apart because
    // opening the panel moves the drawn gear and leaves x in place.
    Set(self, v_xx, R(self, v_x) + 66);
    // With 3 the gear moves 36 pixels in 12 steps, as much as its click area widens: (19.5 - 15) *
    // 8.
    Set(self, v_add_xx, tall ? 5 : 3);
    Set(self, v_add_xxx, tall ? 14 : 12);
    Menus_DropShadow(self, other, *game::Num(asset::fnt_settings), kShadow, {3, 3, 3, 0.7});
    // spr is chosen for three rooms, and Draw_0 reads it, so using the gear in another room needs
    // a choice here as well.
    if (game::Eq(room, asset::room_mm)) Set(self, v_spr, asset::spr_settings_gear_mm);
    if (game::Eq(room, asset::room_board)) {
        Set(self, v_spr, asset::spr_settings_gear);
        Set(self, v_yy, 0.1);
        // Comes after the scales and yy are set, because the new button copies image_yscale in its
        // own Create event and reads yy later. The place follows the same sum as FollowReset.
        game::Call(b_instance_create_depth, self, other,
                   {R(self, v_x) + 1 + R(self, v_image_xscale) * 8, R(self, v_y), R(self, v_depth),
                    asset::obj_save_reset});
    }
    if (game::Eq(room, asset::room_game)) Set(self, v_spr, asset::spr_settings_gear);
}

GAME_EVENT(vhl_Object_obj_settings_gear_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Alarm_1");
    (void)other;
    // Both move together, which keeps the drawn gear 66 pixels from the click area's x.
    Add(self, v_x, 10), Add(self, v_xx, 10), Add(self, v_game_times, 1);
    if (game::Lt(R(self, v_game_times), 12)) game::SetAlarm(self, 1, 1);
}

GAME_EVENT(vhl_Object_obj_settings_gear_Step_0) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Step_0");
    (void)other;
    Add(self, v_angle, R(self, v_angle_add));
    const double angle = R(self, v_angle), add = R(self, v_angle_add);
    // Turns the swing round past 20 degrees on either side. The sign test lets it turn only on the
    // way out; otherwise a gear still past the limit would flip on each step and stick there.
    if ((game::Gt(angle, 20) && game::Gt(add, 0)) || (game::Lt(angle, -20) && game::Lt(add, 0)))
        Set(self, v_angle_add, -add);
}

GAME_EVENT(vhl_Object_obj_settings_gear_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Mouse_4");
    if (Settings_Transition(self, other) || !game::Eq(R(self, v_clicked), 0)) return;
    if (Settings_BoardHomeHeld(self, other)) return;
    // Refuses a press until the gear has finished sliding into the game room.
    if (game::Eq(Settings_Room(self), asset::room_game) && game::Lt(R(self, v_game_times), 12)) return;
    game::Run(vhl_Script_c1, self, other);
    Set(self, v_clicked, 1);
    Set(self, v_scale, 0.8);
}

GAME_EVENT(vhl_Object_obj_settings_gear_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Mouse_11");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    Set(self, v_clicked, 0);
    Set(self, v_scale, 1);
    game::Run(vhl_Script_c3, self, other);
}

GAME_EVENT(vhl_Object_obj_settings_gear_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Mouse_7");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    Set(self, v_image_xscale, R(self, v_xscale_opened));
    Set(self, v_image_yscale, R(self, v_yscale_opened));
    FollowReset(self, other);
    // Armed for opening and closing alike. Alarm_0 follows on, which Open or Close sets just
    // below, so a click halfway through reverses the slide from its present place.
    game::SetAlarm(self, 0, 1);
    if (game::Eq(R(self, v_on), 0))
        Open(self, other);
    else
        Close(self, other);
    Set(self, v_clicked, 0);
    Set(self, v_scale, 1);
}

GAME_EVENT(vhl_Object_obj_settings_gear_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Alarm_0");
    const double step = R(self, v_add_xxx);
    const bool leaving = game::Eq(R(self, v_leaving_room), 1);
    // times says how far the panel is out, from 0 to 12. Opening counts it up and closing counts
    // it down by the same moves, so a slide reversed at 5 takes 5 steps back to its start.
    if (game::Eq(R(self, v_on), 1)) {
        Add(self, v_times, 1);
        Add(self, v_xx, R(self, v_add_xx));
        MoveControls(self, other, step, 0.08);
        // Stops the alarm at 12 with the controls 144 pixels along, or 168 with the wider step of
        // 14.
        if (game::Lt(R(self, v_times), 12)) game::SetAlarm(self, 0, 1);
        return;
    }
    if (game::Gt(R(self, v_times), 0)) {
        Add(self, v_times, -1);
        // When leaving_room is 1 the gear goes out at the controls' pace and fades, and so does
        // the save-reset button; otherwise it just returns to its closed place.
        if (leaving) {
            Add(self, v_xx, -step);
            Add(self, v_alpha, -0.08);
        } else {
            Add(self, v_xx, -R(self, v_add_xx));
        }
        MoveControls(self, other, -step, -0.08);
        if (leaving)
            game::With(self, other, asset::obj_save_reset, [&](QBObjectBase* r) { Add(r, v_alpha, -0.08); });
        // Armed even when times has just reached 0, because the next run is the one that falls
        // through to the removal below.
        game::SetAlarm(self, 0, 1);
        return;
    }
    // Each control is passed as the instance to destroy; with self the gear would destroy itself
    // instead.
    for (double control : kSettingsControls)
        game::With(self, other, control, [&](QBObjectBase* c) { game::Call(b_instance_destroy, c, other); });
    if (!leaving) return;
    game::With(self, other, asset::obj_save_reset, [&](QBObjectBase* r) { game::Call(b_instance_destroy, r, other); });
    // Comes last, since the blocks above still run on behalf of the gear.
    game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_settings_gear_Other_3) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Other_3");
    // Closing has already saved, so this covers a panel still open when the game ends.
    if (game::Eq(R(self, v_save_settings), 1)) game::Run(vhl_Script_scr_game_save, self, other);
}

// The panel's board behind the controls (made a step in front of the gear), sliding and fading in
// with them from the view's left edge.
void DrawPanel(QBObjectBase* self, QBObjectBase* other) {
    const double times = R(self, v_times);
    if (!game::Gt(times, 0)) return;
    const double shown = std::min(times, 12.0);
    // Uses the same step as the controls, so board and controls move as one: at times 3 the board
    // is 9 * 12 = 108 pixels left of the gear's x, and at 12 it is level with it.
    const double x = R(self, v_x) - (12 - shown) * R(self, v_add_xxx);
    const bool language = !game::Eq(Settings_Room(self), asset::room_game);
    // Six controls show outside the game room when thisisos is 0. The other cases show five or
    // four and share frame 1.
    const bool six = language && game::Eq(game::GReal(v_thisisos), 0);
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_settings_panel, six ? 0 : 1, x, R(self, v_y) + kSettingsPanelDrop, 1, 1, 0, 16777215,
                shown / 12 * R(self, v_alpha)});
}

GAME_EVENT(vhl_Object_obj_settings_gear_Draw_0) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Draw_0");
    // Drawn first, so the gear lies on top of the board.
    DrawPanel(self, other);
    const double white = 16777215;
    if (game::Eq(Settings_Room(self), asset::room_board)) {
        // On the results board yy both lowers and enlarges the gear, and the save-reset button
        // reads the same yy to move along with it.
        const double yy = R(self, v_yy), s = R(self, v_scale) * 0.9 + yy / 100;
        game::Call(b_draw_sprite_ext, self, other,
                   {R(self, v_spr), 0, R(self, v_xx), R(self, v_y) + 60 + yy, s, s, R(self, v_angle), white, 1});
        return;
    }
    const double s = R(self, v_scale);
    game::Call(b_draw_sprite_ext, self, other,
               {R(self, v_spr), 0, R(self, v_xx), R(self, v_y) + 60, s, s, R(self, v_angle), white, R(self, v_alpha)});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_gear_Create_0), VHL_FN(vhl_Object_obj_settings_gear_Alarm_0),
    VHL_FN(vhl_Object_obj_settings_gear_Alarm_1),  VHL_FN(vhl_Object_obj_settings_gear_Step_0),
    VHL_FN(vhl_Object_obj_settings_gear_Mouse_4),  VHL_FN(vhl_Object_obj_settings_gear_Mouse_7),
    VHL_FN(vhl_Object_obj_settings_gear_Mouse_11), VHL_FN(vhl_Object_obj_settings_gear_Other_3),
    VHL_FN(vhl_Object_obj_settings_gear_Draw_0),   MENUS_DROP_SHADOW_ROW(kShadow)};
// Takes both tables above; a new event handler needs its row in kFunctions to be handed over with
// the rest.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
