// weak_ref_create, weak_ref_alive and weak_ref_any_alive.
#include <algorithm>

#include "runner/builtins/type_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/builtins/standins/instance_target.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/weak_ref.h"

namespace {
// The weak reference a value holds, or null when it is not one.
const CWeakRef* WeakRefOf(const RValue* v) {
    // The object pointer is tested before its kind is read, as an object value can hold null.
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj || v->obj->kind != OBJECT_KIND_WEAKREF) return nullptr;
    return static_cast<const CWeakRef*>(v->obj);
}
}  // namespace

void F_WeakRefCreate(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    if (argc != 1) {
        Error_Raise("incorrect number of arguments to weak_ref_create");
        return;
    }
    QBObjectBase* target = nullptr;
    // An object is taken as the target as it is, whatever its object kind. Anything else is read
    // as a number and resolved relative to self and other, and only that path can fail to find a
    // target.
    if (RValue_Kind(&args[0]) == KIND_OBJECT && args[0].obj) {
        target = args[0].obj;
    } else {
        target = InstanceTarget_First(Arg_GetInt32(args, argc, 0), self, other);
        if (!target) {
            Error_Raise("invalid argument passed to weak_ref_create");
            return;
        }
    }
    RValue_InitObject(result, WeakRef_Create(target));
    result->flags = 0;
}

void F_WeakRefAlive(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc != 1) {
        Error_Raise("incorrect number of arguments to weak_ref_alive");
        return;
    }
    // A value that is not a weak reference leaves result untouched, which keeps it distinct from
    // false, the answer for a dead reference.
    if (const CWeakRef* w = WeakRefOf(&args[0])) Builtin_SetBool(result, w->Target() != nullptr);
}

void F_WeakRefAnyAlive(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1 || argc > 3) {
        Error_Raise("incorrect number of arguments to weak_ref_any_alive");
        return;
    }
    if (RValue_Kind(&args[0]) != KIND_ARRAY) {
        Error_Raise("first argument to weak_ref_any_alive is not an array");
        return;
    }
    const RValueArray* array = args[0].arr;
    if (!array || !array->elements) {
        Error_Raise("array passed to weak_ref_any_alive is invalid");
        return;
    }
    const int32_t length = array->length;
    const int32_t offset = argc > 1 ? Arg_GetInt32(args, argc, 1) : 0;
    // Without a third argument the span is the whole length, and the clamp below cuts it to what
    // remains after the offset.
    const int32_t span = argc > 2 ? Arg_GetInt32(args, argc, 2) : length;
    // Its own span rule: a negative offset shortens the span instead of counting from the end.
    const int32_t start = std::max(offset, 0);
    // Also covers the empty array, where start 0 is already at the length.
    if (start >= length) return;
    // Offset -2 with span 5 gives start 0 and count 3. The sum is made in 64 bits because two
    // large negative arguments would overflow 32.
    int64_t count = offset < 0 ? int64_t(span) + offset : span;
    // With length 5, start 3 and count 4, the end would be 7, so count becomes 2. After this clamp
    // the count fits in 32 bits and the loop stays inside the array.
    if (int64_t(start) + count >= length) count = length - start;
    if (count <= 0) return;
    bool any = false, onlyWeakRefs = true;
    // The loop does not stop at the first live reference, because a later element of another kind
    // still changes the outcome.
    for (int32_t i = start; i < start + int32_t(count); ++i) {
        const CWeakRef* w = WeakRefOf(&array->elements[i]);
        if (!w) onlyWeakRefs = false;
        else if (w->Target()) any = true;
    }
    // One element that is not a weak reference leaves result untouched, even when a live reference
    // was found.
    if (onlyWeakRefs) Builtin_SetBool(result, any);
}
