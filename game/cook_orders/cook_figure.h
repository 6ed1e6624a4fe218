#pragma once
// How the worker's pieces (body, head, arms, box, hit areas) reach each other: by object name, a read
// from the one instance and a write to every instance (none: nothing happens).
#include "game/base/game_code.h"
#include "game/base/self_values.h"

namespace cook {

inline double Of(int32_t object, int32_t id) { return game::ObjReal(object, id); }
inline void SetOf(int32_t object, int32_t id, double value) { game::ObjSetQuiet(object, id, *game::Num(value)); }
// alarm[n] of every instance of the object.
void SetAlarmOf(QBObjectBase* self, QBObjectBase* other, int32_t object, int n, double steps);
// irandom_range through the call gate.
double IRange(QBObjectBase* self, QBObjectBase* other, double a, double b);
// self.<id> += d; the arms in the sandwich station take it from here too.
using game::self_values::Add;
// Whether the value is one of the moods given (compared with the runtime's tolerance).
bool MoodIs(double mood, std::initializer_list<double> moods);
// The global mood.
double Mood();
void SetMood(double mood);
// The figure's scale for the body's breathing offset: 1 at rest, 1.02 at a full breath.
inline double BreathScale(double yy) { return 1 + yy * -0.005; }
// The constructor of a struct literal named *Name: sets the Count members named, in order, from its
// arguments.
template <const char* const* Name, const char* const* Members, int Count>
RValue* StructOf(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(*Name);
    for (int i = 0; i < Count; ++i) game::SetMember(self, Members[i], vhl::Arg(argc, args, i));
    return result;
}
// Steers the body and the head towards their angles (the posture of a turn).
void Pose(double bodyAngle, double bodySpeed, double headAngle, double headSpeed);

}  // namespace cook
