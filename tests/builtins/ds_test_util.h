#pragma once
// Shared set-up of the data-structure tests: fresh id tables, errors that return instead of
// throwing, the default precision, and small value helpers.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/core_state.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "tests/core/core_test_util.h"

namespace dstest {

inline RValue Num(double d) { return coretest::Number(d); }

inline RValue Undefined() {
    RValue v{};
    v.kind = KIND_UNDEFINED;
    return v;
}

// Owns a string value for the test's duration.
struct Str {
    RValue v{};
    explicit Str(const char* text) { RValue_InitString(&v, text); }
    ~Str() { RValue_Release(&v); }
    Str(const Str&) = delete;
    Str& operator=(const Str&) = delete;
};

// A new one-element array held by out (no owner context).
inline void NewArray(RValue* out) {
    RValue_InitUnset(out);
    RValue one = Num(1);
    RValue_SetArrayElement(out, &one, nullptr, 0);
}

inline std::string Text(const RValue* v) {
    return RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : std::string("<not a string>");
}

class DsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GC_InitGlobals();
        Ds_FreeTables();
        Core_State().compare.dsEpsilon = 1e-08;
        Core_State().runner.debugChecks = false;  // switching release mode back on sets it
        Error_SetVariableTablesExist(false);
        Core_State().errors.suppressed = false;
        Core_State().exec.currentBuiltin = nullptr;
    }
    void TearDown() override {
        Ds_FreeTables();
        Core_State().compare.dsEpsilon = 1e-08;
        Core_State().exec.currentBuiltin = nullptr;
    }
    static CDS_List* NewList(int32_t* index = nullptr) {
        auto* list = new CDS_List();
        int32_t i = Ds_AddContainer(DS_KIND_LIST, list);
        if (index) *index = i;
        return list;
    }
    static CDS_List* ListAt(int32_t index) { return static_cast<CDS_List*>(Ds_Find(DS_KIND_LIST, index)); }
    // Appends id to list with a nesting mark.
    static void AddMarked(CDS_List* list, int32_t id, uint32_t mark) {
        RValue v = Num(id);
        list->Add(&v);
        list->GetItem(list->Size() - 1)->kind |= mark;
    }
};

}  // namespace dstest
