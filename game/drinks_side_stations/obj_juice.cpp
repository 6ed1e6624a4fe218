// obj_juice: the juice rack with its four places. A press takes the full glass nearest to it (or
// takes up again the glass flying home), unless the game is paused or the press is the cook's sign's
// or the knife holder's. It draws the glasses standing on it, and those coming down onto it, in one
// fixed order under the cook's fourth sign.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/juice.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_j[5] = {-1, -1, -1, -1, -1};
int32_t v_index_juice = -1, v_mo_i = -1, v_depth = -1, v_x = -1, v_y = -1, v_id = -1, v_mode = -1, v_to = -1,
        v_xstart = -1, v_ystart = -1, v_lived_time = -1, v_visible = -1, v_signs = -1, v_sign3y = -1,
        v_sign4y = -1, v_s4scale = -1, v_col4 = -1, v_yy = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_up_juice = -1, v_lang = -1;
const VhlVariableLink kVariables[] = {
    {"j1", &v_j[1]}, {"j2", &v_j[2]}, {"j3", &v_j[3]}, {"j4", &v_j[4]}, {"index_juice", &v_index_juice},
    {"mo_i", &v_mo_i}, {"depth", &v_depth}, {"x", &v_x}, {"y", &v_y}, {"id", &v_id}, {"mode", &v_mode},
    {"to", &v_to}, {"xstart", &v_xstart}, {"ystart", &v_ystart}, {"lived_time", &v_lived_time},
    {"visible", &v_visible}, {"signs", &v_signs}, {"sign3y", &v_sign3y}, {"sign4y", &v_sign4y},
    {"s4scale", &v_s4scale}, {"col4", &v_col4}, {"yy", &v_yy}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"up_juice", &v_up_juice}, {"lang", &v_lang}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;

// {to: n, mo_i: mo_i}, one literal per place: 42..45 for the nearest glass, 46..49 for the fallback.
RValue* Glass(QBObjectBase* self, int n, RValue* result, int argc, RValue** args) {
    vhl::SetReal(self, v_to, n);
    vhl::Set(self, v_mo_i, vhl::Arg(argc, args, 0));
    return result;
}
#define JUICE_GLASS(number, place)                                                                         \
    constexpr char kGlass##number[] = "vhl_Script____struct___" #number "@vhl_Object_obj_juice_Step_1";   \
    RValue* Glass##number(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {     \
        VHL_TRACE(kGlass##number);                                                                         \
        return Glass(self, place, result, argc, args);                                                     \
    }
JUICE_GLASS(42, 4)
JUICE_GLASS(43, 2)
JUICE_GLASS(44, 3)
JUICE_GLASS(45, 1)
JUICE_GLASS(46, 4)
JUICE_GLASS(47, 2)
JUICE_GLASS(48, 3)
JUICE_GLASS(49, 1)
#undef JUICE_GLASS

struct Literal {
    const char* name;
    CompiledRoutine fn;
};
// By place, in the order the places are tried: 4, 2, 3, 1.
constexpr int kOrder[4] = {4, 2, 3, 1};
const Literal kNearest[5] = {{}, {kGlass45, Glass45}, {kGlass43, Glass43}, {kGlass44, Glass44}, {kGlass42, Glass42}};
const Literal kFallback[5] = {{}, {kGlass49, Glass49}, {kGlass47, Glass47}, {kGlass48, Glass48}, {kGlass46, Glass46}};

// The 8 x 8 hit mask spread over the four places and a little around them.
constexpr double kAreaXScale = 24, kAreaYScale = 15;
constexpr double kFar = 1000, kLowPress = 690, kSignOverRack = 50, kSignDrawn = 80;
constexpr double kTakenDepth = -20, kRetakeGain = 0.7;

using game::self_values::R;
using game::self_values::Set;
bool Full(QBObjectBase* self, int n) { return game::Eq(R(self, v_j[n]), juice::kFull); }

// A press on a sign's area while the fourth sign hangs down over the rack is the sign's.
bool SignsPress(QBObjectBase*& self, QBObjectBase*& other, double px, double py) {
    if (!game::CallBool(b_position_meeting, self, other, {px, py, asset::obj_signs_click})) return false;
    bool hanging = false;
    game::With(self, other, asset::obj_arm_left, [&](QBObjectBase* arm) {
        if (game::Gt(R(arm, v_sign4y), kSignOverRack)) hanging = true;
    });
    return hanging;
}

// The glass flying home is taken up again by the pressing device; false when none flies.
bool Retake(QBObjectBase*& self, QBObjectBase*& other) {
    const double device = R(self, v_mo_i);
    return !game::With(self, other, asset::obj_juice_take, [&](QBObjectBase* glass) {
        if (!game::Eq(R(glass, v_mode), 3)) return true;
        Set(glass, v_mo_i, device);
        Station_PlaySound(glass, asset::snd_juice_taken, kRetakeGain, Station_Random(glass, 1.2, 1.4));
        Set(glass, v_depth, kTakenDepth);
        Set(glass, v_mode, 0);
        return false;
    });
}

// The place whose glass a press at (px, py) takes: the nearest full one, ties and the low row going to
// the front places; 0 when no glass is full.
int Choose(QBObjectBase* self, double px, double py) {
    double d[5] = {};
    for (int n = 1; n <= 4; ++n)
        d[n] = Full(self, n) ? game::CallReal(b_point_distance, self, self, {px, py, juice::kPlaceX[n], juice::kPlaceY[n]})
                             : kFar;
    const double nearest = game::CallReal(b_min, self, self, {d[1], d[2], d[3], d[4]});
    for (int n : kOrder) {
        if (!game::Eq(d[n], nearest) || !Full(self, n)) continue;
        // The back glass is reached from below only past empty front places.
        if (n == 3 && !game::Lt(py, kLowPress) && (Full(self, 1) || Full(self, 2))) continue;
        return n;
    }
    for (int n : kOrder)
        if (Full(self, n)) return -n;
    return 0;
}

// Whether px lies beyond the reach of the full glasses: right past the rightmost full one's reach,
// or left of the rack with the leftmost place empty.
bool OutOfReach(QBObjectBase* self, double px) {
    const double x = R(self, v_x);
    if (!Full(self, 4)) {
        if (game::Gt(px, x + 80)) return true;
        if (!Full(self, 3)) {
            if (game::Gt(px, x + 55)) return true;
            if (!Full(self, 2) && game::Gt(px, x + 30)) return true;
        }
    }
    return !Full(self, 1) && game::Lt(px, x - 80);
}

void Take(QBObjectBase*& self, QBObjectBase*& other, int n, const Literal& literal) {
    Set(self, v_j[n], juice::kTaken);
    LocalValue init = game::NewStruct(literal.name, literal.fn, self, {game::Value(self, v_mo_i)});
    game::Call(b_instance_create_depth, self, other,
               {juice::kPlaceX[n], juice::kPlaceY[n], kTakenDepth, asset::obj_juice_take, init});
    if (n == 1) juice::RelayoutKnife(self, other);
}

// Glasses of place n that the rack draws: refills late in their flight, returning ones on their way down.
void DrawRefills(QBObjectBase*& self, QBObjectBase*& other, int n) {
    if (!game::Eq(R(self, v_j[n]), juice::kRefilling)) return;
    game::With(self, other, asset::obj_juice_add, [&](QBObjectBase* glass) {
        if (game::Gt(R(glass, v_lived_time), 50) && game::Eq(R(glass, v_to), n)) game::Call(b_draw_self, glass, other);
    });
}
template <class Down>
void DrawReturning(QBObjectBase*& self, QBObjectBase*& other, int n, Down&& down) {
    if (!game::Eq(R(self, v_j[n]), juice::kReturning)) return;
    game::With(self, other, asset::obj_juice_take, [&](QBObjectBase* glass) {
        // A glass taken up again is in a hand, and draws itself there.
        if (!game::Eq(R(glass, v_to), n) || !game::Eq(R(glass, v_mode), 3)) return;
        if (down(R(glass, v_x), R(glass, v_y), R(glass, v_xstart), R(glass, v_ystart)))
            game::Call(b_draw_self, glass, other);
    });
}
void DrawFull(QBObjectBase* self, QBObjectBase* other, int n) {
    if (Full(self, n))
        game::Call(b_draw_sprite, self, other,
                   {asset::spr_juice_cup, R(self, v_index_juice), juice::kPlaceX[n], juice::kPlaceY[n]});
}

// The cook's fourth sign hangs over the rack: drawn again here, over the glasses.
void DrawFourthSign(QBObjectBase*& self, QBObjectBase*& other) {
    double breath = 0;
    game::With(self, other, asset::obj_man_body, [&](QBObjectBase* body) {
        breath = R(body, v_yy);
        return false;
    });
    game::With(self, other, asset::obj_arm_left, [&](QBObjectBase* arm) {
        if (!game::Eq(R(arm, v_signs), 4) || !game::Eq(R(arm, v_visible), 1) || !game::Gt(R(arm, v_mode), 0) ||
            !game::Eq(R(arm, v_sign3y), 90) || !game::Ge(R(arm, v_sign4y), kSignDrawn))
            return;
        const double x = R(arm, v_x), h = R(arm, v_y) - 29 + 90 + 90 + R(arm, v_sign4y) + breath;
        const double scale = R(arm, v_s4scale), level = R(arm, v_col4);
        const double colour = game::CallReal(b_make_colour_rgb, arm, other, {level, 255, level});
        game::Call(b_draw_sprite_ext, arm, other, {asset::spr_sign_board, 0, x + 150, h, scale, scale, 0, colour, 1});
        game::Call(b_draw_sprite, arm, other, {asset::spr_sign_pictures, 2, x + 152, h + 3});
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_juice_Create_0) {
    VHL_TRACE("vhl_Object_obj_juice_Create_0");
    if (game::Eq(game::GReal(v_up_juice), -1)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    Set(self, v_index_juice, game::Eq(game::GReal(v_lang), 0) ? 0 : 1);
    for (int n = 1; n <= 4; ++n) Set(self, v_j[n], juice::kEmpty);
    Set(self, v_depth, -9);
    Set(self, v_image_xscale, kAreaXScale);
    Set(self, v_image_yscale, kAreaYScale);
}

// Presses of pointer devices 0, 1 and 2; at most one glass is taken a step.
GAME_EVENT(vhl_Object_obj_juice_Step_1) {
    VHL_TRACE("vhl_Object_obj_juice_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double px = game::CallReal(b_mouse_x, self, other, {i}), py = game::CallReal(b_mouse_y, self, other, {i});
        if (!game::CallBool(b_position_meeting, self, other, {px, py, game::Value(self, v_id)})) continue;
        if (!game::Eq(game::ObjReal(asset::obj_pause, v_visible), 1)) return;  // paused
        if (SignsPress(self, other, px, py)) return;
        Set(self, v_mo_i, i);
        if (Retake(self, other)) return;
        if (game::CallBool(b_position_meeting, self, other, {px, py, asset::obj_knife_click})) return;
        const double device = R(self, v_mo_i);
        const double mx = game::CallReal(b_mouse_x, self, other, {device});
        const double my = game::CallReal(b_mouse_y, self, other, {device});
        if (OutOfReach(self, mx)) return;
        const int place = Choose(self, mx, my);
        if (place == 0) continue;
        Take(self, other, place > 0 ? place : -place, place > 0 ? kNearest[place] : kFallback[-place]);
        return;
    }
}

// Back to front: place 3, 1, 4, 2, the fourth sign, then the refills still in the air over 1, 4 and 2.
GAME_EVENT(vhl_Object_obj_juice_Draw_0) {
    VHL_TRACE("vhl_Object_obj_juice_Draw_0");
    DrawRefills(self, other, 3);
    DrawFull(self, other, 3);
    DrawReturning(self, other, 3, [](double, double y, double, double ystart) { return game::Le(y, ystart); });
    DrawFull(self, other, 1);
    DrawReturning(self, other, 1, [](double x, double y, double xstart, double ystart) {
        return game::Le(y, ystart) || game::Lt(x, xstart);
    });
    DrawFull(self, other, 4);
    DrawReturning(self, other, 4, [](double x, double y, double xstart, double ystart) {
        return game::Le(y, ystart) || game::Gt(x, xstart);
    });
    DrawFull(self, other, 2);
    DrawFourthSign(self, other);
    for (int n : {1, 4, 2}) DrawRefills(self, other, n);
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kGlass42, reinterpret_cast<void*>(&Glass42)}, VhlFunction{kGlass43, reinterpret_cast<void*>(&Glass43)},
    VhlFunction{kGlass44, reinterpret_cast<void*>(&Glass44)}, VhlFunction{kGlass45, reinterpret_cast<void*>(&Glass45)},
    VhlFunction{kGlass46, reinterpret_cast<void*>(&Glass46)}, VhlFunction{kGlass47, reinterpret_cast<void*>(&Glass47)},
    VhlFunction{kGlass48, reinterpret_cast<void*>(&Glass48)}, VhlFunction{kGlass49, reinterpret_cast<void*>(&Glass49)},
    VHL_FN(vhl_Object_obj_juice_Create_0),
    VHL_FN(vhl_Object_obj_juice_Step_1),
    VHL_FN(vhl_Object_obj_juice_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
