// obj_board_rate: asks the player to rate the game for free coins. It pulses and sends hint rings while
// it waits; a press with a connection dips it, sends the rating request once and, 60 steps later, marks
// the game rated with a save and hands out the reward, then the button fades away. Without a
// connection a press raises the board's no-connection notice instead.
#include <string>
#include <utility>

#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/day_clock_end_pause/outline_text.h"
#include "game/shell/shell_scripts.h"

namespace {
// Takes the button through one pass, from waiting to gone, with the state spread over clicked,
// xscale, Alarm 0 and the global rated. While it waits, Step_0 pulses it and Alarm 2 makes hint
// rings. A press sets xscale, Step_0 counts that down to 0, sends the request and arms Alarm 0,
// and Alarm 0 sets rated, which Step_0 then takes as the signal to fade and destroy the instance.
// Draw_0 only reads what the others leave.
int32_t v_clicked = -1, v_grow = -1, v_alpha = -1, v_yy = -1, v_xx = -1, v_xscale = -1, v_yscale = -1, v_scale1 = -1,
        v_scale2 = -1, v_txt1 = -1, v_txt2 = -1, v_font = -1, v_x = -1, v_y = -1, v_depth = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_sprite_index = -1, v_x2 = -1, v_rated = -1;
const VhlVariableLink kVariables[] = {
    {"clicked", &v_clicked}, {"grow", &v_grow},     {"alpha", &v_alpha},   {"yy", &v_yy},
    {"xx", &v_xx},           {"xscale", &v_xscale}, {"yscale", &v_yscale}, {"scale1", &v_scale1},
    {"scale2", &v_scale2},   {"txt1", &v_txt1},     {"txt2", &v_txt2},     {"font", &v_font},
    {"x", &v_x},             {"y", &v_y},           {"depth", &v_depth},   {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"sprite_index", &v_sprite_index}, {"x2", &v_x2}, {"rated", &v_rated}};
using namespace game::builtins;
// A reference, so calls go to the extension stub itself under a name that tells its use here.
game::Builtin& b_rating_request = b_extension_stubfunc_string;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Add;
constexpr double kWhite = 16777215, kBlack = 0;
// The two lines' scales along the line, by language.
constexpr double kScales[text::kLanguages][2] = {{0.98, 1},   {1.1, 0.95},  {1, 0.9},    {0.9, 1.1},  {1.15, 0.96},
                                                 {1.17, 0.82}, {1.13, 0.87}, {0.9, 1.02}, {1.03, 1},  {1.18, 0.82},
                                                 {1.2, 1},    {0.86, 1},    {1, 1.18},   {1.12, 1}};
// The outline: eight copies a pixel off at half the opacity, then the text itself.
constexpr double kOutline[9][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}};
}  // namespace

GAME_EVENT(vhl_Object_obj_board_rate_Create_0) {
    VHL_TRACE("vhl_Object_obj_board_rate_Create_0");
    // x must be set before xx, which is derived from it two steps on; both then depend on the
    // global x2 being ready when the button is created.
    Set(self, v_x, game::GReal(v_x2) - 80);
    Set(self, v_clicked, 0);
    Set(self, v_grow, -0.01);
    Set(self, v_alpha, 1);
    Set(self, v_yy, R(self, v_y) - 60);
    Set(self, v_xx, R(self, v_x) - 6);
    // xscale and yscale are not the drawn scale but what Draw_0 takes off it; 0 means no dip is
    // running.
    for (int32_t id : {v_xscale, v_yscale}) Set(self, id, 0);
    game::SetAlarm(self, 2, 20);
    SetTextFont(self, other);
    const int lang = TextLanguage();
    vhl::SetString(self, v_txt1, std::string(text::rate_line_1[size_t(lang)]).c_str());
    vhl::SetString(self, v_txt2, std::string(text::rate_line_2[size_t(lang)]).c_str());
    Set(self, v_scale1, kScales[lang][0]);
    Set(self, v_scale2, kScales[lang][1]);
    if (lang == 0) {
        Add(self, v_xx, 6);
        Add(self, v_yy, -3);
    }
}

GAME_EVENT(vhl_Object_obj_board_rate_Step_0) {
    VHL_TRACE("vhl_Object_obj_board_rate_Step_0");
    const bool rated = game::Eq(game::GReal(v_rated), 1);
    // The pulse rests from the moment Alarm 0 is armed, as an alarm that is not running reads -1,
    // and does not resume once rated is 1.
    if (game::Eq(game::GReal(v_rated), 0) && game::Eq(game::Alarm(self, 0), -1)) {
        // Ties the text to the pulse: 0.01 of scale moves it 0.5 pixels, so a swing between 1 and
        // 0.8 takes 20 steps and shifts the text by 10.
        Add(self, v_yy, R(self, v_grow) * 50);
        Add(self, v_image_xscale, R(self, v_grow));
        Set(self, v_image_yscale, R(self, v_image_xscale));
    }
    const double scale = R(self, v_image_xscale);
    // Turns the pulse round at either end; the next step moves back inside the range.
    if (game::Le(scale, 0.8) || game::Ge(scale, 1)) Set(self, v_grow, -R(self, v_grow));
    if (!game::Eq(R(self, v_xscale), 0)) {
        Add(self, v_xscale, -0.05);
        Add(self, v_yscale, -0.05);
        // The dip of 0.3 is gone after 6 steps of 0.05, so the start value must be a whole number
        // of such steps. With xscale at 0 the outer test fails from then on, which keeps the
        // request to a single call. Its result is not read: the 60-step wait, not an answer, leads
        // on to Alarm 0.
        if (game::Eq(R(self, v_xscale), 0)) {
            game::Call(b_rating_request, self, other);
            game::SetAlarm(self, 0, 60);
        }
    }
    const double wait = game::Alarm(self, 0);
    // The text slides right at 5 pixels a step through the last half of the wait and goes on
    // during the fade.
    if ((game::Ge(wait, 0) && game::Lt(wait, 30)) || rated) Add(self, v_xx, 5);
    if (rated) {
        // From alpha 1 the fade takes about 100 steps, and the instance lives until it ends.
        Add(self, v_alpha, -0.01);
        if (game::Le(R(self, v_alpha), 0)) game::Call(b_instance_destroy, self, other);
    }
}

GAME_EVENT(vhl_Object_obj_board_rate_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_board_rate_Mouse_4");
    for (int busy : {asset::obj_fade_in, asset::obj_mm_zoom, asset::obj_rate_coins})
        if (game::CallBool(b_instance_exists, self, other, {busy})) return;
    // Nothing here sets clicked back to 0, so an instance accepts one press. The offline path
    // below returns before setting it, which leaves the button open for another try.
    if (!game::Eq(R(self, v_clicked), 0)) return;
    if (!game::CallBool(b_os_is_network_connected, self, other)) {
        // User event 0 of obj_board_play is its Other_10, run with that instance as self; a
        // further press while the notice is up gives the pulse.
        game::With(self, other, asset::obj_board_play,
                   [&](QBObjectBase* play) { game::Call(b_event_user, play, self, {0}); });
        return;
    }
    // Ends the hint rings, as Alarm 2 would otherwise keep re-arming itself.
    game::SetAlarm(self, 2, -1);
    game::Run(vhl_Script_c1, self, other);
    // There is no release event here, so c2, which the home button runs on release, follows c1 by
    // timer after 6 steps, as long as the dip lasts.
    game::SetAlarm(self, 1, 6);
    Set(self, v_clicked, 1);
    // Drops to the middle of the pulse range; less the 0.3 below, the button is first drawn at 0.6
    // and springs back to about 0.9.
    Set(self, v_image_xscale, 0.9);
    Set(self, v_image_yscale, 0.9);
    Set(self, v_xscale, 0.3);
    Set(self, v_yscale, 0.3);
}

GAME_EVENT(vhl_Object_obj_board_rate_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_board_rate_Alarm_0");
    // rated is set before the save script runs, so the script already sees the new value; Step_0
    // starts the fade on it.
    game::SetG(v_rated, 1);
    game::Run(vhl_Script_scr_game_save, self, other);
    // In GameMaker a greater depth is drawn further back, so the coins appear behind the button.
    game::Call(b_instance_create_depth, self, other, {R(self, v_x), R(self, v_y), R(self, v_depth) + 1, asset::obj_rate_coins});
}

GAME_EVENT(vhl_Object_obj_board_rate_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_board_rate_Alarm_1");
    game::Run(vhl_Script_c2, self, other);
}

GAME_EVENT(vhl_Object_obj_board_rate_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_board_rate_Alarm_2");
    // Re-arms itself: the first ring comes 20 steps after creation, the others 45 steps apart,
    // until a press stops it.
    game::SetAlarm(self, 2, 45);
    game::Call(b_instance_create_depth, self, other, {R(self, v_x), R(self, v_y), -10, asset::obj_circle_hint});
}

GAME_EVENT(vhl_Object_obj_board_rate_Draw_0) {
    VHL_TRACE("vhl_Object_obj_board_rate_Draw_0");
    const double alpha = R(self, v_alpha);
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_sprite_index), 0, R(self, v_x), R(self, v_y), R(self, v_image_xscale) - R(self, v_xscale),
                R(self, v_image_yscale) - R(self, v_yscale), 0, kWhite, alpha});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    game::Call(b_draw_set_halign, self, other, {0});
    const double xx = R(self, v_xx), yy = R(self, v_yy);
    const std::pair<int32_t, int32_t> lines[2] = {{v_txt1, v_scale1}, {v_txt2, v_scale2}};
    for (int n = 0; n < 2; ++n) {
        // The text is turned by 90 degrees, so its two lines stand side by side, 54 pixels apart,
        // instead of one under the other.
        const double lx = xx + (n == 0 ? -27 : 27), scale = R(self, lines[n].second);
        for (int k = 0; k < 9; ++k) {
            // The entry with no offset must stay last in kOutline: index 8 is the white text, and
            // the black copies drawn after it would cover it.
            const double colour = k < 8 ? kBlack : kWhite, a = k < 8 ? alpha * 0.5 : alpha;
            game::Call(b_draw_text_transformed_color, self, other,
                       {lx + kOutline[k][0], yy + kOutline[k][1], game::Value(self, lines[n].first), scale, 1, 90, colour,
                        colour, colour, colour, a});
        }
    }
    // Back to centred, the alignment BoardNotice_Draw leaves too, so that the left setting does
    // not reach later drawing.
    game::Call(b_draw_set_halign, self, other, {1});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_board_rate_Create_0), VHL_FN(vhl_Object_obj_board_rate_Step_0),
    VHL_FN(vhl_Object_obj_board_rate_Mouse_4),  VHL_FN(vhl_Object_obj_board_rate_Alarm_0),
    VHL_FN(vhl_Object_obj_board_rate_Alarm_1),  VHL_FN(vhl_Object_obj_board_rate_Alarm_2),
    VHL_FN(vhl_Object_obj_board_rate_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
