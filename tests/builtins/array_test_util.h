#pragma once
// The math-category fixture for the array built-ins, with script functions written as native
// routines held by method values.
#include <cmath>
#include <string>
#include <vector>

#include "runner/builtins/array_storage.h"
#include "runner/core/method.h"
#include "tests/builtins/math_test_util.h"

namespace arraytest {

using namespace mathtest;
using valtest::Num;
using valtest::Str;
using valtest::TextOf;

// A method value whose call runs routine.
inline LocalValue Callable(BuiltinRoutine routine) {
    LocalValue v;
    Method_Create(v.get(), nullptr, nullptr);
    static_cast<CScriptRef*>(v->obj)->routine = routine;
    return v;
}

// The numbers each call received, in call order.
inline std::vector<std::vector<double>> g_calls;
inline void Record(int argc, const RValue* args) {
    std::vector<double> call;
    for (int i = 0; i < argc; ++i) call.push_back(RValue_Kind(&args[i]) == KIND_NUMBER ? args[i].real : -999);
    g_calls.push_back(call);
}

class ArrayBuiltins : public MathBuiltins {
protected:
    void SetUp() override {
        MathBuiltins::SetUp();
        g_calls.clear();
    }
    void TearDown() override {
        MathBuiltins::TearDown();
    }
};

// The numbers of an array value (a non-number element reads as NaN).
inline std::vector<double> Numbers(const RValue& v) {
    std::vector<double> out;
    if (RValue_Kind(&v) != KIND_ARRAY || !v.arr) return out;
    for (int32_t i = 0; i < v.arr->length; ++i) {
        const RValue& e = v.arr->elements[i];
        out.push_back(RValue_Kind(&e) == KIND_NUMBER || RValue_Kind(&e) == KIND_BOOL ? e.real : std::nan(""));
    }
    return out;
}
using Nums = std::vector<double>;

// An array of numbers.
inline LocalValue NumArray(const std::vector<double>& numbers) {
    LocalValue a;
    for (size_t i = 0; i < numbers.size(); ++i) {
        RValue n = Num(numbers[i]);
        RValue_SetArrayElement(a.get(), &n, nullptr, int32_t(i));
    }
    if (numbers.empty()) {
        RValue none = Num(0);
        RValue_SetArrayElement(a.get(), &none, nullptr, 0);
        Array_Resize(a->arr, 0);
    }
    return a;
}

}  // namespace arraytest
