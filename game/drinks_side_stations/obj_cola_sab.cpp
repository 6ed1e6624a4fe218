// obj_cola_sab: the stream from a tap (sprite_index tells which). It runs down, starts the pour and
// fill sounds and the machine's fill count when it reaches the cup, and runs out once the machine
// says so; then the tap closes and the sounds fade. The machine draws it.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"

namespace {
// Runs one stream through three modes, with top as the shared measure of how much of its picture
// shows. In mode 0 top falls from 95 to 0; arrival starts the sounds, sets the alarms for bubbles
// and fill sound, and wakes the machine's own alarm. Mode 1 does nothing in Step, so the stream
// stands until its mode becomes 2. Then top climbs to 60, the machine's tap flag is cleared, the
// sounds fade and the instance is destroyed. The sprite decides which tap's sounds, alarms and
// flag are used.
int32_t v_image_speed = -1, v_top = -1, v_add = -1, v_mode = -1, v_image_index = -1, v_sprite_index = -1,
        v_alarm = -1, v_a_tap = -1, v_b_tap = -1, v_x = -1, v_y = -1, v_depth = -1, v_is = -1, v_up_cola = -1,
        v_lag = -1;
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"top", &v_top},     {"add", &v_add},     {"mode", &v_mode},
    {"image_index", &v_image_index}, {"sprite_index", &v_sprite_index}, {"alarm", &v_alarm},
    {"a_tap", &v_a_tap},             {"b_tap", &v_b_tap}, {"x", &v_x},         {"y", &v_y},
    {"depth", &v_depth},             {"is", &v_is},       {"up_cola", &v_up_cola}, {"lag", &v_lag}};
using namespace game::builtins;

// The same string serves as the constructor's trace name, its name in NewStruct and its name in
// the function table, so the three stay equal.
constexpr char kBubblesA[] = "vhl_Script____struct___46@vhl_Object_obj_cola_sab_Alarm_0";
constexpr char kBubblesB[] = "vhl_Script____struct___47@vhl_Object_obj_cola_sab_Alarm_0";

constexpr double kTop = 95, kGoneAt = 60;
// By machine level: the fill sound's delay, the pitch factor of the arrival and pour sounds, the fades
// of the pour and fill sounds (ms), and the bubbles' delay.
struct Pace {
    double fillDelay, pitch, pourFade, fillFade, bubblesDelay;
};
// A higher row is quicker throughout: shorter delays and fades, and a higher pitch.
constexpr Pace kPace[3] = {{60, 1, 800, 2500, 90}, {30, 1.4, 600, 2300, 45}, {1, 2, 400, 2000, 3}};

// What differs between the two taps.
struct Tap {
    double sprite, pour, fill;
    int fillAlarm, machineAlarm;
    // Holds the slot's address, not the id, because the slot is still -1 when kTaps is built.
    int32_t* tap;
};
const Tap kTaps[2] = {{asset::spr_cola_stream_a, asset::snd_pour_a, asset::snd_fill_a, 1, 0, &v_a_tap},
                      {asset::spr_cola_stream_b, asset::snd_pour_b, asset::snd_fill_b, 2, 1, &v_b_tap}};

using game::self_values::R;
using game::self_values::Set;
// The tap of this stream; null for a picture that is neither.
const Tap* TapOf(QBObjectBase* self) {
    for (const Tap& t : kTaps)
        if (game::Eq(R(self, v_sprite_index), t.sprite)) return &t;
    return nullptr;
}
// The row is indexed without a check, so cola::Level has to give 0, 1 or 2.
const Pace& PaceOf(double level) { return kPace[cola::Level(level)]; }

// Runs as the struct's constructor: self is the new struct, and argument 0 becomes its `is`.
RValue* IsMember(QBObjectBase* self, RValue* result, int argc, RValue** args) {
    vhl::Set(self, v_is, vhl::Arg(argc, args, 0));
    return result;
}
// {is: 1} and {is: 2}
RValue* vhl_Script____struct___46_obj_cola_sab_Alarm_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                       RValue** args) {
    VHL_TRACE(kBubblesA);
    return IsMember(self, result, argc, args);
}
RValue* vhl_Script____struct___47_obj_cola_sab_Alarm_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                       RValue** args) {
    VHL_TRACE(kBubblesB);
    return IsMember(self, result, argc, args);
}

void FillSound(QBObjectBase* self, double sound) {
    // The end of an earlier stream fades this sound's gain to 0, so it is put back to 1 at once
    // before playing.
    cola::Gain(self, sound, 1, 0);
    cola::Sound(self, sound, 1, 0.7, cola::Random(self, 0.85, 1.15));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_cola_sab_Create_0) {
    VHL_TRACE("vhl_Object_obj_cola_sab_Create_0");
    (void)other;
    Set(self, v_image_speed, 3);
    Set(self, v_top, kTop);
    // Machine frames 0, 1 and 2 give 4, 8 and 12 rows a step, so the stream arrives on its 24th,
    // 12th or 8th step.
    Set(self, v_add, (game::ObjReal(asset::obj_cola_machine, v_image_index) + 1) * 4);
    Set(self, v_mode, 0);
    cola::Sound(self, asset::snd_stream_open, 1, 0.75, cola::Random(self, 0.9, 1.1));
}

GAME_EVENT(vhl_Object_obj_cola_sab_Step_0) {
    VHL_TRACE("vhl_Object_obj_cola_sab_Step_0");
    const double mode = R(self, v_mode), top = R(self, v_top), add = R(self, v_add);
    const Tap* tap = TapOf(self);
    if (game::Eq(mode, 0)) {
        // Arrival is tested before the subtraction is stored. Top then becomes exactly 0 and not a
        // negative rest, because mode 2 counts up from it.
        if (!game::Le(top - add, 0)) {
            Set(self, v_top, top - add);
            return;
        }
        // The stream reaches the cup.
        Set(self, v_top, 0);
        Set(self, v_mode, 1);
        // Pitch and fill delay follow the global up_cola, while the bubbles' delay follows the
        // machine's frame.
        const Pace& pace = PaceOf(game::GReal(v_up_cola));
        game::SetAlarm(self, 0, PaceOf(game::ObjReal(asset::obj_cola_machine, v_image_index)).bubblesDelay);
        cola::Sound(self, asset::snd_cola_stream_cup, 1, 0.15, cola::Random(self, 0.9, 1.1) * pace.pitch);
        // With an unknown sprite the stream still stands in mode 1, but starts no pour sound and
        // no filling.
        if (!tap) return;
        cola::Gain(self, tap->pour, 1, 0);
        cola::Sound(self, tap->pour, 3, 0.2, cola::Random(self, 0.9, 1.1) * pace.pitch);
        game::SetAlarm(self, tap->fillAlarm, pace.fillDelay);
        // Alarm 0 or 1 of the machine, by tap, is set to run out after one step.
        game::ObjSetQuiet(asset::obj_cola_machine, v_alarm, *game::Num(1), tap->machineAlarm);
    } else if (game::Eq(mode, 2)) {
        // With add 4 top reaches 56 in 14 steps, and the 15th would make 60, which ends the
        // stream.
        if (game::Lt(top + add, kGoneAt)) {
            Set(self, v_top, top + add);
            return;
        }
        const Pace& pace = PaceOf(game::GReal(v_up_cola));
        if (tap) {
            // The machine's Draw reads this flag, so 0 shows the tap closed again.
            game::ObjSetQuiet(asset::obj_cola_machine, *tap->tap, *game::Num(0));
            cola::Gain(self, tap->pour, 0, pace.pourFade);
            cola::Gain(self, tap->fill, 0, pace.fillFade);
            cola::Sound(self, asset::snd_tap_close, 1, 1, cola::Random(self, 0.95, 1.05));
        }
        // Also reached without a known tap, so such a stream does not linger. Alarms still pending
        // end with the instance.
        game::Call(b_instance_destroy, self, other);
    }
}

// The bubbles of the poured cup, left out on a slow device.
GAME_EVENT(vhl_Object_obj_cola_sab_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_cola_sab_Alarm_0");
    if (!game::Eq(game::GReal(v_lag), 0)) return;
    const Tap* tap = TapOf(self);
    if (!tap) return;
    // TapOf returns a pointer into kTaps, so comparing addresses is enough to tell the taps apart.
    LocalValue literal = tap == &kTaps[0]
                             ? game::NewStruct(kBubblesA, vhl_Script____struct___46_obj_cola_sab_Alarm_0, self, {1})
                             : game::NewStruct(kBubblesB, vhl_Script____struct___47_obj_cola_sab_Alarm_0, self, {2});
    // The struct's `is` is set on the new instance before its Create event runs. Depth - 2 puts
    // the bubbles in front of the stream's own depth.
    game::Call(b_instance_create_depth, self, other,
               {R(self, v_x), R(self, v_y), R(self, v_depth) - 2, asset::obj_cola_bubbles, literal});
}

GAME_EVENT(vhl_Object_obj_cola_sab_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_cola_sab_Alarm_1");
    (void)other;
    FillSound(self, asset::snd_fill_a);
}

GAME_EVENT(vhl_Object_obj_cola_sab_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_cola_sab_Alarm_2");
    (void)other;
    FillSound(self, asset::snd_fill_b);
}

// The machine draws the stream.
GAME_EVENT(vhl_Object_obj_cola_sab_Draw_0) {
    // The empty event has to stay: an object without a Draw event draws its sprite by itself, and
    // the stream would appear twice.
    VHL_TRACE("vhl_Object_obj_cola_sab_Draw_0");
    (void)self;
    (void)other;
}

namespace {
// The two constructors are written out because their registered names contain an @, which no C++
// function name can.
const VhlFunction kFunctions[] = {
    VhlFunction{kBubblesA, reinterpret_cast<void*>(&vhl_Script____struct___46_obj_cola_sab_Alarm_0)},
    VhlFunction{kBubblesB, reinterpret_cast<void*>(&vhl_Script____struct___47_obj_cola_sab_Alarm_0)},
    VHL_FN(vhl_Object_obj_cola_sab_Create_0),
    VHL_FN(vhl_Object_obj_cola_sab_Step_0),
    VHL_FN(vhl_Object_obj_cola_sab_Alarm_0),
    VHL_FN(vhl_Object_obj_cola_sab_Alarm_1),
    VHL_FN(vhl_Object_obj_cola_sab_Alarm_2),
    VHL_FN(vhl_Object_obj_cola_sab_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
