// obj_zbon_come: a customer walking in from the street to his place `to`, bobbing at 70 % size; on
// arrival he steps up to full size and, at the next top of his bob, hands over to the counter
// customer obj_zbon.
#include "game/base/builtins.h"
#include "game/customers/customer_look.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

namespace {
// Carries one customer through his entrance with all state kept in instance variables. Create
// picks the look, starts him moving left and looks up his start and stop x; Step halts him at
// to_x, grows him and runs the bob; the alarms work the eyes, and Draw only reads what the others
// have set. Speed and image_xscale tell the phases apart: speed above 0 is walking, speed 0 with a
// scale below 1 is growing, and scale 1 is waiting for yy to reach 15. HandOver then creates the
// obj_zbon, passes look, glow and alarms to it and destroys this instance.
int32_t v_to = -1, v_zbon_id = -1, v_body = -1, v_head = -1, v_eyes = -1, v_blink = -1, v_yy = -1, v_walk_mode = -1,
        v_to_x = -1, v_glow_y = -1, v_glow_body_x = -1, v_glow_body_y = -1, v_glow_head_x = -1, v_glow_head_y = -1,
        v_x = -1, v_y = -1, v_depth = -1, v_speed = -1, v_image_xscale = -1, v_image_yscale = -1, v_up_wasa3 = -1,
        v_width = -1;
// Ties each variable name to the slot the code reads it through. Nothing else here fills a slot,
// so a new v_ variable without a row would stay at -1.
const VhlVariableLink kVariables[] = {{"to", &v_to},
                                      {"zbon_id", &v_zbon_id},
                                      {"body", &v_body},
                                      {"head", &v_head},
                                      {"eyes", &v_eyes},
                                      {"blink", &v_blink},
                                      {"yy", &v_yy},
                                      {"walk_mode", &v_walk_mode},
                                      {"to_x", &v_to_x},
                                      {"glow_y", &v_glow_y},
                                      {"glow_body_x", &v_glow_body_x},
                                      {"glow_body_y", &v_glow_body_y},
                                      {"glow_head_x", &v_glow_head_x},
                                      {"glow_head_y", &v_glow_head_y},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"depth", &v_depth},
                                      {"speed", &v_speed},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"up_wasa3", &v_up_wasa3},
                                      {"width", &v_width}};
using namespace game::builtins;

// A named array with static storage because it is also a template argument of PlaceStruct, where a
// string literal is not allowed. NewStruct and the function table must use the same name and
// instantiation.
constexpr char kCounterStruct[] = "vhl_Script____struct___114@vhl_Object_obj_zbon_come_Step_0";
constexpr double kGrow = 0.0034;
// Step compares yy with 15 and 0 for equality, so kBobTop must be a whole multiple of both speeds:
// 15 / 1.5 is 10 steps out and 15 / 0.75 is 20 steps back. These values are exact in binary; a
// kRise of 0.7 would step over 15 and yy would grow without end.
constexpr double kBobTop = 15, kRise = 1.5, kSink = 0.75;
constexpr double kCounterDepth = 280;
constexpr double kWhite = 16777215;

// Start x and stop x of each place, per expansion level; level 2 spreads places 2..5 by e.
struct Place {
    double startX, stopX, spread;
};
constexpr Place kLevel0[] = {{1522, 540, 0}, {1532, 850, 0}, {1542, 1160, 0}};
constexpr Place kLevel1[] = {{1672, 510, 0}, {1712, 790, 0}, {1692, 1070, 0}, {1732, 1350, 0}};
constexpr Place kLevel2[] = {{1892, 490, 0}, {1884, 722, 0.2}, {1876, 954, 0.4}, {1868, 1186, 0.6}, {1920, 1418, 0.8}};

// Finds the row by expansion level and by `to`, which counts from 1 and must be set before this
// runs. If no row matches, neither x nor to_x is written.
void PutOnTheStreet(QBObjectBase* self) {
    const double level = game::GReal(v_up_wasa3), to = game::Real(self, v_to);
    const Place* places = nullptr;
    int count = 0;
    double e = 0;
    if (game::Eq(level, 0)) places = kLevel0, count = 3;
    if (game::Eq(level, 1)) places = kLevel1, count = 4;
    if (game::Eq(level, 2)) {
        places = kLevel2, count = 5;
        const double width = game::GReal(v_width);
        // Half of the width beyond 1600 is shared out by spread. At width 1800 e is 100, so place
        // 5 moves by 80 to start at 2000 and stop at 1498, while place 1 stays put.
        if (game::Gt(width, 1600)) e = (width - 1600) / 2;
    }
    for (int k = 1; k <= count; ++k)
        if (game::Eq(to, k)) {
            const Place& p = places[k - 1];
            vhl::SetReal(self, v_x, p.startX + p.spread * e);
            vhl::SetReal(self, v_to_x, p.stopX + p.spread * e);
        }
}

// Bigger sprites get smaller offsets: 280 pixels at base 0.12 give 0.12 - 0.1 = 0.02, and above
// 336 pixels the result is negative.
double GlowOffset(double base, double size) { return base - size / 2800; }

void HandOver(QBObjectBase* self, QBObjectBase* other) {
    // GameMaker puts the struct's members into the new instance before its Create event, so
    // obj_zbon can already read `to` there.
    LocalValue place =
        game::NewStruct(kCounterStruct, customers::PlaceStruct<kCounterStruct, &v_to>, self, {game::Value(self, v_to)});
    // yy is 15 at this moment, so y + 15 is just where the body would be drawn and the swap shows
    // no jump.
    LocalValue made =
        game::Call(b_instance_create_depth, self, other,
                   {game::Real(self, v_x), game::Real(self, v_y) + 15, kCounterDepth, asset::obj_zbon, place});
    QBObjectBase* counter = Instance_FindById(RValue_ToInt32(made.get()));
    if (counter) {
        // Runs after the creation, so the copied look replaces whatever obj_zbon's own Create put
        // into the same variables.
        customers::CopyLook(self, counter);
        LocalValue glowY = game::Value(self, v_glow_y);
        vhl::Set(counter, v_glow_y, *glowY.get());
        const double body = game::Real(self, v_body), head = game::Real(self, v_head);
        vhl::SetReal(counter, v_glow_body_x, GlowOffset(0.12, game::CallReal(b_sprite_get_width, self, other, {body})));
        vhl::SetReal(counter, v_glow_body_y,
                     GlowOffset(0.17, game::CallReal(b_sprite_get_height, self, other, {body})));
        vhl::SetReal(counter, v_glow_head_x, GlowOffset(0.12, game::CallReal(b_sprite_get_width, self, other, {head})));
        vhl::SetReal(counter, v_glow_head_y,
                     GlowOffset(0.12, game::CallReal(b_sprite_get_height, self, other, {head})));
        // The remaining countdown moves over, so the blink rhythm goes on instead of starting
        // afresh.
        game::SetAlarm(counter, 0, game::Alarm(self, 0));
        if (game::Eq(game::Real(self, v_zbon_id), customers::kBeggar)) game::SetAlarm(counter, 1, game::Alarm(self, 1));
    }
    game::Call(b_instance_destroy, self, other);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_zbon_come_Create_0) {
    VHL_TRACE("vhl_Object_obj_zbon_come_Create_0");
    customers::ChooseLook(self, other);
    vhl::SetReal(self, v_blink, 0);
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {1, 200}));
    // Direction 180 is left, at 2 pixels a step.
    game::Call(b_motion_set, self, other, {180, 2});
    vhl::SetReal(self, v_yy, 0);
    vhl::SetReal(self, v_walk_mode, 1);
    vhl::SetReal(self, v_image_xscale, 0.7);
    vhl::SetReal(self, v_image_yscale, 0.7);
    PutOnTheStreet(self);
    // Read only after ChooseLook has run, since the glow height and the beggar's extra eye alarm
    // depend on the id.
    const double id = game::Real(self, v_zbon_id);
    vhl::SetReal(self, v_glow_y, customers::GlowY(id));
    if (game::Eq(id, customers::kBeggar)) game::SetAlarm(self, 1, 2);
}

GAME_EVENT(vhl_Object_obj_zbon_come_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_zbon_come_Alarm_0");
    customers::Blink(self, other);
}

GAME_EVENT(vhl_Object_obj_zbon_come_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_zbon_come_Alarm_1");
    customers::ToggleEyes(self, other);
}

GAME_EVENT(vhl_Object_obj_zbon_come_Step_0) {
    VHL_TRACE("vhl_Object_obj_zbon_come_Step_0");
    const double speed = game::Real(self, v_speed);
    // Stops him up to one pixel more than a step early and snaps him onto to_x, so he cannot
    // overshoot. From 1522 to 540 at speed 2, x = 544 still walks on, and 542 passes because 539
    // <= 540.
    if (game::Gt(speed, 0) && game::Le(game::Real(self, v_x) - speed - 1, game::Real(self, v_to_x))) {
        vhl::SetReal(self, v_depth, game::Real(self, v_depth) - 1);
        vhl::SetReal(self, v_speed, 0);
        vhl::SetReal(self, v_x, game::Real(self, v_to_x));
    }
    const double scale = game::Real(self, v_image_xscale);
    // Speed is read again here, so growing starts in the very step of the arrival. From 0.7 it
    // takes 88 additions to reach 0.9992, and the 89th step sets exactly 1.
    if (game::Eq(game::Real(self, v_speed), 0) && game::Lt(scale, 1)) {
        if (game::Lt(scale + kGrow, 1)) {
            vhl::SetReal(self, v_image_xscale, scale + kGrow);
            vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) + kGrow);
        } else {
            vhl::SetReal(self, v_image_xscale, 1);
            vhl::SetReal(self, v_image_yscale, 1);
        }
    }
    if (game::Eq(game::Real(self, v_walk_mode), 1)) {
        vhl::SetReal(self, v_yy, game::Real(self, v_yy) + kRise);
        if (game::Eq(game::Real(self, v_yy), kBobTop)) {
            // The scale was updated above, so he can hand over in the same step he reaches full
            // size. Otherwise he goes on bobbing until yy is next at 15.
            if (game::Lt(game::Real(self, v_image_xscale), 1)) {
                vhl::SetReal(self, v_walk_mode, -1);
            } else {
                HandOver(self, other);
                // HandOver has destroyed this instance, so nothing may follow it.
                return;
            }
        }
    } else if (game::Eq(game::Real(self, v_walk_mode), -1)) {
        vhl::SetReal(self, v_yy, game::Real(self, v_yy) - kSink);
        if (game::Eq(game::Real(self, v_yy), 0)) vhl::SetReal(self, v_walk_mode, 1);
    }
}

GAME_EVENT(vhl_Object_obj_zbon_come_Draw_0) {
    VHL_TRACE("vhl_Object_obj_zbon_come_Draw_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), yy = game::Real(self, v_yy);
    const double sx = game::Real(self, v_image_xscale), sy = game::Real(self, v_image_yscale);
    // Head and eyes follow only 70 % of the bob: with yy at 15 the body sits 15 lower and the head
    // 10.5, which makes the head sink into the shoulders a little.
    const double h = y + 0.7 * yy;
    game::Call(b_draw_sprite_ext, self, other, {game::Value(self, v_body), 0, x, y + yy, sx, sy, 0, kWhite, 1});
    game::Call(b_draw_sprite_ext, self, other, {game::Value(self, v_head), 0, x, h, sx, sy, 0, kWhite, 1});
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_eyes), game::Value(self, v_blink), x, h, sx, sy, 0, kWhite, 1});
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kCounterStruct, reinterpret_cast<void*>(&customers::PlaceStruct<kCounterStruct, &v_to>)},
    VHL_FN(vhl_Object_obj_zbon_come_Create_0),
    VHL_FN(vhl_Object_obj_zbon_come_Alarm_0),
    VHL_FN(vhl_Object_obj_zbon_come_Alarm_1),
    VHL_FN(vhl_Object_obj_zbon_come_Step_0),
    VHL_FN(vhl_Object_obj_zbon_come_Draw_0)};
// Built during static initialisation, so it has to stay below the tables it hands over.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
