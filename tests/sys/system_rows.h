#pragma once
// The "Misc.." system rows registered alone, called by name with explicit self and other.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/sys/system_functions.h"

namespace systest {

class SystemRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        SystemFunctions_RegisterMisc();
    }
    void TearDown() override { Builtin_FreeTable(); }

    // Runs the row named name; the caller releases the result.
    static RValue Call(const char* name, std::vector<RValue> args = {}, QBObjectBase* self = nullptr,
                       QBObjectBase* other = nullptr) {
        for (int i = 0; i < Builtin_Count(); ++i) {
            const BuiltinFunctionEntry* e = Builtin_EntryAt(i);
            if (std::strcmp(e->name, name) != 0) continue;
            RValue result{};
            result.kind = KIND_UNDEFINED;
            e->handler(&result, self, other, int(args.size()), args.data());
            return result;
        }
        ADD_FAILURE() << "no row " << name;
        return {};
    }
};

}  // namespace systest
