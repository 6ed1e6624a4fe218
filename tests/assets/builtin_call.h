#pragma once
// Built-ins called by name through the call gate, as game code calls them, over whatever the
// built-in table holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

namespace assettest {

// What one call gave back: the result and the error it raised ("" for none).
struct Called {
    LocalValue value;
    std::string error;
    double Real() { return value->real; }
};

inline LocalValue Num(double d) {
    LocalValue v;
    v->kind = KIND_NUMBER;
    v->real = d;
    return v;
}

// With self as the calling instance.
inline Called CallWith(QBObjectBase* self, const char* name, std::vector<LocalValue> args) {
    int index = -1;
    for (int i = 0; i < Builtin_Count(); ++i)
        if (std::string(Builtin_EntryAt(i)->name) == name) index = i;
    EXPECT_GE(index, 0) << name;
    std::vector<RValue*> pointers;
    for (LocalValue& a : args) pointers.push_back(a.get());
    RValue result{};
    result.kind = KIND_UNDEFINED;
    Core_State().errors.occurred = false;
    Builtin_CallByIndex(self, self, &result, int(args.size()), index, pointers.data());
    Called out{LocalValue(), Core_State().errors.occurred ? Error_LastText() : ""};
    out.value = result;
    RValue_Destroy(&result);
    return out;
}

}  // namespace assettest
