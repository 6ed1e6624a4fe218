/*
 * Sorts a value by its kind and, for objects and references, by a second look inside; whatever
 * falls out of the switch raises the error.
 */
#include "runner/layers/script_reference.h"

#include "runner/core/object.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"

bool Script_CheckReference(const RValue* value, const char* name) {
    switch (RValue_Kind(value)) {
        case KIND_NUMBER:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL: return true;
        case KIND_OBJECT:
            if (value->obj && value->obj->kind == OBJECT_KIND_METHOD) return true;
            break;
        case KIND_REF:
            // The upper 32 bits of a reference carry its type.
            if (uint32_t(uint64_t(value->i64) >> 32) == kRefTypeScript) return true;
            break;
        default: break;
    }
    Error_Raise("%s :: invalid script reference", name);
    return false;
}
