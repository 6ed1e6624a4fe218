// obj_pyrex: the kibbeh tray, eight places in two rows. A press takes the next piece out as a plate
// (the lower row first, from the left), or takes up again a plate that lies unheld; a press on an
// empty tray only squashes it.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"
#include "game/drinks_side_stations/kibbeh.h"

namespace {
int32_t v_mo_i = -1, v_xx = -1, v_yy = -1, v_to = -1, v_image_speed = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_grow = -1, v_x = -1, v_y = -1, v_depth = -1, v_mode = -1, v_placed = -1, v_visible = -1,
        v_sprite_index = -1, v_up_kibbeh = -1, v_up_heater = -1;
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},       {"xx", &v_xx},         {"yy", &v_yy},
    {"to", &v_to},           {"image_speed", &v_image_speed}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"grow", &v_grow}, {"x", &v_x},
    {"y", &v_y},             {"depth", &v_depth},   {"mode", &v_mode},
    {"placed", &v_placed},   {"visible", &v_visible}, {"sprite_index", &v_sprite_index},
    {"up_kibbeh", &v_up_kibbeh}, {"up_heater", &v_up_heater}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;

constexpr char kPlateStruct[] = "vhl_Script____struct___76@vhl_Object_obj_pyrex_Step_1";
constexpr double kWhite = 16777215;
constexpr double kTaken = 0.94, kTakenGrow = 0.01, kEmptyPress = 0.86, kEmptyGrow = 0.02;
constexpr double kPlateDepth = -20, kPlateOffset = 2, kSandwichLine = 620;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Is;

// {to: to, mo_i: mo_i}
RValue* vhl_Script____struct___76_obj_pyrex_Step_1(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                    RValue** args) {
    VHL_TRACE(kPlateStruct);
    vhl::Set(self, v_to, vhl::Arg(argc, args, 0));
    vhl::Set(self, v_mo_i, vhl::Arg(argc, args, 1));
    return result;
}

// Whether any instance of the object passes the test.
template <class Fn>
bool Any(QBObjectBase*& self, QBObjectBase*& other, double object, Fn&& test) {
    bool found = false;
    game::With(self, other, object, [&](QBObjectBase* i) {
        if (!test(i)) return true;
        found = true;
        return false;
    });
    return found;
}

// A press on a roll in use, or below the counter line while a sandwich is being worked, is theirs.
bool LeftToOthers(QBObjectBase*& self, QBObjectBase*& other, double px, double py) {
    const double heater = game::GReal(v_up_heater);
    if (game::Gt(heater, -1) && game::Lt(heater, 2) &&
        game::CallBool(b_position_meeting, self, other, {px, py, asset::obj_roll_2}) &&
        Any(self, other, asset::obj_roll_2, [](QBObjectBase* roll) {
            return Is(roll, v_placed, 1) && (Is(roll, v_mode, 1) || Is(roll, v_mode, 4));
        }))
        return true;
    return Any(self, other, asset::obj_sandwich,
               [](QBObjectBase* s) { return Is(s, v_placed, 1) && Is(s, v_mode, 2); }) &&
           game::Gt(py, kSandwichLine);
}

// The first plate that nobody holds and that is not being served follows pointer mo_i again.
bool TakeUpPlate(QBObjectBase*& self, QBObjectBase*& other) {
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_kibbeh_take})) return false;
    const double device = R(self, v_mo_i);
    QBObjectBase* tray = self;
    const bool taken = !game::With(self, other, asset::obj_kibbeh_take, [&](QBObjectBase* plate) {
        if (Is(plate, v_mode, 2) || !Is(plate, v_mo_i, -1)) return true;
        Set(plate, v_mo_i, device);
        cola::Sound(plate, asset::snd_knife_catch, 1, 1, cola::Random(plate, 0.95, 1.05));
        Set(plate, v_depth, kPlateDepth);
        Set(plate, v_mode, 0);
        kibbeh::Squash(tray, kTakenGrow, kTaken);
        return false;
    });
    return taken;
}

// The next piece, lower row first, from the left; 0 when the tray holds none.
int NextPiece(QBObjectBase* self) {
    for (int n = kibbeh::kPlaces; n >= 1; --n)
        if (game::Eq(kibbeh::Place(self, n), kibbeh::kPiece)) return n;
    return 0;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_pyrex_Create_0) {
    VHL_TRACE("vhl_Object_obj_pyrex_Create_0");
    if (game::Eq(game::GReal(v_up_kibbeh), -1)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    Set(self, v_image_speed, 0);
    for (int n = 1; n <= kibbeh::kPlaces; ++n) Set(self, kibbeh::PlaceVar(n), kibbeh::kEmpty);
}

// Presses of pointer devices 0, 1 and 2; a press that is not the tray's ends the event.
GAME_EVENT(vhl_Object_obj_pyrex_Step_1) {
    VHL_TRACE("vhl_Object_obj_pyrex_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!cola::PressedOn(self, i)) continue;
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;  // paused
        const double px = game::CallReal(b_mouse_x, self, other, {i}), py = game::CallReal(b_mouse_y, self, other, {i});
        if (LeftToOthers(self, other, px, py)) return;
        Set(self, v_mo_i, i);
        if (TakeUpPlate(self, other)) return;
        const int n = NextPiece(self);
        if (n == 0) {
            cola::Sound(self, asset::snd_kibbeh_empty, 1, 0.5, cola::Random(self, 0.95, 1.05));
            kibbeh::Squash(self, kEmptyGrow, kEmptyPress);
            return;
        }
        cola::Sound(self, asset::snd_kibbeh_land_right, 1, 1, cola::Random(self, 0.9, 1.1));
        kibbeh::Squash(self, kTakenGrow, kTaken);
        Set(self, v_xx, R(self, v_x) + kibbeh::kPlaceDx[n]);
        Set(self, v_yy, R(self, v_y) + kibbeh::kPlaceDy[n]);
        Set(self, kibbeh::PlaceVar(n), kibbeh::kReserved);
        Set(self, v_to, n);
        LocalValue literal = game::NewStruct(kPlateStruct, vhl_Script____struct___76_obj_pyrex_Step_1, self,
                                             {game::Value(self, v_to), game::Value(self, v_mo_i)});
        game::Call(b_instance_create_depth, self, other,
                   {R(self, v_xx) - kPlateOffset, R(self, v_yy) - kPlateOffset, kPlateDepth,
                    asset::obj_kibbeh_take, literal});
    }
}

// The spring-back after a squash; nothing clamps it.
GAME_EVENT(vhl_Object_obj_pyrex_Step_0) {
    VHL_TRACE("vhl_Object_obj_pyrex_Step_0");
    (void)other;
    if (!game::Lt(R(self, v_image_xscale), 1)) return;
    Set(self, v_image_xscale, R(self, v_image_xscale) + R(self, v_grow));
    Set(self, v_image_yscale, R(self, v_image_yscale) + R(self, v_grow));
}

// The dish, the pieces, then the dish's front over them.
GAME_EVENT(vhl_Object_obj_pyrex_Draw_0) {
    VHL_TRACE("vhl_Object_obj_pyrex_Draw_0");
    game::Call(b_draw_self, self, other);
    const double x = R(self, v_x), y = R(self, v_y);
    for (int n = 1; n <= kibbeh::kPlaces; ++n)
        if (game::Eq(kibbeh::Place(self, n), kibbeh::kPiece))
            game::Call(b_draw_sprite, self, other,
                       {asset::spr_kibbeh_piece, 0, x + kibbeh::kPlaceDx[n], y + kibbeh::kPlaceDy[n]});
    game::Call(b_draw_sprite_ext, self, other,
               {R(self, v_sprite_index), 1, x, y, R(self, v_image_xscale), R(self, v_image_yscale), 0, kWhite, 1});
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kPlateStruct, reinterpret_cast<void*>(&vhl_Script____struct___76_obj_pyrex_Step_1)},
    VHL_FN(vhl_Object_obj_pyrex_Create_0), VHL_FN(vhl_Object_obj_pyrex_Step_1), VHL_FN(vhl_Object_obj_pyrex_Step_0),
    VHL_FN(vhl_Object_obj_pyrex_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
