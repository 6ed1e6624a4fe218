#pragma once
// A fresh input state for each test, past the first step's resync, with the input built-in variables
// in the variable table so that tests read and write them as game code does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"
#include "runner/input/input.h"
#include "runner/input/input_variables.h"
#include "runner/input/pointer_slots.h"

namespace inputtest {

inline void GlobalRows() {
    BuiltinVar_SetInstanceBoundary(BuiltinVar_Count());
    IO_RegisterBuiltinVariables();
}
constexpr BuiltinVarRegistrar kRows[] = {GlobalRows};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuiltinVar_FreeTable();
        BuiltinVar_SetRegistrars(kRows);
        BuiltinVar_InitTable();
        Restart();
    }
    void TearDown() override {
        IO_SetMouseLocked(false);
        Restart();
        BuiltinVar_FreeTable();
    }
    // A new run: nothing held, no slot taken, the first step done.
    static void Restart() {
        std::fill(IO_PointerSlots(), IO_PointerSlots() + kPointerSlots, PointerSlot{});
        IO_Init();
        IO_Update();
    }
    static void Step() { IO_Update(); }

    static RValue Read(const char* name) {
        RValue out{};
        out.kind = KIND_UNDEFINED;
        EXPECT_TRUE(BuiltinVar_Get(nullptr, BuiltinVar_FindByName(name), 0, &out)) << name;
        return out;
    }
    static double Number(const char* name) {
        RValue v = Read(name);
        EXPECT_EQ(RValue_Kind(&v), uint32_t(KIND_NUMBER)) << name;
        return v.real;
    }
    static std::string Text(const char* name) {
        RValue v = Read(name);
        EXPECT_EQ(RValue_Kind(&v), uint32_t(KIND_STRING)) << name;
        std::string text = RValueString_Text(v.str);
        RValue_Release(&v);
        return text;
    }
    static void Write(const char* name, const RValue& value) {
        EXPECT_TRUE(BuiltinVar_Set(nullptr, BuiltinVar_FindByName(name), 0, &value)) << name;
    }
    static void Write(const char* name, double number) {
        RValue v{};
        v.real = number;
        v.kind = KIND_NUMBER;
        Write(name, v);
    }
    static void Write(const char* name, const char* text) {
        RValue v{};
        RValue_AssignString(&v, text);
        Write(name, v);
        RValue_Release(&v);
    }
};

}  // namespace inputtest
