// The shop after the window changed size: the offsets the shop takes from the view's size (the
// potato cutter and the wall decoration with the right edge, the decoration up on a tall view, the
// back button by the right edge and the top, the right wall by the window's shape) are worked out
// for the new view, and every piece placed by them moves by the difference.
#include <algorithm>
#include <cmath>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/settings_panel.h"
#include "game/shell/screen_fit.h"

namespace {
int32_t v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_image_yscale = -1, v_is = -1, v_wid = -1, v_wid2 = -1,
        v_hei2 = -1, g_width = -1, g_height = -1, g_thisisos = -1, g_up_wasa3 = -1, g_x1 = -1, g_y1 = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x},       {"y", &v_y},       {"xstart", &v_xstart}, {"ystart", &v_ystart}, {"image_yscale", &v_image_yscale},
    {"is", &v_is},     {"wid", &v_wid},   {"wid2", &v_wid2},     {"hei2", &v_hei2},     {"width", &g_width},
    {"height", &g_height}, {"thisisos", &g_thisisos}, {"up_wasa3", &g_up_wasa3}, {"x1", &g_x1}, {"y1", &g_y1}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

using game::self_values::R;
using game::self_values::Set;
void Add(QBObjectBase* self, int32_t id, double d) { Set(self, id, R(self, id) + d); }

// round() of game code: a half goes to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

// The shop's offsets for a view of this size, as its set-up works them out.
struct Offsets {
    double wid = 0, wid2 = 0, hei2 = 0, backX = 0, backY = 0, wallX = 0, wallY = 0;
};
Offsets For(double width, double height) {
    Offsets o;
    const double os = game::GReal(g_thisisos), ratio = height > 0 ? width / height : 0;
    if (game::Gt(width, 1600)) {
        o.wid = std::min(RoundEven((width - 1600) * 0.15), 40.0);
        o.wid2 = std::min(RoundEven((width - 1600) * 0.5), 100.0);
        o.backX = RoundEven((width - 1600) * 0.6) - (game::Eq(os, 0) ? 18 : 0);
    }
    if (game::Eq(os, 2) && game::Eq(height, 780)) o.backX -= 35;
    if (game::Gt(height, 780)) {
        o.hei2 = RoundEven((height - 780) * 0.2);
        o.backY = -RoundEven((height - 780) * 0.5);
    }
    if (game::Lt(ratio, 1.76)) o.wallY = -64;
    const double level = game::GReal(g_up_wasa3);
    if (game::Eq(level, 1) && game::Eq(os, 0) && game::Gt(ratio, 1.7)) o.wallX = 40;
    if (game::Eq(level, 1) && game::Gt(os, 0) && game::Gt(ratio, 2.1)) o.wallX = (ratio - 2.1) * 150;
    return o;
}
// The potato cutter's hot-spot moves half the wide offset once it is over 20.
double CutterShift(double wid) { return game::Gt(wid, 20) ? wid / 2 : 0; }

void Refit(QBObjectBase* self, QBObjectBase* other) {
    const ScreenFit_View& before = ScreenFit_Before();
    const Offsets was = For(before.width, before.height), now = For(game::GReal(g_width), game::GReal(g_height));
    const double dwid2 = now.wid2 - was.wid2, dhei2 = now.hei2 - was.hei2;
    game::With(self, other, asset::obj_shop, [&](QBObjectBase* shop) {
        Set(shop, v_wid, now.wid);
        Set(shop, v_wid2, now.wid2);
        Set(shop, v_hei2, now.hei2);
    });
    game::With(self, other, asset::obj_shop_click, [&](QBObjectBase* spot) {
        const double is = R(spot, v_is);
        if (game::Eq(is, 3)) Add(spot, v_x, CutterShift(now.wid) - CutterShift(was.wid));
        const bool bg = game::Eq(is, 15);
        if (!bg && !game::Eq(is, 14)) return;
        Add(spot, v_x, dwid2);
        if (bg) {
            Add(spot, v_y, -dhei2 * 1.25);
            Add(spot, v_image_yscale, dhei2 * 0.03);
        }
        const auto follow = [&](QBObjectBase* piece, bool anchored) {
            if (!game::Eq(R(piece, v_is), is)) return;
            Add(piece, v_x, dwid2);
            if (bg) Add(piece, v_y, -dhei2);
            if (anchored) Set(piece, v_xstart, R(piece, v_x)), Set(piece, v_ystart, R(piece, v_y));
        };
        game::With(spot, other, asset::obj_shop_tag, [&](QBObjectBase* tag) { follow(tag, true); });
        game::With(spot, other, asset::obj_shop_arrow, [&](QBObjectBase* arrow) { follow(arrow, false); });
    });
    const double dx = now.backX - was.backX, dy = now.backY - was.backY;
    for (double piece : {double(asset::obj_shop_back), double(asset::obj_shop_coin_icon)})
        game::With(self, other, piece, [&](QBObjectBase* p) {
            Add(p, v_x, dx);
            Add(p, v_y, dy);
        });
    game::With(self, other, asset::obj_shop_rightwall, [&](QBObjectBase* wall) {
        if (game::Eq(game::GReal(g_up_wasa3), 2)) return;
        Add(wall, v_x, now.wallX - was.wallX);
        Add(wall, v_y, now.wallY - was.wallY);
    });
    Settings_FollowView(self, other, game::GReal(g_x1) - before.x1, game::GReal(g_y1) - before.y1);
}

[[maybe_unused]] const bool g_registered = ScreenFit_Register(asset::room_shop, Refit);
}  // namespace
