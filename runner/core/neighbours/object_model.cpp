/*
 * Answers object-model calls with null or zero results, so callers must check every object or slot
 * pointer they get. The calls that would make or run something also leave a line on the debug
 * console.
 */
#include "runner/core/neighbours/object_model.h"

#include "runner/core/rvalue.h"
#include "runner/shell/console.h"

int Object_Kind(const QBObjectBase*) { return 0; }
RValue* Object_Slot(QBObjectBase*, int) { return nullptr; }
void Builtin_CallRoutine(void*, RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Console_PrintfDebug("object model not built: built-in routine not called\n");
}
QBObjectBase* ObjectPool_NewStruct() {
    Console_PrintfDebug("object model not built: no struct made\n");
    return nullptr;
}
QBObjectBase* ScriptRef_New() {
    Console_PrintfDebug("object model not built: no method holder made\n");
    return nullptr;
}
RValue* Method_Create(RValue* v, const RValue*, QBObjectBase*) {
    Console_PrintfDebug("object model not built: no method made\n");
    // v still becomes an object value, holding a null object, so the caller gets an initialised
    // value back.
    RValue_InitObject(v, nullptr);
    return v;
}
QBObjectBase* Variable_GlobalObject() { return nullptr; }
