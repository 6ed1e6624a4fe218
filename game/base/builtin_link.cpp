/*
 * Turns a call by Builtin into a call by index. The stored id is checked first and looked up again
 * by name if it cannot run; then the arguments are passed as an array of pointers. CallReal and
 * CallBool go through Call and only convert its result.
 */
#include "game/base/builtin_link.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"

namespace game {

Arg::Arg(double d) { RValue_AssignReal(m_value.get(), d); }
Arg::Arg(bool b) { RValue_AssignReal(m_value.get(), b ? 1.0 : 0.0); }
Arg::Arg(const char* text) { RValue_AssignString(m_value.get(), text); }

namespace {

// Turns down the -1 of a failed lookup, ids from the script range up, and rows whose handler is
// missing or only a placeholder.
bool Runnable(int id) {
    if (id < 0 || id >= kFunctionIdScriptBase) return false;
    const BuiltinFunctionEntry* e = Builtin_EntryAt(id);
    return e && e->handler && e->handler != Builtin_Unavailable;
}

int Resolve(const char* name) {
    int id = -1;
    return Function_ResolveName(name, &id) ? id : -1;
}

}  // namespace

bool BuiltinAvailable(const char* name) { return Runnable(Resolve(name)); }

LocalValue Call(Builtin& b, QBObjectBase* self, QBObjectBase* other, std::initializer_list<Arg> args) {
    LocalValue result;
    // The new id is stored in b, so once a lookup succeeds later calls skip it.
    if (!Runnable(b.id)) b.id = Resolve(b.name);
    if (!Runnable(b.id)) {
        static std::set<std::string> told;
        // insert reports true only for a new name, so each name is told once however many Builtin
        // objects carry it.
        if (told.insert(b.name).second)
            Console_PrintfDebug("%s() is not in this runner yet: the game's call does nothing\n", b.name);
        result->kind = KIND_UNDEFINED;
        return result;
    }
    std::vector<RValue*> pointers;
    pointers.reserve(args.size());
    // These point into the caller's argument list, which lives until the call is over.
    for (const Arg& a : args) pointers.push_back(a.get());
    Builtin_CallByIndex(self, other, result.get(), int(pointers.size()), b.id, pointers.data());
    return result;
}

double CallReal(Builtin& b, QBObjectBase* self, QBObjectBase* other, std::initializer_list<Arg> args) {
    LocalValue r = Call(b, self, other, args);
    // Undefined is tested before converting, so it never reaches RValue_ToReal.
    return RValue_Kind(r.get()) == KIND_UNDEFINED ? std::nan("") : RValue_ToReal(r.get());
}

bool CallBool(Builtin& b, QBObjectBase* self, QBObjectBase* other, std::initializer_list<Arg> args) {
    LocalValue r = Call(b, self, other, args);
    return RValue_Kind(r.get()) != KIND_UNDEFINED && RValue_ToBool(r.get());
}

}  // namespace game
