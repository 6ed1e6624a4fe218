#pragma once
// Calls the registered ds_* built-ins by name through the call gate, in a file world of its own
// (save area, console capture) with fresh id tables and errors that return instead of throwing.
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/ds/ds_functions.h"
#include "runner/core/rvalue_local.h"
#include "tests/builtins/ds_test_util.h"
#include "tests/shell/file_fixture.h"
#include "runner/core/core_state.h"

namespace dstest {

struct Result {
    LocalValue value;
    std::string error;  // the message raised during the call, "" for none
    double Real() const { return value.get()->real; }
    uint32_t Kind() const { return RValue_Kind(value.get()); }
    bool Undefined() const { return Kind() == KIND_UNDEFINED; }
    int32_t Index() const { return value.get()->i32; }
};

class DsBuiltins : public vhtest::FileWorld {
protected:
    void SetUp() override {
        FileWorld::SetUp();
        GC_InitGlobals();
        Ds_FreeTables();
        Core_State().compare.dsEpsilon = 1e-08;
        Error_SetVariableTablesExist(false);
        Core_State().errors.suppressed = false;
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        DsFunctions_Init();
    }
    void TearDown() override {
        Ds_FreeTables();
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        FileWorld::TearDown();
    }
    static int IndexOf(const char* name) {
        for (int i = 0; i < Builtin_Count(); ++i)
            if (std::strcmp(Builtin_EntryAt(i)->name, name) == 0) return i;
        return -1;
    }
    static Result Call(const char* name, std::vector<RValue> args = {}) {
        int index = IndexOf(name);
        EXPECT_GE(index, 0) << name;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        RValue out{};
        out.kind = KIND_UNDEFINED;
        Core_State().errors.occurred = false;
        Builtin_CallByIndex(nullptr, nullptr, &out, int(args.size()), index, pointers.data());
        Result r;
        r.error = Core_State().errors.occurred ? Error_LastText() : "";
        r.value = out;
        RValue_Destroy(&out);
        return r;
    }
    static RValue Handle(int kind, int32_t index) {
        RValue h;
        Ds_MakeHandle(&h, kind, index);
        return h;
    }
    // A new structure through its create built-in.
    static RValue Create(const char* name, std::vector<RValue> args = {}) { return *Call(name, args).value.get(); }
};

}  // namespace dstest
