/*
 * Lets the math tests call built-ins by name, the way a game would, instead of through their C++
 * functions. Each test starts from a freshly filled table; a name is turned into an index by a
 * linear search, the call goes through Builtin_CallByIndex, and the answer comes back as an owned
 * value, a number, a text or a raised message. The table, the comparison epsilon and the read-only
 * seed flag are global, so they are reset both before and after every test.
 */
#pragma once
// A fixture with the math category registered, calling built-ins by name through the call gate.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runner/builtins/math_random.h"
#include "runner/builtins/math_registration.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/rvalue_string.h"
#include "tests/core/convert_test_util.h"
#include "tests/core/error_test_util.h"
#include "runner/core/core_state.h"

namespace mathtest {

using valtest::Num;
using valtest::Str;
using valtest::Undefined;

// Derived fixtures that override SetUp or TearDown must call these versions, or the table stays
// empty or leaks into the next test.
class MathBuiltins : public errtest::ErrorState {
protected:
    void SetUp() override {
        ErrorState::SetUp();
        // Frees rows left by earlier tests so that registration starts at index 0; positions and
        // the total count depend on it.
        Builtin_FreeTable();
        MathFunctions_Init();
        Core_State().compare.epsilon = 1e-05;
        g_RandomSeedReadOnly = false;
    }
    void TearDown() override {
        Builtin_FreeTable();
        Core_State().compare.epsilon = 1e-05;
        g_RandomSeedReadOnly = false;
        ErrorState::TearDown();
    }

    // Returns the first row with this name. A missing name fails the test without stopping it and
    // gives -1.
    static int IndexOf(const char* name) {
        for (int i = 0; i < Builtin_Count(); ++i) {
            const char* n = nullptr;
            BuiltinHandler handler = nullptr;
            int argCount = 0;
            Builtin_GetEntry(i, &n, &handler, &argCount);
            if (std::string(n) == name) return i;
        }
        ADD_FAILURE() << name << " is not registered";
        return -1;
    }
    // Calls the built-in named name with the values (the caller keeps their references).
    static LocalValue Call(const char* name, std::initializer_list<RValue> values) {
        // The gate wants an array of pointers to values. The copies are complete before any
        // address is taken, so the vector cannot move them afterwards.
        std::vector<RValue> copies(values);
        std::vector<RValue*> pointers;
        for (RValue& v : copies) pointers.push_back(&v);
        // Starts as undefined, so a handler that writes no result yields undefined. Self and other
        // are null in the call below, so built-ins run without an instance.
        RValue result = Undefined();
        Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(copies.size()), IndexOf(name), pointers.data());
        // The LocalValue takes hold of the result before the raw one is destroyed; the other order
        // could release a string or array still needed.
        LocalValue held(result);
        RValue_Destroy(&result);
        return held;
    }
    static double Real(const char* name, std::initializer_list<RValue> values) {
        LocalValue r = Call(name, values);
        EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_NUMBER)) << name;
        return r->real;
    }
    static std::string Text(const char* name, std::initializer_list<RValue> values) {
        LocalValue r = Call(name, values);
        EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_STRING)) << name;
        // The expectation above does not stop the test, so the kind is checked again before the
        // string pointer is followed.
        return RValue_Kind(r.get()) == KIND_STRING ? RValueString_Text(r->str) : "";
    }
    // The message the call raised ("" when none).
    static std::string Raised(const char* name, std::initializer_list<RValue> values) {
        return valtest::RaisedBy([&] { Call(name, values); });
    }
};

// An array value holding copies of the elements.
inline LocalValue ArrayOf(std::initializer_list<RValue> elements) {
    // Elements are stored at indexes from 0 upwards. With an empty list no store runs and the
    // default LocalValue is returned.
    LocalValue a;
    int32_t i = 0;
    for (const RValue& e : elements) RValue_SetArrayElement(a.get(), &e, nullptr, i++);
    return a;
}

}  // namespace mathtest
