// Uniqueness, concatenation, union and intersection. Two values are the same value when their
// hashes are equal (1 and true are one value, 0 and -0 are two, arrays only as the same record).
#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_range.h"
#include "runner/builtins/array_storage.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_convert.h"

namespace {
// Copies of the values into out, last first, so out grows once.
void StoreAll(RValueArray* out, const std::vector<const RValue*>& values) {
    for (int32_t k = int32_t(values.size()) - 1; k >= 0; --k) Array_StoreCopy(out, values[size_t(k)], k);
}

// The positions of the range whose value is seen for the first time, in visiting order.
std::vector<const RValue*> FirstOccurrences(const RValueArray* a, const ArrayRange& range) {
    std::unordered_set<uint64_t> seen;
    std::vector<const RValue*> unique;
    for (int32_t k = 0; k < range.count; ++k) {
        const RValue* element = &a->elements[range.At(k)];
        if (seen.insert(RValue_Hash(element)).second) unique.push_back(element);
    }
    return unique;
}

// The argument arrays of the multi-array operations; false (after the report) when there are
// fewer than two or one of them is not an array.
bool ReadArrays(int argc, RValue* args, const char* name, std::vector<const RValueArray*>* arrays) {
    if (argc < 2) {
        Error_Raise("%s :: needs at least 2 arguments to operate on", name);
        return false;
    }
    for (int i = 0; i < argc; ++i) {
        RValueArray* a = Arg_GetArray(args, argc, i, false);
        if (RValue_Kind(&args[i]) != KIND_ARRAY) return false;
        arrays->push_back(a);
    }
    return true;
}

int32_t Length(const RValueArray* a) { return a ? a->length : 0; }
}  // namespace

VH_BUILTIN(F_ArrayUnique) {
    RValueArray* out = Array_NewResult(result);
    RValueArray* a = Arg_GetArray(args, argc, 0, false);
    if (!a) return;
    StoreAll(out, FirstOccurrences(a, Array_RangeFromArgs(a->length, args, argc, 1)));
}

// The unique values are written back from the range's first position on, in its direction; the
// rest of the range keeps its old elements.
VH_BUILTIN(F_ArrayUniqueExt) {
    RValue_AssignReal(result, 0);
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a) return;
    const ArrayRange range = Array_RangeFromArgs(a->length, args, argc, 1);
    ArrayValueList unique;
    for (const RValue* v : FirstOccurrences(a, range)) unique.Add(v);
    for (int32_t k = 0; k < unique.Size(); ++k) Array_StoreCopy(a, &unique[k], range.At(k));
    RValue_AssignReal(result, unique.Size());
}

VH_BUILTIN(F_ArrayConcat) {
    RValueArray* out = Array_NewResult(result);
    std::vector<const RValueArray*> arrays;
    if (!ReadArrays(argc, args, "array_concat", &arrays)) return;
    int64_t total = 0;
    for (const RValueArray* a : arrays) total += Length(a);
    if (total > INT32_MAX) return;
    int32_t end = int32_t(total);
    for (size_t i = arrays.size(); i-- > 0;)
        for (int32_t k = Length(arrays[i]) - 1; k >= 0; --k) Array_StoreCopy(out, &arrays[i]->elements[k], --end);
}

VH_BUILTIN(F_ArrayUnion) {
    RValueArray* out = Array_NewResult(result);
    std::vector<const RValueArray*> arrays;
    if (!ReadArrays(argc, args, "array_union", &arrays)) return;
    std::unordered_set<uint64_t> seen;
    std::vector<const RValue*> values;
    for (const RValueArray* a : arrays)
        for (int32_t k = 0; k < Length(a); ++k)
            if (seen.insert(RValue_Hash(&a->elements[k])).second) values.push_back(&a->elements[k]);
    StoreAll(out, values);
}

// A value's counter reaches i while array i (of the second to the last) holds it and every array
// before it did; values of the first array whose counter is n - 1 enter once, in its order.
VH_BUILTIN(F_ArrayIntersection) {
    RValueArray* out = Array_NewResult(result);
    std::vector<const RValueArray*> arrays;
    if (!ReadArrays(argc, args, "array_intersection", &arrays)) return;
    const int last = int(arrays.size()) - 1;
    std::unordered_map<uint64_t, int> counters;
    int32_t shortest = INT32_MAX;
    for (int i = 1; i <= last; ++i) {
        shortest = std::min(shortest, Length(arrays[size_t(i)]));
        for (int32_t k = 0; k < Length(arrays[size_t(i)]); ++k) {
            const uint64_t hash = RValue_Hash(&arrays[size_t(i)]->elements[k]);
            if (i == 1) {
                counters[hash] = 1;
            } else {
                auto it = counters.find(hash);
                if (it != counters.end() && it->second == i - 1) it->second = i;
            }
        }
    }
    const RValueArray* first = arrays[0];
    Array_Resize(out, std::min(Length(first), shortest) + 1);
    int32_t stored = 0;
    for (int32_t k = 0; k < Length(first); ++k) {
        auto it = counters.find(RValue_Hash(&first->elements[k]));
        if (it == counters.end() || it->second != last) continue;
        it->second = -1;
        Array_StoreCopy(out, &first->elements[k], stored++);
    }
    Array_Resize(out, stored);
}
