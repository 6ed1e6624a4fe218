// obj_signs_click's user events 1..4: one step of a job. A step sends a scoop of pickles or mayo, a
// glass of juice or a kibbeh out of the arm box with its sounds and the box's tip; a full station
// gets the full answer instead (the sign flashes green), and the item that fills it the full signal,
// except when the worker works by himself.
#include "game/base/builtins.h"
#include "game/cook_orders/cook_figure.h"
#include "game/cook_orders/job_stations.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_vol1 = -1, v_up_man = -1, v_up_juice = -1, v_angle = -1, v_angle_mode = -1;
int32_t v_col[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{"vol1", &v_vol1},     {"up_man", &v_up_man}, {"up_juice", &v_up_juice},
                                      {"angle", &v_angle},   {"angle_mode", &v_angle_mode}, {"col1", &v_col[0]},
                                      {"col2", &v_col[1]},   {"col3", &v_col[2]},   {"col4", &v_col[3]}};
using namespace game::builtins;

// {to: n}: the juice slot a glass goes to, one literal per slot.
constexpr const char* kGlass1 = "vhl_Script____struct___100@vhl_Object_obj_signs_click_Other_13";
constexpr const char* kGlass2 = "vhl_Script____struct___101@vhl_Object_obj_signs_click_Other_13";
constexpr const char* kGlass3 = "vhl_Script____struct___102@vhl_Object_obj_signs_click_Other_13";
constexpr const char* kGlass4 = "vhl_Script____struct___103@vhl_Object_obj_signs_click_Other_13";
constexpr const char* kTo[] = {"to"};
const char* const kGlassNames[] = {kGlass1, kGlass2, kGlass3, kGlass4};
constexpr CompiledRoutine kGlassFns[] = {&cook::StructOf<&kGlass1, kTo, 1>, &cook::StructOf<&kGlass2, kTo, 1>,
                                         &cook::StructOf<&kGlass3, kTo, 1>, &cook::StructOf<&kGlass4, kTo, 1>};

double Vol() { return game::GReal(v_vol1); }
bool Automatic() { return game::Eq(game::GReal(v_up_man), 1); }

void Sound(QBObjectBase* self, QBObjectBase* other, double sound, double gain) {
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, Vol() * gain});
}
void Sound(QBObjectBase* self, QBObjectBase* other, double sound, double gain, double pitch) {
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, Vol() * gain, 0, pitch});
}
double Pitch(QBObjectBase* self, QBObjectBase* other, double low, double high) {
    return game::CallReal(b_random_range, self, other, {low, high});
}

// The item's two sounds share one pitch.
void Sent(QBObjectBase* self, QBObjectBase* other, double p) {
    Sound(self, other, asset::snd_job_item_sent, 0.5, p);
    Sound(self, other, asset::snd_job_answer, 0.6, p);
}

void Swing() {
    cook::SetOf(asset::obj_arm_box, v_angle, 0);
    cook::SetOf(asset::obj_arm_box, v_angle_mode, 1);
}

// The sign of a job: the kibbeh sign is the third without the juice station.
int SignOf(cook::Job job) {
    if (job == cook::kKibbeh) return game::Eq(game::GReal(v_up_juice), 0) ? 4 : 3;
    return int(job);
}

void FullSignal(QBObjectBase* self, QBObjectBase* other, cook::Job job) {
    Sound(self, other, asset::snd_full_signal, 0.5);
    cook::SetOf(asset::obj_arm_left, v_col[SignOf(job) - 1], 0);
    game::Run(vhl_Script_scr_vibrate, self, other);
}

void FullAnswer(QBObjectBase* self, QBObjectBase* other, cook::Job job) {
    Sound(self, other, asset::snd_job_answer, 1);
    FullSignal(self, other, job);
}

// Jobs 1 and 2: a scoop for the pickles or mayo box.
void Scoop(QBObjectBase* self, QBObjectBase* other, cook::Job job) {
    if (!game::Lt(cook::ComingLevel(self, other, job), 100)) {
        FullAnswer(self, other, job);
        return;
    }
    Sound(self, other, asset::snd_job_item, 0.15, Pitch(self, other, 0.75, 0.9));
    const bool pickles = job == cook::kPickles;
    game::Call(b_instance_create_depth, self, other,
               {pickles ? 110 : 105, 530, -11, pickles ? asset::obj_kbsh_m5lal : asset::obj_kbsh_mayo});
    Swing();
    Sent(self, other, Pitch(self, other, 0.85, 1.35));
    if (Automatic()) return;
    if (game::Eq(cook::ComingLevel(self, other, job), 100)) FullSignal(self, other, job);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_signs_click_Other_11) {
    VHL_TRACE("vhl_Object_obj_signs_click_Other_11");
    Scoop(self, other, cook::kPickles);
}

GAME_EVENT(vhl_Object_obj_signs_click_Other_12) {
    VHL_TRACE("vhl_Object_obj_signs_click_Other_12");
    Scoop(self, other, cook::kMayo);
}

// A glass for the first empty slot of the rack, sent by the rack itself.
GAME_EVENT(vhl_Object_obj_signs_click_Other_13) {
    VHL_TRACE("vhl_Object_obj_signs_click_Other_13");
    game::With(self, other, asset::obj_juice, [&](QBObjectBase* rack) {
        const double p = Pitch(rack, other, 0.85, 1.35);
        for (int n = 1; n <= 4; ++n) {
            if (!game::Eq(cook::Slot(rack, cook::kJuice, n), 0)) continue;
            LocalValue slot = game::NewStruct(kGlassNames[n - 1], kGlassFns[n - 1], rack, {n});
            game::Call(b_instance_create_depth, rack, other, {115, 530, -11, asset::obj_juice_add, slot});
            Swing();
            Sent(rack, other, p);
            Sound(rack, other, asset::snd_job_item, 0.2, Pitch(rack, other, 0.75, 0.9));
            cook::SetSlot(rack, cook::kJuice, n, 1);
            if (!Automatic() && cook::AllTaken(rack, cook::kJuice)) FullSignal(rack, other, cook::kJuice);
            return false;
        }
        FullAnswer(rack, other, cook::kJuice);
        return true;
    });
}

// A kibbeh: it takes its tray slot itself as it is made.
GAME_EVENT(vhl_Object_obj_signs_click_Other_14) {
    VHL_TRACE("vhl_Object_obj_signs_click_Other_14");
    if (game::Eq(game::GReal(v_up_man), 0)) {
        bool full = false;
        game::With(self, other, asset::obj_pyrex, [&](QBObjectBase* tray) {
            if (!cook::AllTaken(tray, cook::kKibbeh)) return true;
            FullAnswer(tray, other, cook::kKibbeh);
            full = true;
            return false;
        });
        if (full) return;
    }
    const double p = Pitch(self, other, 0.85, 1.35);
    game::Call(b_instance_create_depth, self, other, {90, 530, -11, asset::obj_kibbeh_add});
    Swing();
    Sent(self, other, p);
    Sound(self, other, asset::snd_job_item, 0.15, Pitch(self, other, 0.75, 0.9));
    if (Automatic()) return;
    game::With(self, other, asset::obj_pyrex, [&](QBObjectBase* tray) {
        if (cook::AllTaken(tray, cook::kKibbeh)) FullSignal(tray, other, cook::kKibbeh);
    });
}

namespace {
const VhlFunction kFunctions[] = {VhlFunction{kGlass1, reinterpret_cast<void*>(kGlassFns[0])},
                                  VhlFunction{kGlass2, reinterpret_cast<void*>(kGlassFns[1])},
                                  VhlFunction{kGlass3, reinterpret_cast<void*>(kGlassFns[2])},
                                  VhlFunction{kGlass4, reinterpret_cast<void*>(kGlassFns[3])},
                                  VHL_FN(vhl_Object_obj_signs_click_Other_11),
                                  VHL_FN(vhl_Object_obj_signs_click_Other_12),
                                  VHL_FN(vhl_Object_obj_signs_click_Other_13),
                                  VHL_FN(vhl_Object_obj_signs_click_Other_14)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
