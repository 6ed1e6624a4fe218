// obj_timeout_txts: the labels of the three result rows (total, today's takings, today's customers)
// in the player's language. They slide in from the right, faster each step, fade in, and when they
// rest bring up the leave button. Each row takes its height, once, from the instance showing its
// number.
#include <string>

#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/outline_text.h"
#include "game/shell/shell_scripts.h"

namespace {
// The rows are kept as three parallel sets, txt1 to txt3 with y1 to y3; Draw pairs them by index.
int32_t v_txt1 = -1, v_txt2 = -1, v_txt3 = -1, v_y1 = -1, v_y2 = -1, v_y3 = -1, v_scale = -1, v_alpha = -1;
int32_t v_font = -1, v_x = -1, v_y = -1, v_hspeed = -1;
const VhlVariableLink kVariables[] = {
    {"txt1", &v_txt1},   {"txt2", &v_txt2},   {"txt3", &v_txt3},   {"y1", &v_y1},    {"y2", &v_y2},
    {"y3", &v_y3},       {"scale", &v_scale}, {"alpha", &v_alpha}, {"font", &v_font}, {"x", &v_x},
    {"y", &v_y},         {"hspeed", &v_hspeed}};
using namespace game::builtins;

// Colours here are in blue, green, red order, so this is 9C blue, 82 green and no red.
constexpr double kOutline = 0x9C8200;
constexpr double kLeft = 0, kCentre = 1;

// Where each script's glyphs sit against the digits beside them.
double RowOffset(int lang) {
    switch (lang) {
        case 0: return 7;     // Arabic
        case 7: return 2;     // Turkish
        case 8: return 6;     // Hindi
        case 9: return 4;     // Russian
        case 10: case 11: case 12: return 0;  // Chinese, Japanese, Korean
        default: return -3;
    }
}
}  // namespace

GAME_EVENT(vhl_Object_obj_timeout_txts_Create_0) {
    VHL_TRACE("vhl_Object_obj_timeout_txts_Create_0");
    // Starts the slide to the left. It must not be 0, because Step takes 0 to mean that the labels
    // have arrived.
    vhl::SetReal(self, v_hspeed, -0.5);
    vhl::SetReal(self, v_alpha, 0);
    SetTextFont(self, other);
    const int lang = TextLanguage();
    vhl::SetString(self, v_txt1, std::string(text::board_total_earnings[size_t(lang)]).c_str());
    vhl::SetString(self, v_txt2, std::string(text::board_today_earnings[size_t(lang)]).c_str());
    vhl::SetString(self, v_txt3, std::string(text::board_today_customers[size_t(lang)]).c_str());
    vhl::SetReal(self, v_scale, 1.4);
    const double offset = RowOffset(lang);
    // The heights are copied, so the counter, the coin and the paper must all exist and be at rest
    // when this runs.
    vhl::SetReal(self, v_y1, game::ObjReal(asset::obj_coin_icon, v_y) + offset);
    vhl::SetReal(self, v_y2, game::ObjReal(asset::obj_timeout_coin, v_y) + offset);
    vhl::SetReal(self, v_y3, game::ObjReal(asset::obj_timeout_paper, v_y) + offset);
}

GAME_EVENT(vhl_Object_obj_timeout_txts_Step_0) {
    VHL_TRACE("vhl_Object_obj_timeout_txts_Step_0");
    const double hspeed = game::Real(self, v_hspeed);
    if (!game::Eq(hspeed, 0)) {
        // Each step adds half a pixel of speed, so the way from 1000 to 750 takes about 30 steps.
        // x isn't set to 750 at the end, so the labels can rest a few pixels further left.
        vhl::SetReal(self, v_hspeed, hspeed - 0.5);
        if (game::Le(game::Real(self, v_x), 750)) {
            // Speed 0 closes this branch, so the leave button is created only once. It starts at y
            // 1100 and flies up from there.
            vhl::SetReal(self, v_hspeed, 0);
            game::Run(vhl_Script_scr_vibrate_custom, self, other, {60, 250});
            game::Call(b_instance_create_depth, self, other, {800, 1100, -20, asset::obj_timeout_leave});
        }
    }
    const double alpha = game::Real(self, v_alpha);
    // The fade runs independently of the slide: 34 steps of 0.03 take alpha from 0 to 1.02, where
    // it stops.
    if (game::Lt(alpha, 1)) vhl::SetReal(self, v_alpha, alpha + 0.03);
}

GAME_EVENT(vhl_Object_obj_timeout_txts_Draw_0) {
    VHL_TRACE("vhl_Object_obj_timeout_txts_Draw_0");
    const double x = game::Real(self, v_x), scale = game::Real(self, v_scale), alpha = game::Real(self, v_alpha);
    // These arrays hold variable slots, not values, so the loops below can read row n by index.
    const int32_t ys[] = {v_y1, v_y2, v_y3}, texts[] = {v_txt1, v_txt2, v_txt3};
    game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
    game::Call(b_draw_set_halign, self, other, {kLeft});
    const bool sliding = !game::Eq(game::Real(self, v_hspeed), 0);
    // During the slide the outline is drawn at three tenths of the text's alpha, so at alpha 0.5
    // it has 0.15. At rest both are equal.
    game::Call(b_draw_set_alpha, self, other, {sliding ? alpha * 0.3 : alpha});
    game::Call(b_draw_set_colour, self, other, {kOutline});
    // Outlines come first so that the white text drawn in the second loop lies on top of them.
    for (int n = 0; n < 3; ++n)
        DrawTextOutline(self, x, game::Real(self, ys[n]), *vhl::Read(self, texts[n]), scale, scale, 2);
    game::Call(b_draw_set_colour, self, other, {0xFFFFFF});
    game::Call(b_draw_set_alpha, self, other, {alpha});
    for (int n = 0; n < 3; ++n)
        game::Call(b_draw_text_transformed, self, other,
                   {x, game::Real(self, ys[n]), vhl::Read(self, texts[n]), scale, scale, 0});
    // Alpha and alignment are drawing state that outlasts this event. Without these two calls
    // whatever is drawn next would inherit the labels' fade and left alignment.
    game::Call(b_draw_set_alpha, self, other, {1});
    game::Call(b_draw_set_halign, self, other, {kCentre});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_timeout_txts_Create_0),
                                  VHL_FN(vhl_Object_obj_timeout_txts_Step_0),
                                  VHL_FN(vhl_Object_obj_timeout_txts_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
