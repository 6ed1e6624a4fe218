#pragma once
// Struct literals: `{a: 1, b: 2}` is built by @@NewVHLObject@@ with a compiled constructor that
// takes the members' values as its arguments (registered as "vhl_Script____struct___<n>@<event>").
#include <initializer_list>

#include "game/base/builtin_link.h"
#include "runner/core/compiled_functions.h"

namespace game {

// The constructor's name is its row name; the constructor sets its members on self.
LocalValue NewStruct(const char* constructorName, CompiledRoutine constructor, QBObjectBase* self,
                     std::initializer_list<Arg> values);
// For constructors: self.<name> = value.
void SetMember(QBObjectBase* self, const char* name, const RValue& value);

}  // namespace game
