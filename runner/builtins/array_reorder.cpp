// Shuffling and reversal, into a new array or in place.
#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_range.h"
#include "runner/builtins/array_storage.h"
#include "runner/core/builtin_args.h"
#include "runner/core/base/random.h"

namespace {
// 8 x n swaps of two drawn positions of [first, first + n), first draw first.
void Shuffle(RValueArray* a, int32_t first, int32_t n) {
    // The product is taken in 64 bits because n * 8 can exceed int32 for a large array. Both draws
    // may name the same position, which makes that swap a no-op.
    for (int64_t s = 0; s < int64_t(n) * 8; ++s) {
        const int32_t i = int32_t(Random_Int(n));
        const int32_t j = int32_t(Random_Int(n));
        Array_SwapElements(a, first + i, first + j);
    }
}

// Copies of the range's elements into the empty array out, the k-th visited at index(k).
template <typename Index>
void CopyRange(RValueArray* out, const RValueArray* a, const ArrayRange& range, Index index) {
    // Sizing out first means that each store below lands in an existing slot, whatever order index
    // produces.
    Array_Resize(out, range.count);
    for (int32_t k = 0; k < range.count; ++k) Array_StoreCopy(out, &a->elements[range.At(k)], index(k));
}
}  // namespace

VH_BUILTIN(F_ArrayShuffle) {
    RValueArray* out = Array_NewResult(result);
    RValueArray* a = Arg_GetArray(args, argc, 0, false);
    if (!a) return;
    ArrayRange range = Array_RangeFromArgs(a->length, args, argc, 1);
    // Lowest needs a positive count, so an empty range leaves here with the empty result array.
    if (range.count <= 0) return;
    // Direction is dropped because the order is about to be randomised: start 4, count 3, step -1
    // becomes positions 2, 3, 4.
    range = {range.Lowest(), range.count, 1};
    CopyRange(out, a, range, [](int32_t k) { return k; });
    Shuffle(out, 0, range.count);
}

VH_BUILTIN(F_ArrayShuffleExt) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a) return;
    const ArrayRange range = Array_RangeFromArgs(a->length, args, argc, 1);
    if (range.count > 0) Shuffle(a, range.Lowest(), range.count);
}

VH_BUILTIN(F_ArrayReverse) {
    RValueArray* out = Array_NewResult(result);
    RValueArray* a = Arg_GetArray(args, argc, 0, false);
    if (!a) return;
    const ArrayRange range = Array_RangeFromArgs(a->length, args, argc, 1);
    // The first visited element goes last: offset 1 and count 3 over a, b, c, d give d, c, b.
    CopyRange(out, a, range, [&](int32_t k) { return range.count - 1 - k; });
}

VH_BUILTIN(F_ArrayReverseExt) {
    RValue_AssignReal(result, 0);
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a) return;
    const ArrayRange range = Array_RangeFromArgs(a->length, args, argc, 1);
    // Swaps pairs from both ends inwards. With count 5 that is two swaps, and the middle element
    // stays put.
    for (int32_t k = 0; k < range.count / 2; ++k) Array_SwapElements(a, range.At(k), range.At(range.count - 1 - k));
    RValue_AssignReal(result, range.count);
}
