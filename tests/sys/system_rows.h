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

    // Runs the row named name through the call gate (so messages name it); the caller releases the
    // result.
    static RValue Call(const char* name, std::vector<RValue> args = {}, QBObjectBase* self = nullptr,
                       QBObjectBase* other = nullptr) {
        RValue result{};
        result.kind = KIND_UNDEFINED;
        for (int i = 0; i < Builtin_Count(); ++i) {
            if (std::strcmp(Builtin_EntryAt(i)->name, name) != 0) continue;
            std::vector<RValue*> pointers;
            for (RValue& a : args) pointers.push_back(&a);
            Builtin_CallByIndex(self, other, &result, int(args.size()), i, pointers.data());
            return result;
        }
        ADD_FAILURE() << "no row " << name;
        return result;
    }
};

}  // namespace systest
