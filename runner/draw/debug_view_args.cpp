/*
 * Tells what kind of argument a debug-view handler was given and walks the debug references in it,
 * be it a single one or an array of them.
 */
#include "runner/draw/debug_view_args.h"

#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/draw/standins/debug_views.h"

bool DbgArg_Given(const RValue* args, int argc, int i) {
    return i < argc && RValue_Kind(&args[i]) != KIND_UNDEFINED;
}

uint32_t DbgArg_RefType(const RValue* v) {
    // The type sits in the upper 32 bits and the index in the lower: 0x0000000500000003 is type 5,
    // index 3. Anything but a reference gives 0.
    return RValue_Kind(v) == KIND_REF ? uint32_t(uint64_t(v->i64) >> 32) : 0;
}

bool DbgArg_IsRef(const RValue* v, uint32_t type) { return RValue_Kind(v) == KIND_REF && DbgArg_RefType(v) == type; }

namespace {
// The reader raises for a bad reference; only while errors are suppressed does it come back with one.
bool Read(const RValue* args, int argc, int i, int32_t* ref) {
    *ref = Arg_GetRefIndex(args, argc, i, kRefTypeDebugRef, DebugRef_Count(), nullptr);
    return *ref >= 0 && *ref < DebugRef_Count();
}
}  // namespace

void DbgArg_ForEachRef(const RValue* args, int argc, int i, const std::function<void(int32_t)>& fn) {
    int32_t ref = -1;
    if (i < argc && RValue_Kind(&args[i]) == KIND_ARRAY) {
        const RValueArray* list = args[i].arr;
        // A null list ends the loop at once, so such an array calls nothing.
        for (int32_t k = 0; list && k < list->length; ++k)
            if (Read(list->elements, list->length, k, &ref)) fn(ref);
        return;
    }
    if (Read(args, argc, i, &ref)) fn(ref);
}
