// The place test of move_and_collide for numbers, references and arrays of them.
#include "runner/builtins/motion_internal.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/shell/motion_commands.h"

namespace {
// Fills the upper half of a reference, with the instance id in the lower half: id 100 gives
// 0x0400000100000064.
constexpr uint64_t kInstanceRef = 0x4000001;

int64_t PlaceOne(QBObjectBase* self, float x, float y, const RValue* target) {
    int32_t t;
    switch (RValue_Kind(target)) {
        case KIND_NUMBER: t = int32_t(target->real); break;
        case KIND_INT32: t = target->i32; break;
        case KIND_INT64:
        // Keeps only the low 32 bits, so a reference loses its upper half and leaves the bare id.
        case KIND_REF: t = int32_t(target->i64); break;
        default: return -1;
    }
    CInstance* hit = Command_InstancePlace(self, x, y, t);
    return hit ? int64_t((kInstanceRef << 32) | uint32_t(hit->id)) : -1;
}
}  // namespace

// The first element that meets something decides, in array order. An array nested inside the array
// meets nothing, because PlaceOne ignores that kind.
int64_t Motion_PlaceTarget(QBObjectBase* self, float x, float y, const RValue* target) {
    if (RValue_Kind(target) != KIND_ARRAY) return PlaceOne(self, x, y, target);
    const RValueArray* a = target->arr;
    for (int32_t k = 0; a && k < a->length; ++k)
        if (int64_t hit = PlaceOne(self, x, y, &a->elements[k]); hit != -1) return hit;
    return -1;
}
