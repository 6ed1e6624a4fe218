/*
 * Lets a test call a registered built-in by its name and check what comes back. Args holds the
 * argument values, Call finds the row and runs it, and CallNumber and CallText check the result's
 * kind before unpacking it. An Args built in the call expression lives until that expression ends,
 * so the pointers Call makes into it stay valid throughout the call.
 */
#pragma once
// Calling registered built-ins by name through the call gate, as compiled game code does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"
#include "tests/builtins/game_test_util.h"

namespace calltest {

using gametest::Num;

// An owned value list; strings are released with it.
struct Args {
    std::vector<RValue> values;
    Args(std::initializer_list<RValue> list) : values(list) {}
    Args(std::initializer_list<const char*> texts) {
        for (const char* t : texts) {
            RValue v{};
            RValue_AssignString(&v, t);
            values.push_back(v);
        }
    }
    Args() = default;
    Args& Text(const char* t) {
        RValue v{};
        RValue_AssignString(&v, t);
        values.push_back(v);
        return *this;
    }
    Args& Number(double n) {
        values.push_back(Num(n));
        return *this;
    }
    ~Args() {
        for (RValue& v : values) RValue_Release(&v);
    }
};

inline int IndexOf(const char* name) {
    for (int i = 0; i < Builtin_Count(); ++i)
        if (std::string(Builtin_EntryAt(i)->name) == name) return i;
    // An unknown name marks the test as failed without stopping it, and the caller gets -1.
    ADD_FAILURE() << "no built-in " << name;
    return -1;
}

// The result (owned by the caller; release strings).
inline RValue Call(const char* name, const Args& args = {}) {
    std::vector<RValue*> pointers;
    for (const RValue& v : args.values) pointers.push_back(const_cast<RValue*>(&v));
    RValue result{};
    // Preset so that a built-in that sets no result reads as undefined.
    result.kind = KIND_UNDEFINED;
    Builtin_CallByIndex(nullptr, nullptr, &result, int(pointers.size()), IndexOf(name), pointers.data());
    return result;
}
inline double CallNumber(const char* name, const Args& args = {}) {
    RValue r = Call(name, args);
    EXPECT_TRUE(RValue_Kind(&r) == KIND_NUMBER || RValue_Kind(&r) == KIND_BOOL) << name;
    return r.real;
}
inline std::string CallText(const char* name, const Args& args = {}) {
    RValue r = Call(name, args);
    EXPECT_EQ(RValue_Kind(&r), uint32_t(KIND_STRING)) << name;
    std::string text = RValueString_Text(r.str);
    // The text was copied out first, since the result is the caller's to release.
    RValue_Release(&r);
    return text;
}

}  // namespace calltest
