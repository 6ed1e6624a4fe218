// Lengths, creation, first and last elements, resizing and the owner token of compiled code.
#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_callback.h"
#include "runner/builtins/array_storage.h"
#include "runner/core/builtin_args.h"
#include "runner/core/core_state.h"

namespace {
// Null for a missing argument, another kind or an array without a record, and no error is raised:
// the length built-ins answer 0 in these cases.
RValueArray* ArrayOrNull(const RValue* args, int argc, int i) {
    if (i >= argc || RValue_Kind(&args[i]) != KIND_ARRAY) return nullptr;
    return args[i].arr;
}

// An empty array returns before the assignment, so result keeps what it held on entry.
void CopyElement(RValue* result, const RValue* args, int argc, bool last) {
    RValueArray* a = Arg_GetArray(args, argc, 0, false);
    if (!a || a->length <= 0) return;
    RValue_Assign(result, &a->elements[last ? a->length - 1 : 0]);
}
}  // namespace

VH_BUILTIN(F_ArrayLength) {
    RValueArray* a = ArrayOrNull(args, argc, 0);
    RValue_AssignReal(result, a ? a->length : 0);
}

VH_BUILTIN(F_ArrayLength2D) {
    RValueArray* a = ArrayOrNull(args, argc, 0);
    // Without an array the index is not converted, and -1 fails the range test below. For [[1, 2,
    // 3], [4]], index 0 gives 3, while index 2 is outside and gives 0.
    int32_t n = a ? Arg_GetInt32(args, argc, 1) : -1;
    double length = 0;
    if (a && n >= 0 && n < a->length) {
        const RValue* row = &a->elements[n];
        if (RValue_Kind(row) == KIND_ARRAY && row->arr) length = row->arr->length;
    }
    RValue_AssignReal(result, length);
}

VH_BUILTIN(F_ArrayHeight2D) {
    RValueArray* a = argc == 1 ? ArrayOrNull(args, argc, 0) : nullptr;
    RValue_AssignReal(result, a ? a->length : 0);
}

VH_BUILTIN(F_ArrayCreate) {
    // The result array is made before any check, so each early return below leaves an empty array
    // as the answer.
    RValueArray* a = Array_NewResult(result);
    if (argc < 1) return;
    const int32_t size = Arg_GetInt32(args, argc, 0);
    if (size <= 0) return;
    if (argc < 2) {
        Array_Resize(a, size);
        return;
    }
    // The highest position is stored first, so the array grows once: for size 3, position 2 brings
    // it to full length, then 1 and 0 are filled.
    for (int32_t i = size - 1; i >= 0; --i) Array_StoreCopy(a, &args[1], i);
}

void F_ArrayCreateExt(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    RValueArray* a = Array_NewResult(result);
    const RValue* callable = Arg_GetCallable(args, argc, 1, self, other);
    if (!callable || argc < 1) return;
    const int32_t size = Arg_GetInt32(args, argc, 0);
    if (size <= 0) return;
    const ArrayCallback call{LocalValue(*callable), self, other};
    // Sized before the first call, so the stores in the loop fill existing positions in ascending
    // order, the order in which the callable sees the indexes.
    Array_Resize(a, size);
    LocalValue returned;
    for (int32_t i = 0; i < size; ++i) {
        RValue index;
        RValue_InitFromInt(&index, i);
        index.flags = 0;
        call.Call(returned.get(), 1, &index);
        Array_StoreCopy(a, returned.get(), i);
    }
}

VH_BUILTIN(F_ArrayFirst) { CopyElement(result, args, argc, false); }
VH_BUILTIN(F_ArrayLast) { CopyElement(result, args, argc, true); }

// Replaces the shared token that array_get_2D also falls back on for an array without a record.
VH_BUILTIN(F_ArraySetOwner) { Core_State().arrays.owner = static_cast<uint64_t>(Arg_GetInt64(args, argc, 0)); }

VH_BUILTIN(F_ArrayResize) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a) return;
    Array_Resize(a, Arg_GetInt32(args, argc, 1));
}
