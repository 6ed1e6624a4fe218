#pragma once
// Sequence tests: the resource built-ins registered with the sequence rows filled, called through
// the call gate, and struct members read and written through the runtime's variable access, as
// game code does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/assets/resource_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/error_dialog.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/core/vhl.h"
#include "runner/sequences/anim_curve_builtins.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence_builtins.h"
#include "runner/sequences/sequence_manager.h"
#include "tests/assets/resource_calls.h"
#include "runner/core/core_state.h"

namespace seqtest {

using restest::CallBuiltin;

inline int32_t Id(const char* name) {
    int32_t id = BuiltinVar_FindByName(name);
    return id >= 0 ? id : Variable_FindOrAddName(name);
}

inline LocalValue Num(double d) {
    LocalValue v;
    v->kind = KIND_NUMBER;
    v->real = d;
    return v;
}

inline LocalValue Obj(QBObjectBase* o) {
    LocalValue v;
    RValue_InitObject(v.get(), o);
    return v;
}

// A new array of the values, in order.
inline LocalValue Array(const std::vector<LocalValue>& values) {
    LocalValue a;
    a->arr = RValueArray::Create();
    a->kind = KIND_ARRAY;
    for (size_t k = values.size(); k-- > 0;) RValue_SetArrayElement(a.get(), values[k].get(), nullptr, int32_t(k));
    return a;
}

// object.name (index: object.name[index]) and the error it raised ("" for none).
struct Read {
    LocalValue value;
    std::string error;
    double Real() const { return RValue_Kind(value.get()) == KIND_NUMBER ? value.get()->real : -1000; }
    QBObjectBase* Object() const { return RValue_Kind(value.get()) == KIND_OBJECT ? value.get()->obj : nullptr; }
    std::vector<QBObjectBase*> Objects() const {
        std::vector<QBObjectBase*> out;
        if (RValue_Kind(value.get()) != KIND_ARRAY || !value.get()->arr) return out;
        for (int32_t i = 0; i < value.get()->arr->length; ++i) {
            const RValue& e = value.get()->arr->elements[i];
            out.push_back(RValue_Kind(&e) == KIND_OBJECT ? e.obj : nullptr);
        }
        return out;
    }
    int32_t Length() const {
        return RValue_Kind(value.get()) == KIND_ARRAY && value.get()->arr ? value.get()->arr->length : -1;
    }
};

inline Read Get(QBObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
    Core_State().errors.occurred = false;
    LocalValue v = index == ARRAY_INDEX_WHOLE ? vhl::Read(o, Id(name)) : vhl::ReadIndex(o, Id(name), index);
    return {v, Core_State().errors.occurred ? Error_LastText() : ""};
}

// object.name = value (index: object.name[index] = value); the error it raised ("" for none).
inline std::string Set(QBObjectBase* o, const char* name, const LocalValue& value, int32_t index = ARRAY_INDEX_WHOLE) {
    Core_State().errors.occurred = false;
    if (index == ARRAY_INDEX_WHOLE) vhl::Set(o, Id(name), *value.get());
    else vhl::SetIndex(o, Id(name), index, *value.get());
    return Core_State().errors.occurred ? Error_LastText() : "";
}

// The struct a built-in gave back (null for anything else).
inline QBObjectBase* Made(const char* builtin, double arg) {
    restest::Call c = CallBuiltin(builtin, {arg});
    return RValue_Kind(c.value.get()) == KIND_OBJECT ? c.value.get()->obj : nullptr;
}
inline QBObjectBase* NewSequence() {
    restest::Call c = CallBuiltin("sequence_create", {});
    return RValue_Kind(c.value.get()) == KIND_OBJECT ? c.value.get()->obj : nullptr;
}

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core_State().errors.showDialogs = false;
        ASSERT_FALSE(SequenceBuiltins().empty());  // links the file whose initialiser fills the rows
        Builtin_FreeTable();
        ResourceFunctions_Init();
    }
    void TearDown() override {
        SequenceManager::Clear();
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
    }
};

// With the curve built-ins as well; the curve table is emptied after each test.
class SequenceCurveTest : public SequenceTest {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        ASSERT_FALSE(AnimCurveBuiltins().empty());  // links the curve rows' file
    }
    void TearDown() override {
        AnimCurveManager::Clear();
        SequenceTest::TearDown();
    }
};

}  // namespace seqtest
