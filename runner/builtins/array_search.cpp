// Element-wise comparison of arrays and the searches for equal elements.
#include <utility>
#include <vector>

#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_range.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_compare.h"

namespace {
const RValue kUndefined = {{0}, 0, KIND_UNDEFINED};

// Pairs of records being compared further up: an array that contains itself compares as equal
// where the cycle closes instead of recursing without end.
std::vector<std::pair<const RValueArray*, const RValueArray*>> g_comparing;

bool Equal(const RValue* element, const RValue* value) {
    return RValue_Compare(element, value, Math_GetEpsilon(), COMPARE_EQUALITY) == 0;
}

int32_t Length(const RValueArray* a) { return a ? a->length : 0; }

void SetBool(RValue* result, bool b) {
    RValue_AssignReal(result, b ? 1 : 0);
    result->kind = KIND_BOOL;
}

// First position of the range (arguments 2 and 3) whose element equals argument 1, or -1.
int32_t FindEqual(int argc, RValue* args) {
    RValueArray* a = Arg_GetArray(args, argc, 0, false);
    if (!a) return -1;
    const RValue* value = argc > 1 ? &args[1] : &kUndefined;
    const ArrayRange range = Array_RangeFromArgs(a->length, args, argc, 2);
    for (int32_t k = 0; k < range.count; ++k)
        if (Equal(&a->elements[range.At(k)], value)) return range.At(k);
    return -1;
}
}  // namespace

int RValueArray::CompareContents(const RValueArray* a, const RValueArray* b) {
    int r = Length(a) - Length(b);
    if (r != 0 || a == b) return r;
    for (const auto& pair : g_comparing)
        if (pair.first == a && pair.second == b) return 0;
    g_comparing.emplace_back(a, b);
    struct Pop {
        ~Pop() { g_comparing.pop_back(); }
    } pop;
    for (int32_t i = 0; r == 0 && i < Length(a) && i < Length(b); ++i) {
        const RValue* x = &a->elements[i];
        const RValue* y = &b->elements[i];
        if (RValue_Kind(x) == KIND_ARRAY && RValue_Kind(y) == KIND_ARRAY) r = CompareContents(x->arr, y->arr);
        else r = RValue_Compare(x, y, Math_GetEpsilon(), COMPARE_EQUALITY);
    }
    return r;
}

VH_BUILTIN(F_ArrayEquals) {
    SetBool(result, false);
    if (argc != 2) Error_Raise("array_equals :: takes 2 arguments");
    RValueArray* a = Arg_GetArray(args, argc, 0, false);
    if (!a) return;
    RValueArray* b = Arg_GetArray(args, argc, 1, false);
    if (!b) return;
    SetBool(result, RValueArray::CompareContents(a, b) == 0);
}

VH_BUILTIN(F_ArrayGetIndex) { RValue_AssignReal(result, FindEqual(argc, args)); }

VH_BUILTIN(F_ArrayContains) { SetBool(result, FindEqual(argc, args) >= 0); }

// Without match_all: some range element equals some value. With it: the number of range elements
// that equal any of the values reaches the number of values.
VH_BUILTIN(F_ArrayContainsExt) {
    SetBool(result, false);
    RValueArray* a = Arg_GetArray(args, argc, 0, false);
    if (!a) return;
    RValueArray* values = Arg_GetArray(args, argc, 1, false);
    if (argc < 2 || RValue_Kind(&args[1]) != KIND_ARRAY) return;
    if (Length(values) == 0) {
        SetBool(result, true);
        return;
    }
    const bool matchAll = argc > 2 ? Arg_GetBool(args, argc, 2) : false;
    const ArrayRange range = Array_RangeFromArgs(a->length, args, argc, 3);
    int32_t matches = 0;
    for (int32_t k = 0; k < range.count; ++k) {
        const RValue* element = &a->elements[range.At(k)];
        for (int32_t v = 0; v < values->length; ++v) {
            if (!Equal(element, &values->elements[v])) continue;
            if (!matchAll) {
                SetBool(result, true);
                return;
            }
            ++matches;
            break;
        }
    }
    SetBool(result, matchAll && matches == values->length);
}
