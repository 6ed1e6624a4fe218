#pragma once
// A category's registration checked row by row against a table written out from its definition.
#include <gtest/gtest.h>

#include <span>

#include "runner/core/builtin_table.h"

namespace vhtest {

struct BuiltinRow {
    const char* name;
    int argCount;
};

// The built-in table holds exactly these rows, in this order, each with a handler.
inline void ExpectBuiltinTable(std::span<const BuiltinRow> table) {
    ASSERT_EQ(Builtin_Count(), static_cast<int>(table.size()));
    for (int i = 0; i < Builtin_Count(); ++i) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(i);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, table[size_t(i)].name) << "position " << i;
        EXPECT_EQ(e->argCount, table[size_t(i)].argCount) << table[size_t(i)].name;
        EXPECT_NE(e->handler, nullptr) << table[size_t(i)].name;
    }
}

}  // namespace vhtest
