// Target resolution and the reference values of collision results.
#include "runner/builtins/collision_targets.h"

#include "runner/builtins/instance_builtins_shared.h"
#include "runner/builtins/tilemap_collision.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"

namespace {
// A reference holds its type in the high 32 bits and its id in the low 32. The shift is done
// unsigned so that no sign bits come in.
uint32_t RefType(const RValue* v) { return uint32_t(uint64_t(v->i64) >> 32); }
}  // namespace

std::vector<CollisionTarget> CollisionTarget_Resolve(const RValue* obj, const char* handleError) {
    std::vector<CollisionTarget> out;
    const uint32_t kind = RValue_Kind(obj);
    if (kind == KIND_ARRAY) {
        const RValueArray* a = obj->arr;
        // A null or empty array gives no targets, so a query over it hits nothing.
        for (int32_t i = 0; a && i < a->length; ++i) {
            const RValue* e = &a->elements[i];
            if (RValue_Kind(e) == KIND_REF && RefType(e) == kRefTypeTilemap)
                out.push_back({true, int32_t(uint32_t(e->i64))});
            else
                out.push_back({false, Arg_GetInt32(e, 1, 0)});
        }
        return out;
    }
    if (kind == KIND_REF) {
        const uint32_t type = RefType(obj);
        if (type == kRefTypeTilemap) {
            out.push_back({true, int32_t(uint32_t(obj->i64))});
            return out;
        }
        if (type != kRefTypeObject && type != kRefTypeInstance) Error_Raise(handleError, int(type));
    }
    // Passes obj as an argument list of one, so a number or reference gets the usual int32
    // conversion.
    out.push_back({false, Arg_GetInt32(obj, 1, 0)});
    return out;
}

// The cast to uint32_t matters for negative ids: widened directly, -1 would set all the high bits
// and overwrite the type word.
int64_t Collision_InstanceRef(int32_t id) { return int64_t((uint64_t(kRefTypeInstance) << 32) | uint32_t(id)); }
int64_t Collision_TilemapRef(int32_t id) { return int64_t((uint64_t(kRefTypeTilemap) << 32) | uint32_t(id)); }

int64_t Collision_HitRef(const CollisionHit& hit) {
    if (hit.tilemap) return Collision_TilemapRef(hit.tilemapId);
    // A hit without an instance still gives an instance reference, with -1 as its id.
    return Collision_InstanceRef(hit.instance ? hit.instance->id : -1);
}

void Collision_SetRef(RValue* result, int64_t ref) {
    // Releases the old value before it is overwritten, so result must already hold a valid one.
    RValue_Destroy(result);
    result->i64 = ref;
    result->flags = 0;
    result->kind = KIND_REF;
}

CInstance* Collision_SelfInstance(QBObjectBase* self) { return Instance_From(self); }
