// obj_board user event 0: the six labels in the player's language and every place and scale the Draw
// event uses, from the language's layout row at the base scale 0.88 grown with the board's scale.
// Arabic is laid out mirrored: its x values are the right ends of right-aligned texts.
#include "content/texts.h"
#include "game/base/self_values.h"
#include "game/day_clock_end_pause/outline_text.h"

namespace {
// Fills the instance variables with finished label strings, positions and scales, so that drawing
// needs no language logic. One event reads the board's two image scales and its y, picks the row
// of the current language, and derives each place as a base value plus a part that grows with the
// scale above 0.88. Nothing accumulates between runs, so the event can be repeated at will, and
// has to be when the scale, y or language changes. Language 0 takes a branch of its own with the
// horizontal signs reversed.
int32_t v_txt[6] = {-1, -1, -1, -1, -1, -1}, v_txt_xscale[6] = {-1, -1, -1, -1, -1, -1};
int32_t v_x1 = -1, v_x2 = -1, v_yytxt = -1, v_ydis = -1, v_xx1 = -1, v_xx2 = -1, v_xx3 = -1, v_yynum = -1,
        v_num_scale = -1, v_txt_yscale = -1, v_dotx1 = -1, v_dotx2 = -1, v_yydot = -1, v_dotdis = -1,
        v_dotscale = -1, v_image_xscale = -1, v_image_yscale = -1, v_y = -1;
// The array slots are linked one by one, txt1 to v_txt[0] up to txt6 to v_txt[5], which lets the
// loops below go by index.
const VhlVariableLink kVariables[] = {
    {"txt1", &v_txt[0]},          {"txt2", &v_txt[1]},          {"txt3", &v_txt[2]},
    {"txt4", &v_txt[3]},          {"txt5", &v_txt[4]},          {"txt6", &v_txt[5]},
    {"txt_xscale1", &v_txt_xscale[0]}, {"txt_xscale2", &v_txt_xscale[1]}, {"txt_xscale3", &v_txt_xscale[2]},
    {"txt_xscale4", &v_txt_xscale[3]}, {"txt_xscale5", &v_txt_xscale[4]}, {"txt_xscale6", &v_txt_xscale[5]},
    {"x1", &v_x1},                {"x2", &v_x2},                {"yytxt", &v_yytxt},
    {"ydis", &v_ydis},            {"xx1", &v_xx1},              {"xx2", &v_xx2},
    {"xx3", &v_xx3},              {"yynum", &v_yynum},          {"num_scale", &v_num_scale},
    {"txt_yscale", &v_txt_yscale}, {"dotx1", &v_dotx1},         {"dotx2", &v_dotx2},
    {"yydot", &v_yydot},          {"dotdis", &v_dotdis},        {"dotscale", &v_dotscale},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"y", &v_y}};

// All values hold at scale 0.88. The x values and gaps are pixels, and label_rise counts upwards
// from the board's y. Outside language 0, day_x and day_dot_dx count from x 800; in row 0 day_x is
// a plain x.
struct Row {
    double label_x, label_rise, day_x, row_step, day_dot_dx, money_gap, day_gap, rows_gap;
    double label_xscale[6];
    double num_shift;  // the values' row against the labels' row
};
constexpr double kLabelYScale = 0.82;
// By language index; Arabic's day bullet stands at a fixed place, so its day_dot_dx is unused.
constexpr Row kRows[text::kLanguages] = {
    {1010, 215, 712, 45, 0, 138, 90, 274, {0.9, 0.9, 0.925, 0.9, 0.92, 0.927}, 0},
    {582, 218, 83, 45, 64, 114, 76, 342, {0.92, 0.92, 0.92, 0.865, 1.045, 0.975}, 0},
    {582, 215, 81, 45, 64, 121, 67, 366, {0.92, 0.92, 0.96, 0.84, 0.803, 1.05}, 0},
    {582, 215, 83, 45, 64, 127, 90, 366, {0.92, 0.92, 0.82, 0.718, 0.732, 0.886}, 0},
    {582, 215, 83, 45, 64, 142, 67, 366, {0.9, 0.92, 0.92, 0.808, 0.81, 1.055}, 0},
    {582, 215, 78, 45, 57, 87, 72, 366, {0.95, 0.92, 0.96, 0.9, 1.147, 0.945}, 0},
    {582, 215, 63, 45, 44, 127, 119, 366, {0.91, 0.91, 0.86, 0.732, 0.9, 0.98}, 0},
    {582, 211, 62, 45, 41, 100, 86, 366, {1, 1, 0.86, 0.84, 0.87, 0.88}, -5},
    {582, 208, 46, 45, 22, 72, 68, 334, {0.96, 0.96, 1, 1.182, 1.055, 1.245}, -6},
    {582, 209, 83, 45, 64, 130, 96, 366, {0.92, 0.92, 0.958, 0.89, 0.866, 1.115}, -5},
    {582, 215, 83, 44, 64, 63, 63, 266, {1, 1, 1.2, 1.2, 0.95, 1.135}, 4},
    {580, 214, 83, 45, 64, 89, 53, 302, {1, 1, 1.01, 1.15, 1.15, 0.9}, 1},
    {582, 216, 83, 45, 64, 56, 55, 308, {1.05, 1.05, 1.3, 0.92, 1.13, 1.03}, -2},
    {582, 215, 63, 45, 41, 98, 84, 366, {0.95, 0.95, 0.784, 0.92, 1.046, 0.9}, 0}};

using game::self_values::Set;
}  // namespace

GAME_EVENT(vhl_Object_obj_board_Other_10) {
    VHL_TRACE("vhl_Object_obj_board_Other_10");
    (void)other;
    // How far the board is above its base scale: at 0.98 both are 0.1, and a plain size grows by a
    // tenth, as dotdis does from 45 to 49.5. At 0.88 the extra terms vanish.
    const double gx = game::Real(self, v_image_xscale) - 0.88, gy = game::Real(self, v_image_yscale) - 0.88;
    const double y = game::Real(self, v_y);
    Set(self, v_dotdis, 45 + gy * 45);
    Set(self, v_dotscale, 1.4 + gx * 1.4);
    const int lang = TextLanguage();
    // This order is tied to txt1 to txt6 and to label_xscale in each row; moving one entry means
    // moving all three.
    const text::Lines* labels[6] = {&text::label_money,    &text::label_day,       &text::label_progress,
                                    &text::label_upgrades, &text::label_work_time, &text::label_price};
    for (int k = 0; k < 6; ++k)
        vhl::SetString(self, v_txt[k], std::string((*labels[k])[size_t(lang)]).c_str());
    const Row& row = kRows[lang];
    double x1, x2;
    if (lang != 0) {
        // Growth spreads the two columns: for language 1 at scale 0.98, x1 goes left from 582 to
        // 557.75 and x2 goes right from 883 to 887.15.
        x1 = row.label_x - gx * (row.label_x / 2.4);
        x2 = 800 + row.day_x + gx * (row.day_x / 2);
        Set(self, v_yydot, y - 230 - gy * (230 * 1.1));
        Set(self, v_dotx1, 565 - gx * 282.5);
        Set(self, v_dotx2, 800 + row.day_dot_dx + gx * (row.day_dot_dx / 2.2));
        // Values stand to the right of their labels, and the gap grows too: 557.75 + 114 + 11.4 =
        // 683.15 in the same example.
        Set(self, v_xx1, x1 + row.money_gap + gx * row.money_gap);
        Set(self, v_xx2, x2 + row.day_gap + gx * row.day_gap);
        Set(self, v_xx3, x1 + row.rows_gap + gx * row.rows_gap);
    } else {
        // Mirrored: the labels move right and the day column left as the board grows, and the
        // values are placed by subtracting the gaps. At base scale xx1 is 1010 - 138 = 872.
        x1 = row.label_x + gx * (row.label_x / 3.8);
        x2 = row.day_x - gx * (row.day_x / 6);
        Set(self, v_yydot, y - 225 - gy * (225 * 1.1));
        Set(self, v_dotx1, 1030 + gx * (1030 / 3.8));
        Set(self, v_dotx2, 728 - gx * (728 / 7.6));
        Set(self, v_xx1, x1 - row.money_gap - gx * row.money_gap);
        Set(self, v_xx2, x2 - row.day_gap - gx * row.day_gap);
        Set(self, v_xx3, x1 - row.rows_gap - gx * row.rows_gap);
    }
    Set(self, v_x1, x1);
    Set(self, v_x2, x2);
    const double yytxt = y - row.label_rise - gy * (row.label_rise * 1.1);
    Set(self, v_yytxt, yytxt);
    Set(self, v_ydis, row.row_step + gy * row.row_step);
    // num_shift is added as it is, without growth; a negative one lifts the values, so -5 puts
    // them 5 pixels above their labels.
    Set(self, v_yynum, yytxt + row.num_shift);
    Set(self, v_num_scale, 0.88 + gx * 0.88);
    Set(self, v_txt_yscale, kLabelYScale + gx * kLabelYScale);
    for (int k = 0; k < 6; ++k) Set(self, v_txt_xscale[k], row.label_xscale[k] + gx * row.label_xscale[k]);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_board_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
