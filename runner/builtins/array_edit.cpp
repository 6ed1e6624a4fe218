// Copying ranges, stack and queue operations, insertion and deletion.
#include <algorithm>
#include <climits>

#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_range.h"
#include "runner/builtins/array_storage.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"

// The source range is read into a snapshot before the first store, so a copy within one array
// towards lower positions reads the elements as they were ([1, 2, 3, 4] from 1 to 0, length 3,
// gives [2, 3, 4, 4]). Stores run from the highest position down: dest grows once.
void F_ArrayCopy(RValue*, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    if (argc != 5) {
        Error_Raise("array_copy :: takes 5 arguments");
        return;
    }
    RValueArray* dest = Arg_GetArray(args, argc, 0, true);
    if (!dest) return;
    const double destIndex = Arg_GetReal(args, argc, 1);
    RValueArray* src = Arg_GetArray(args, argc, 2, false);
    if (!src) return;
    const ArrayRange range = Array_ResolveRange(src->length, Arg_GetReal(args, argc, 3), Arg_GetReal(args, argc, 4));
    if (range.count <= 0) return;
    // A negative index counts from the end and is clamped at the start: with length 4, -1 becomes
    // 3 and -9 becomes -4, then 0. destIndex must stay the first argument of std::max, which
    // returns its first argument when that is NaN, so the next test can catch it.
    double t = std::max(destIndex, -double(dest->length));
    if (t < 0) t += dest->length;
    if (!(t >= 0) || t + range.count > double(INT32_MAX)) return;  // NaN, or past the largest index
    const int32_t t0 = static_cast<int32_t>(t);
    ArrayValueList snapshot;
    snapshot.Reserve(size_t(range.count));
    for (int32_t k = 0; k < range.count; ++k) snapshot.Add(&src->elements[range.At(k)]);
    RValue target = Array_ValueOf(dest);
    for (int32_t k = range.count - 1; k >= 0; --k) RValue_ArrayStoreAt(&target, &snapshot[k], self, t0 + k);
}

void F_ArrayPush(RValue*, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a || argc < 2) return;
    // Taken before the first store, which already changes the length. With length 2 and three
    // values, the stores go to positions 4, 3 and 2, so the array grows once and the values keep
    // their argument order.
    const int32_t base = a->length;
    if (int64_t(base) + (argc - 1) > INT32_MAX) return;
    ArrayOwnerScope owner(a->owner);
    RValue target = Array_ValueOf(a);
    for (int k = argc - 1; k >= 1; --k) RValue_SetArrayElement(&target, &args[k], self, base + k - 1);
}

VH_BUILTIN(F_ArrayPop) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a || a->length <= 0) return;
    // Copied out before the array shrinks, because afterwards this position no longer exists.
    RValue_Assign(result, &a->elements[a->length - 1]);
    Array_Resize(a, a->length - 1);
}

VH_BUILTIN(F_ArrayShift) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a || a->length <= 0) return;
    // The first element has to reach result before the block is removed, since the removal moves
    // the next element into position 0.
    RValue_Assign(result, &a->elements[0]);
    Array_RemoveBlock(a, 0, 1);
}

void F_ArrayInsert(RValue*, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (argc < 3) {
        Error_Raise("array_insert :: takes at least 3 arguments.");
        return;
    }
    if (!a) return;
    const int32_t length = a->length;
    // Negative indexes count from the end, no further back than position 0: inserting 9 into [1,
    // 2, 3] at -1 gives index 2 and the array [1, 2, 9, 3].
    int32_t index = std::max(Arg_GetInt32(args, argc, 1), -length);
    if (index < 0) index += length;
    const int32_t count = argc - 2;
    if (int64_t(index) + count > INT32_MAX) return;
    // Only an index inside the array has elements to move aside. At or past the end the stores
    // extend the array themselves, highest position first: length 3, index 5 and two values store
    // at 6, then 5.
    if (index < length) Array_OpenGap(a, index, count);
    ArrayOwnerScope owner(a->owner);
    RValue target = Array_ValueOf(a);
    for (int32_t k = count - 1; k >= 0; --k) RValue_SetArrayElement(&target, &args[2 + k], self, index + k);
}

VH_BUILTIN(F_ArrayDelete) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (argc < 3) {
        Error_Raise("array_delete :: takes 3 arguments.");
        return;
    }
    if (!a) return;
    const ArrayRange range = Array_ResolveRange(a->length, Arg_GetReal(args, argc, 1), Arg_GetReal(args, argc, 2));
    // The range may run towards lower positions, while the removal takes a start and a count going
    // up, so it begins at the lowest position and not at the range's first.
    if (range.count > 0) Array_RemoveBlock(a, range.Lowest(), range.count);
}
