/*
 * Answers how full a station is and fills or clears its slots. ComingLevel counts scoops that have
 * not landed yet, so a job can judge the level ahead of time. The slot functions all go through
 * Slot and Slots, which choose the variables and the count by job.
 */
#include "game/cook_orders/job_stations.h"

#include "game/base/builtins.h"

namespace {
int32_t v_cap2 = -1, v_cap3 = -1;
int32_t v_j[4] = {-1, -1, -1, -1};
int32_t v_k[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{"cap2", &v_cap2}, {"cap3", &v_cap3}, {"j1", &v_j[0]}, {"j2", &v_j[1]},
                                      {"j3", &v_j[2]},   {"j4", &v_j[3]},   {"k1", &v_k[0]}, {"k2", &v_k[1]},
                                      {"k3", &v_k[2]},   {"k4", &v_k[3]},   {"k5", &v_k[4]}, {"k6", &v_k[5]},
                                      {"k7", &v_k[6]},   {"k8", &v_k[7]}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

namespace cook {

// A level of 60 with two scoops in flight gives 80. The sum is not clamped, so 95 and one scoop
// give 105. Any job but pickles reads the mayo side.
double ComingLevel(QBObjectBase* self, QBObjectBase* other, Job job) {
    const bool pickles = job == kPickles;
    const double level = game::ObjReal(asset::obj_table, pickles ? v_cap2 : v_cap3);
    const double scoops =
        game::CallReal(b_instance_number, self, other, {pickles ? asset::obj_kbsh_m5lal : asset::obj_kbsh_mayo});
    return level + 10 * scoops;
}

int Slots(Job job) { return job == kJuice ? 4 : 8; }

double Slot(QBObjectBase* station, Job job, int n) {
    // n must lie in 1..Slots(job), as the index is not checked. The unset kind is tested first,
    // before the value is converted to a number.
    LocalValue v = vhl::Read(station, (job == kJuice ? v_j : v_k)[n - 1]);
    if (RValue_Kind(v.get()) == KIND_UNSET) return 1;
    return RValue_ToReal(v.get());
}

void SetSlot(QBObjectBase* station, Job job, int n, double value) {
    vhl::SetReal(station, (job == kJuice ? v_j : v_k)[n - 1], value);
}

bool AnyEmpty(QBObjectBase* station, Job job) {
    for (int n = 1; n <= Slots(job); ++n)
        if (game::Eq(Slot(station, job, n), 0)) return true;
    return false;
}

// Taken means above 0 and empty means exactly 0, so a negative slot is neither: AllTaken and
// AnyEmpty can both be false.
bool AllTaken(QBObjectBase* station, Job job) {
    for (int n = 1; n <= Slots(job); ++n)
        if (!game::Gt(Slot(station, job, n), 0)) return false;
    return true;
}

}  // namespace cook
