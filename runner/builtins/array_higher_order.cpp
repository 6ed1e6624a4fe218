// Built-ins that call a script function per element of a range: tests, iteration, filtering,
// mapping and folding. The range is fixed before the first call; a position that a callback has
// removed (by shortening the array) is skipped, never read.
#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_callback.h"
#include "runner/builtins/array_range.h"
#include "runner/builtins/array_storage.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_convert.h"

namespace {
struct Visit {
    RValueArray* array = nullptr;
    ArrayCallback call;
    ArrayRange range;
};

// Reads the array (argument 0) and the callable (argument 1) and resolves the range from the
// arguments at rangeArg; false when an argument is refused.
bool Begin(Visit* visit, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args, bool mutableArray, int rangeArg) {
    visit->array = Arg_GetArray(args, argc, 0, mutableArray);
    if (!visit->array) return false;
    const RValue* callable = Arg_GetCallable(args, argc, 1, self, other);
    if (!callable) return false;
    visit->call.callable = *callable;
    visit->call.self = self;
    visit->call.other = other;
    visit->range = Array_RangeFromArgs(visit->array->length, args, argc, rangeArg);
    return true;
}

// Calls the function at each position of the range that still exists; onCall(position, returned)
// answers false to end the visit.
template <typename OnCall>
void Run(const Visit& visit, OnCall onCall) {
    LocalValue returned;
    for (int32_t k = 0; k < visit.range.count; ++k) {
        const int32_t position = visit.range.At(k);
        if (!visit.call.CallOnElement(returned.get(), visit.array, position)) continue;
        if (!onCall(position, static_cast<const RValue*>(returned.get()))) return;
    }
}

void SetBool(RValue* result, bool b) {
    RValue_AssignReal(result, b ? 1 : 0);
    result->kind = KIND_BOOL;
}

// Copies of the elements for which the call answers true, into a new result array; with
// untilFalse the first false ends the visit.
void CollectKept(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args, bool untilFalse) {
    RValueArray* out = Array_NewResult(result);
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, false, 2) || visit.range.count <= 0) return;
    Array_Resize(out, visit.range.count);
    int32_t kept = 0;
    Run(visit, [&](int32_t position, const RValue* returned) {
        if (!RValue_ToBool(returned)) return !untilFalse;
        if (position < visit.array->length) Array_StoreCopy(out, &visit.array->elements[position], kept++);
        return true;
    });
    Array_Resize(out, kept);
}
}  // namespace

void F_ArrayAll(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    SetBool(result, true);
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, false, 2)) return;
    Run(visit, [&](int32_t, const RValue* returned) {
        if (RValue_ToBool(returned)) return true;
        SetBool(result, false);
        return false;
    });
}

void F_ArrayAny(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    SetBool(result, false);
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, false, 2)) return;
    Run(visit, [&](int32_t, const RValue* returned) {
        if (!RValue_ToBool(returned)) return true;
        SetBool(result, true);
        return false;
    });
}

void F_ArrayFindIndex(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    RValue_AssignReal(result, -1);
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, false, 2)) return;
    Run(visit, [&](int32_t position, const RValue* returned) {
        if (!RValue_ToBool(returned)) return true;
        RValue_AssignReal(result, position);
        return false;
    });
}

void F_ArrayForeach(RValue*, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, false, 2)) return;
    Run(visit, [](int32_t, const RValue*) { return true; });
}

void F_ArrayFilter(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    CollectKept(result, self, other, argc, args, false);
}

void F_ArrayCopyWhile(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    CollectKept(result, self, other, argc, args, true);
}

// Kept elements are written from the range's first position on, in the range's direction; the
// rest of the range keeps its old elements and the length does not change.
void F_ArrayFilterExt(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    RValue_AssignReal(result, 0);
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, true, 2)) return;
    int32_t kept = 0;
    Run(visit, [&](int32_t position, const RValue* returned) {
        // A callback that shortened the array leaves nothing to write past its new end.
        const int32_t write = visit.range.At(kept);
        if (!RValue_ToBool(returned) || position >= visit.array->length || write >= visit.array->length) return true;
        RValue target = Array_ValueOf(visit.array);
        RValue_ArrayStoreAt(&target, &visit.array->elements[position], self, write);
        ++kept;
        return true;
    });
    RValue_AssignReal(result, kept);
}

void F_ArrayMap(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    RValueArray* out = Array_NewResult(result);
    if (argc < 2) {
        Error_Raise("array_map : requires at least 2 arguments");
        return;
    }
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, false, 2) || visit.range.count <= 0) return;
    Array_Resize(out, visit.range.count);
    int32_t made = 0;
    Run(visit, [&](int32_t, const RValue* returned) {
        Array_StoreCopy(out, returned, made++);
        return true;
    });
    Array_Resize(out, made);
}

void F_ArrayMapExt(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    RValue_AssignReal(result, 0);
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, true, 2)) return;
    int32_t visited = 0;
    Run(visit, [&](int32_t position, const RValue* returned) {
        ++visited;
        if (position >= visit.array->length) return true;  // removed by the call itself
        RValue target = Array_ValueOf(visit.array);
        RValue_ArrayStoreAt(&target, returned, self, position);
        return true;
    });
    RValue_AssignReal(result, visited);
}

// The accumulator holds its own reference throughout; each call's answer replaces it.
void F_ArrayReduce(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    Visit visit;
    if (!Begin(&visit, self, other, argc, args, false, 3)) return;
    const ArrayRange& range = visit.range;
    LocalValue accumulator;
    int32_t k = 0;
    if (argc >= 3) {
        accumulator = args[2];
    } else {
        if (range.count <= 0) {
            Error_Raise("array_reduce :: called with both empty array and no initial value");
            return;
        }
        accumulator = visit.array->elements[range.At(k++)];
    }
    LocalValue returned;
    for (; k < range.count; ++k) {
        const int32_t position = range.At(k);
        if (position >= visit.array->length) continue;
        LocalValue element(visit.array->elements[position]);
        RValue callArgs[3] = {*accumulator, *element, {}};
        RValue_InitFromInt(&callArgs[2], position);
        callArgs[2].flags = 0;
        visit.call.Call(returned.get(), 3, callArgs);
        accumulator = *returned;
    }
    RValue_Assign(result, accumulator.get());
}
