#pragma once
// Calling "Game.." rows by name with plain values.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

namespace gametest {

inline RValue Num(double v) {
    RValue r{};
    r.real = v;
    r.kind = KIND_NUMBER;
    return r;
}

// Runs the registered handler named name (self is also other); the caller releases the result.
inline RValue Call(const char* name, std::vector<RValue> args, QBObjectBase* self = nullptr) {
    for (int i = 0; i < Builtin_Count(); ++i) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(i);
        if (std::strcmp(e->name, name) != 0) continue;
        RValue result{};
        result.kind = KIND_UNDEFINED;
        e->handler(&result, self, self, int(args.size()), args.data());
        return result;
    }
    ADD_FAILURE() << "no row " << name;
    return {};
}

}  // namespace gametest
