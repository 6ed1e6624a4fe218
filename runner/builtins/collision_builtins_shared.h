#pragma once
// What the collision built-in files share: the handler signature, the first-hit and list runs.
#include <vector>

#include "runner/builtins/collision_list.h"
#include "runner/builtins/collision_run.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"

#define COLLISION_HANDLER(name)                                                                               \
    void name([[maybe_unused]] RValue* result, [[maybe_unused]] QBObjectBase* self,                            \
              [[maybe_unused]] QBObjectBase* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The result: the first hit's reference, or -4.
template <class Shape>
void Collision_ReturnFirst(RValue* result, const RValue* obj, const char* handleError, const Shape& shape) {
    int64_t ref = 0;
    if (Collision_First(CollisionTarget_Resolve(obj, handleError), shape, &ref)) Collision_SetRef(result, ref);
}

// A _list built-in: the list argument first (a missing list raises and returns at once), then every
// hit appended, ordered by distance from (px, py) when asked; the result is the number of new hits.
template <class Shape>
void Collision_ReturnList(RValue* result, const RValue* args, int argc, int listArg, int orderedArg,
                          const RValue* obj, const char* handleError, float px, float py, const Shape& shape) {
    CDS_List* list = DsList_Lookup(Arg_GetInt32(args, argc, listArg));
    if (!list) return;
    RValue_AssignReal(result, -4);
    const bool ordered = Arg_GetBool(args, argc, orderedArg);
    std::vector<CollisionHit> hits;
    Collision_All(CollisionTarget_Resolve(obj, handleError), shape, &hits);
    RValue_AssignReal(result, CollisionList_CopyToDsList(hits, list, px, py, ordered));
}

// An argument past the count reads as undefined.
inline const RValue* Collision_Arg(const RValue* args, int argc, int i) {
    static const RValue kUndefined = [] {
        RValue v{};
        v.kind = KIND_UNDEFINED;
        return v;
    }();
    return i < argc ? &args[i] : &kUndefined;
}
