#pragma once
// Built-ins as game code calls them: through the call gate by the id start-up resolved from the name.
// A built-in that this runner does not offer yet (no row, or a row kept only for its name) is
// resolved again at each call, so the game starts without it; while it is missing a call does
// nothing, returns undefined and says so once on the debug console.
#include <cstdint>
#include <initializer_list>

#include "runner/core/rvalue_local.h"
#include "runner/core/vhl.h"

namespace game {

struct Builtin {
    const char* name;
    int32_t id = -1;
    VhlVariableLink link() { return {name, &id}; }
};

// One argument of a call: a number, a text or a value.
class Arg {
public:
    Arg(double d);
    Arg(int i) : Arg(double(i)) {}
    Arg(bool b);
    Arg(const char* text);
    Arg(const RValue& v) : m_value(v) {}
    Arg(const LocalValue& v) : m_value(v) {}
    RValue* get() const { return const_cast<LocalValue&>(m_value).get(); }

private:
    LocalValue m_value;
};

LocalValue Call(Builtin& b, QBObjectBase* self, QBObjectBase* other, std::initializer_list<Arg> args = {});
// The result as a number; NaN for undefined (a built-in that is missing), so no test on it holds.
double CallReal(Builtin& b, QBObjectBase* self, QBObjectBase* other, std::initializer_list<Arg> args = {});
// The result as a condition; false for undefined.
bool CallBool(Builtin& b, QBObjectBase* self, QBObjectBase* other, std::initializer_list<Arg> args = {});
// Whether name is a built-in this runner can run now (tests skip what needs a missing one).
bool BuiltinAvailable(const char* name);

}  // namespace game
