/*
 * Wraps the runtime's values for game code: making them, comparing them, and reading or writing
 * variables of an instance, the global object or an object's instances. Plain numbers are turned
 * into runtime values before a comparison, so both kinds of operand follow the same rules.
 * Variables are reached by linked ids, so those ids must be resolved before use.
 */
#include "game/base/values.h"

#include "game/base/code_registry.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/js_builtins.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_internal.h"
#include "runner/core/variable_names.h"
#include "runner/core/core_state.h"

namespace game {

namespace {
int32_t v_alarm = -1;
const VhlVariableLink kVariables[] = {{"alarm", &v_alarm}};
const GameCodeRegistrar kRegistrar({nullptr, 0, kVariables, 1, nullptr, 0});

RValue Real(double d) {
    RValue v{};
    RValue_AssignReal(&v, d);
    return v;
}
}  // namespace

LocalValue Num(double d) {
    LocalValue v;
    RValue_AssignReal(v.get(), d);
    return v;
}

LocalValue Text(const char* text) {
    LocalValue v;
    RValue_AssignString(v.get(), text);
    return v;
}

bool Eq(const RValue& a, const RValue& b) { return RValue_Equals(&a, &b); }
bool Lt(const RValue& a, const RValue& b) {
    // Only -1 means less. Operands within the epsilon give 0: with an epsilon of 0.01, 1 is not
    // less than 1.001.
    return RValue_Compare(&a, &b, Core_State().compare.epsilon, COMPARE_ORDERING) == -1;
}
bool Le(const RValue& a, const RValue& b) {
    const int c = RValue_Compare(&a, &b, Core_State().compare.epsilon, COMPARE_ORDERING);
    // Tests both accepted results by name, because a result for values without an order must give
    // false; negating Lt with swapped operands would turn that into true.
    return c == -1 || c == 0;
}
bool Eq(double a, double b) {
    const RValue x = Real(a), y = Real(b);
    return Eq(x, y);
}
bool Lt(double a, double b) {
    const RValue x = Real(a), y = Real(b);
    return Lt(x, y);
}

LocalValue Value(QBObjectBase* self, int32_t id) {
    LocalValue v = vhl::Read(self, id);
    // The game-wide built-in variables (room, fps, application_surface, ...) are not held by the instance.
    if (RValue_Kind(v.get()) == KIND_UNSET && id >= 0 && id < VARIABLE_MEMBER_ID_BASE) {
        LocalValue g;
        if (BuiltinVar_Get(self, id, 0, g.get())) return g;
    }
    return v;
}

double Real(QBObjectBase* self, int32_t id) {
    LocalValue v = Value(self, id);
    return RValue_ToReal(v.get());
}

LocalValue G(int32_t id) { return vhl::Read(vhl::Global(), id); }
double GReal(int32_t id) {
    LocalValue v = G(id);
    return RValue_ToReal(v.get());
}
void SetG(int32_t id, const RValue& value) { vhl::Set(vhl::Global(), id, value); }
void SetG(int32_t id, double value) { vhl::SetReal(vhl::Global(), id, value); }

LocalValue ObjRead(int32_t object, int32_t id) {
    QBObjectBase* first = Instance_FirstOfTarget(nullptr, nullptr, object);
    if (!first) {
        Error_Raise("Unable to find any instance for object index '%d' name '%s'", object, Variable_ObjectNameText(object));
        // Gives the caller an empty value should Error_Raise return, and keeps a null instance
        // from being read.
        return LocalValue();
    }
    return vhl::Read(first, id);
}

void ObjSet(int32_t object, int32_t id, const RValue& value, int32_t index) {
    Variable_SetById(object, id, index, &value);
}

void ObjSetQuiet(int32_t object, int32_t id, const RValue& value, int32_t index) {
    // Looking for an instance first avoids the error that the same write raises in ObjSet.
    if (Instance_FirstOfTarget(nullptr, nullptr, object)) Variable_SetById(object, id, index, &value);
}

double Alarm(QBObjectBase* self, int n) {
    LocalValue v = vhl::ReadIndex(self, v_alarm, n);
    return RValue_ToReal(v.get());
}

void SetAlarm(QBObjectBase* self, int n, double steps) {
    const RValue v = Real(steps);
    vhl::SetIndex(self, v_alarm, n, v);
}

}  // namespace game
