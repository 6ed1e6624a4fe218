#pragma once
// The math-category fixture for the string built-ins, with helpers for texts and arrays of texts.
#include <string>
#include <vector>

#include "tests/builtins/math_test_util.h"

namespace stringtest {

using namespace mathtest;
using valtest::Num;
using valtest::Str;

using Texts = std::vector<std::string>;

// The elements of an array value as texts ("<kind N>" for a non-string element).
inline Texts TextsOf(const RValue& v) {
    Texts out;
    if (RValue_Kind(&v) != KIND_ARRAY || !v.arr) return {"<not an array>"};
    for (int32_t i = 0; i < v.arr->length; ++i) {
        const RValue& e = v.arr->elements[i];
        out.push_back(RValue_Kind(&e) == KIND_STRING ? RValueString_Text(e.str)
                                                      : "<kind " + std::to_string(RValue_Kind(&e)) + ">");
    }
    return out;
}

// An array of strings.
inline LocalValue StrArray(const Texts& texts) {
    LocalValue a;
    for (size_t i = 0; i < texts.size(); ++i) {
        LocalValue s = Str(texts[i].c_str());
        RValue_SetArrayElement(a.get(), s.get(), nullptr, int32_t(i));
    }
    return a;
}

using StringBuiltins = MathBuiltins;

}  // namespace stringtest
