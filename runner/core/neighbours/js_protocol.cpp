/*
 * Gives objects plain delete, define and text routines that report through a result value or a 0/1
 * return.
 */
#include "runner/core/neighbours/js_protocol.h"

#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/rvalue.h"

void JS_Delete(QBObjectBase*, RValue* out, const char*, bool) {
    if (!out) return;
    // Release first: the writes below overwrite the old value's fields.
    RValue_Release(out);
    out->real = 0;
    out->flags = 0;
    out->kind = KIND_BOOL;
}

int JS_DefineOwnProperty(QBObjectBase* object, const char* name, RValue* value, bool) {
    if (!object || !value) return 0;
    if (!object->IsExtensible() && !object->HasMember(name)) return 0;
    RValue* cell = object->GetOrAddMember(name);
    if (!cell) return 0;
    uint32_t flags = value->flags;
    // The object is the collector's context only while its cell is assigned, so push and pop must
    // stay paired.
    GC_PushContext(object);
    RValue_Assign(cell, value);
    GC_PopContext(1);
    // Put back last, so the cell ends with the caller's flags whatever the assign did to them.
    cell->flags = flags;
    return 1;
}

void Struct_DefaultToString(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (result) RValue_AssignString(result, "{ }");
}
