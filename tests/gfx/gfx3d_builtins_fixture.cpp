/*
 * Runs one built-in at a time and hands back its result together with the text of the error it
 * raised. SetUp empties the built-in table, so a derived fixture has to register its built-ins
 * after that and before the first call. A call resolves the name to a table index, then goes
 * through the table by index. The error flag is shared state, so it is cleared before each call
 * and read right after it.
 */
#include "tests/gfx/gfx3d_builtins_fixture.h"

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace vhgfx {

bool CallResult::IsUndefined() const { return RValue_Kind(value.get()) == KIND_UNDEFINED; }

int CallResult::Length() const {
    const RValue* v = value.get();
    if (RValue_Kind(v) != KIND_ARRAY) return -1;
    // An array value without storage counts as empty, so At never follows a null arr.
    return v->arr ? v->arr->length : 0;
}

double CallResult::At(int i) const {
    // Length is -1 for a value that is not an array, so this check refuses every i before elements
    // is touched.
    if (i < 0 || i >= Length()) return NAN;
    const RValue& e = value.get()->arr->elements[i];
    return RValue_Kind(&e) == KIND_NUMBER ? e.real : NAN;
}

LocalValue Num(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return LocalValue(v);
}

LocalValue Array(const std::vector<double>& values) {
    LocalValue a;
    for (size_t i = 0; i < values.size(); ++i) RValue_SetArrayElement(a.get(), Num(values[i]).get(), nullptr, int32_t(i));
    return a;
}

void BuiltinCallTest::SetUp() {
    NullDisplayTest::SetUp();
    Core_State().errors.showDialogs = false;
    Builtin_FreeTable();
}

void BuiltinCallTest::TearDown() {
    Builtin_FreeTable();
    Core_State().errors.showDialogs = true;
    NullDisplayTest::TearDown();
}

int BuiltinIndexOf(const char* name) {
    int id = -1;
    // A name can also resolve to an id from kFunctionIdScriptBase up; such an id is no table index
    // and gives -1.
    return Function_ResolveName(name, &id) && id < kFunctionIdScriptBase ? id : -1;
}

CallResult CallBuiltin(const char* name, std::vector<LocalValue> args) {
    CallResult out;
    const int index = BuiltinIndexOf(name);
    EXPECT_GE(index, 0) << name << " is not registered";
    std::vector<RValue*> pointers;
    // These point into args, which must not grow or go away until the call returns.
    for (LocalValue& a : args) pointers.push_back(a.get());
    RValue result{};
    result.kind = KIND_UNDEFINED;
    Core_State().errors.occurred = false;
    Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), index, pointers.data());
    out.error = Core_State().errors.occurred ? Error_LastText() : "";
    // out takes the value before result is destroyed; the other way round it would read a
    // destroyed value.
    out.value = result;
    RValue_Destroy(&result);
    return out;
}

int BuiltinCallTest::IndexOf(const char* name) { return BuiltinIndexOf(name); }

CallResult BuiltinCallTest::Call(const char* name, std::vector<LocalValue> args) {
    return CallBuiltin(name, std::move(args));
}

}  // namespace vhgfx
