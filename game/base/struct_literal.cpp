#include "game/base/struct_literal.h"

#include <vector>

#include "game/base/code_registry.h"
#include "runner/core/gc.h"
#include "runner/core/method.h"
#include "runner/core/method_invoke.h"
#include "runner/core/builtin_table.h"
#include "runner/core/script.h"
#include "runner/core/variable_names.h"
#include "runner/core/vhl.h"

namespace game {

namespace {
Builtin b_new{"@@NewVHLObject@@"};
const VhlVariableLink kBuiltins[] = {b_new.link()};
const GameCodeRegistrar kRegistrar({nullptr, 0, nullptr, 0, kBuiltins, 1});
}  // namespace

LocalValue NewStruct(const char* constructorName, CompiledRoutine constructor, QBObjectBase* self,
                     std::initializer_list<Arg> values) {
    LocalValue method;
    Method_CreateFromRoutine(method.get(), constructor, nullptr);
    auto* m = static_cast<CScriptRef*>(method->obj);
    m->flags |= OBJECT_FLAG_CONSTRUCTOR;
    // One statics object per constructor and game, as a script's: the structs it builds share it as
    // prototype.
    m->statics = Statics_ForName(constructorName);
    GC_WriteBarrier(m, m->statics);
    std::vector<RValue*> pointers{method.get()};
    for (const Arg& a : values) pointers.push_back(a.get());
    LocalValue result;
    int id = b_new.id;
    if (id < 0) Function_ResolveName(b_new.name, &id), b_new.id = id;
    Builtin_CallByIndex(self, self, result.get(), int(pointers.size()), id, pointers.data());
    return result;
}

void SetMember(QBObjectBase* self, const char* name, const RValue& value) {
    // Under the id the compiled code links the name to, so the game reads the member (and an
    // instance made with the struct its variable) by that id.
    vhl::Set(self, Code_Variable_Find(name), value);
}

}  // namespace game
