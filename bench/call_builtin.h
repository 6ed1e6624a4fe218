#pragma once
// A built-in called by name through the call gate with one real argument, as the yardstick
// games' compiled code does.
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

namespace yardstick {

inline void CallBuiltin(QBObjectBase* self, const char* name, double arg) {
    int id = -1;
    Function_ResolveName(name, &id);
    RValue value{}, result{};
    RValue_AssignReal(&value, arg);
    RValue* args[] = {&value};
    Builtin_CallByIndex(self, self, &result, 1, id, args);
}

}  // namespace yardstick
