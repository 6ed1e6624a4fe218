// obj_roll_clicked: decides what one press on the overlapping counter items meant. Pressed items mark
// themselves in the Begin Step; this resolver's alarm runs in the same step's alarm pass and takes the
// item nearest the pointer: a wrapped sandwich is picked up, otherwise a roll bounces with a ring.
// Items at the same distance all react. Every press flag is cleared and the resolver ends.
#include <algorithm>

#include "game/base/builtins.h"
#include "game/bread_fillings/rolls.h"
#include "game/sandwich_station/station.h"

namespace {
// Each slot starts at -1 and is handed out by address beside its name in kVariables. Nothing else
// in this file writes them, so a slot left out of that table would stay -1.
int32_t v_mo_i = -1, v_chosen = -1, v_clicked = -1, v_placed = -1, v_x = -1, v_y = -1, v_yhold = -1, v_mode = -1,
        v_spd = -1, v_depth = -1, v_toasted = -1, v_scale = -1;
int32_t v_dis[3] = {-1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},       {"chosen", &v_chosen}, {"clicked", &v_clicked}, {"placed", &v_placed},
    {"x", &v_x},             {"y", &v_y},           {"yhold", &v_yhold},     {"mode", &v_mode},
    {"spd", &v_spd},         {"depth", &v_depth},   {"toasted", &v_toasted}, {"scale", &v_scale},
    {"dis_1", &v_dis[0]},    {"dis_2", &v_dis[1]},  {"dis_3", &v_dis[2]}};
using namespace game::builtins;

// kNone fills the distance of a place where nothing was pressed. It has to exceed any real
// distance on the counter, because the smallest of the three values wins.
constexpr double kNone = 1000, kSandwichPickSound = 422, kBounce = 0.9;

double DistanceTo(QBObjectBase* item, double px, double py) {
    return Rolls_Distance(item, game::Real(item, v_x), game::Real(item, v_y), px, py);
}

// dis_<place> of every pressed item of the object on a place; a later one on the same place wins.
void Measure(QBObjectBase*& self, QBObjectBase*& other, double object, double px, double py) {
    // game::With takes self by reference and rebinds it while it walks the items, so the resolver
    // is held apart; the distances belong on it and not on the item.
    QBObjectBase* resolver = self;
    game::With(self, other, object, [&](QBObjectBase* item) {
        const int place = Rolls_Place(game::Real(item, v_placed));
        // Place 0 means the item lies on no place and is skipped. Places count from 1 and the
        // array from 0, so an item on place 2 fills dis_2 through v_dis[1].
        if (game::Eq(game::Real(item, v_clicked), 1) && place)
            vhl::SetReal(resolver, v_dis[place - 1], DistanceTo(item, px, py));
    });
}

// With no press the sum is 3 * 1000 = 3000. One item pressed 120 away makes it 2120, which tells
// the alarm that something was hit.
double Sum(QBObjectBase* self) {
    return game::Real(self, v_dis[0]) + game::Real(self, v_dis[1]) + game::Real(self, v_dis[2]);
}

// A pointer claim is kept only by a sandwich being carried.
void DropStaleClaim(QBObjectBase* sandwich) {
    const double mode = game::Real(sandwich, v_mode);
    // Modes 3 and 4 keep the claim. PickUp sets mode 3 before this runs in the same pass, so the
    // sandwich just taken keeps its pointer.
    if (!game::Eq(game::Real(sandwich, v_mo_i), -1) && !game::Eq(mode, 3) && !game::Eq(mode, 4))
        vhl::SetReal(sandwich, v_mo_i, -1);
}

void PickUp(QBObjectBase* sandwich, double px, double py) {
    vhl::SetReal(sandwich, v_depth, -20);
    vhl::SetReal(sandwich, v_mode, 3);
    vhl::SetReal(sandwich, v_spd, 5);
    // The target is raised by yhold: with the pointer at y 500 and a yhold of 40 the sandwich
    // heads for 460. The call sets direction and speed once, so it does not follow a pointer that
    // moves later.
    game::Call(b_move_towards_point, sandwich, sandwich,
               {px, py - game::Real(sandwich, v_yhold), game::Real(sandwich, v_spd)});
    Station_PlaySound(sandwich, kRollPickSound, 0.5, Station_Random(sandwich, 0.9, 1.1));
    Station_PlaySound(sandwich, kSandwichPickSound, 0.5, Station_Random(sandwich, 1, 1.2));
}

void Bounce(QBObjectBase* self, QBObjectBase* roll) {
    // The ring goes to a fixed spot, whichever roll was pressed, and is created from the resolver.
    game::Call(b_instance_create_depth, self, self, {600, 712, -10, asset::obj_circle_hint});
    vhl::SetReal(roll, v_scale, kBounce);
    if (game::Eq(game::Real(roll, v_toasted), 0))
        Station_PlaySound(roll, kRollPickSound, 0.6, Station_Random(roll, 1.1, 1.25));
    else
        Station_PlaySound(roll, kRollLandSound, 0.6, Station_Random(roll, 1, 1.2));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_roll_clicked_Create_0) {
    VHL_TRACE("vhl_Object_obj_roll_clicked_Create_0");
    (void)other;
    game::SetAlarm(self, 0, 1);
    // The distances must be filled before the alarm, since Measure writes only the places that
    // have a pressed item. mo_i is not set here, yet the alarm reads it, so it must be assigned by
    // then.
    for (int32_t id : v_dis) vhl::SetReal(self, id, kNone);
}

GAME_EVENT(vhl_Object_obj_roll_clicked_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_roll_clicked_Alarm_0");
    QBObjectBase* resolver = self;
    const double device = game::Real(self, v_mo_i);
    // The pointer is read once, so measuring and choosing below work from the same point.
    const double px = Rolls_PointerX(self, device), py = Rolls_PointerY(self, device);
    LocalValue zero = game::Num(0);

    Measure(self, other, asset::obj_sandwich, px, py);
    // Rolls are not even measured once a pressed sandwich is found, so a sandwich wins over a roll
    // that lies nearer.
    if (!game::Eq(Sum(self), 3 * kNone)) {
        // Distances of 1000, 85 and 140 give 85; the empty place drops out by itself.
        const double chosen = std::min({game::Real(self, v_dis[0]), game::Real(self, v_dis[1]), game::Real(self, v_dis[2])});
        vhl::SetReal(self, v_chosen, chosen);
        game::With(self, other, asset::obj_sandwich, [&](QBObjectBase* sandwich) {
            // The distance is worked out again and compared with the stored minimum, so an item
            // must not move between Measure and this test.
            if (game::Eq(DistanceTo(sandwich, px, py), chosen)) PickUp(sandwich, px, py);
            vhl::SetReal(sandwich, v_clicked, 0);
            // Clearing the rolls' flags as well keeps this press from counting for a roll later.
            // The write repeats for each sandwich, with the same result.
            game::ObjSetQuiet(asset::obj_roll_1, v_clicked, *zero.get());
            DropStaleClaim(sandwich);
        });
        game::Call(b_instance_destroy, resolver, resolver);
        // Destroying an instance does not end its running event, so without this return the roll
        // pass would still run, with the sandwich distances in dis_1 to dis_3.
        return;
    }

    Measure(self, other, asset::obj_roll_1, px, py);
    // If no roll was pressed either, this stays at 1000 and the pass below serves to clear the
    // flags.
    const double chosen = std::min({game::Real(self, v_dis[0]), game::Real(self, v_dis[1]), game::Real(self, v_dis[2])});
    vhl::SetReal(self, v_chosen, chosen);
    game::With(self, other, asset::obj_roll_1, [&](QBObjectBase* roll) {
        if (game::Eq(DistanceTo(roll, px, py), chosen)) Bounce(resolver, roll);
        vhl::SetReal(roll, v_clicked, 0);
        // The inner With rebinds the pointers it is given, so it gets copies and the outer loop's
        // self and other stay intact.
        QBObjectBase* s = roll;
        QBObjectBase* o = resolver;
        game::With(s, o, asset::obj_sandwich, [&](QBObjectBase* sandwich) {
            vhl::SetReal(sandwich, v_clicked, 0);
            DropStaleClaim(sandwich);
        });
    });
    game::Call(b_instance_destroy, resolver, resolver);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_roll_clicked_Create_0),
                                  VHL_FN(vhl_Object_obj_roll_clicked_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
