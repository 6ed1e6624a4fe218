/*
 * Connects hand-written game code to the runtime: it registers functions and variable ids, then
 * reads and writes members and local arrays by those ids. Member access goes through the shared
 * variable functions, so ownership and built-in rows are handled there. Variables must be
 * registered before their ids are used. Access to local elements clears the shared index-error
 * record first and raises from it afterwards.
 */
#include "runner/core/vhl.h"

#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/core/core_state.h"

void Vhl_RegisterFunctions(const VhlFunction* rows, int count) {
    for (int i = 0; i < count; ++i) CompiledFunctions_Add(rows[i].name, rows[i].function);
}

// A row with a null id pointer is skipped, and its name is not looked up.
void Vhl_RegisterVariables(const VhlVariableLink* rows, int count) {
    for (int i = 0; i < count; ++i)
        if (rows[i].id) *rows[i].id = Code_Variable_Find(rows[i].name);
}

namespace vhl {

LocalValue Read(QBObjectBase* object, int32_t id) {
    LocalValue out;
    Variable_GetFromObject(object, id, ARRAY_INDEX_WHOLE, out.get());
    return out;
}

// The object is wrapped in a temporary value because Variable_GetFromTarget reports failures,
// while Variable_GetFromObject only returns false. The wrapper borrows the object and releases
// nothing.
LocalValue ReadIndex(QBObjectBase* object, int32_t id, int32_t i) {
    LocalValue out;
    RValue target{};
    target.obj = object;
    target.kind = KIND_OBJECT;
    Variable_GetFromTarget(&target, id, i, out.get());
    return out;
}

void Set(QBObjectBase* object, int32_t id, const RValue& value) {
    Variable_SetOnObject(object, id, ARRAY_INDEX_WHOLE, &value);
}

void SetReal(QBObjectBase* object, int32_t id, double value) {
    RValue v{};
    v.real = value;
    v.kind = KIND_NUMBER;
    Set(object, id, v);
}

void SetString(QBObjectBase* object, int32_t id, const char* text) {
    // The local keeps the string alive until Set has returned, then gives up its own reference.
    LocalValue v;
    RValue_AssignString(v.get(), text);
    Set(object, id, *v);
}

void SetIndex(QBObjectBase* object, int32_t id, int32_t i, const RValue& value) {
    Variable_SetOnObject(object, id, i, &value);
}

namespace {
// Element access records an index error; game code reports it as the variable reads do.
void RaiseRecordedIndexError() {
    if (Core_State().arrays.indexError.failed)
        Error_Raise("Variable Index [%d] out of range [%d]", Core_State().arrays.indexError.index, Core_State().arrays.indexError.length);
}
}  // namespace

void SetIndex(LocalValue& local, int32_t i, const RValue& value) {
    // Without this, a failure left by an earlier access would be raised for this one.
    Core_State().arrays.indexError.failed = false;
    RValue_SetArrayElement(local.get(), &value, nullptr, i);
    RaiseRecordedIndexError();
}

LocalValue Index(LocalValue& local, int32_t i) {
    LocalValue out;
    Core_State().arrays.indexError.failed = false;
    RValue_ReadArrayElement(out.get(), local.get(), nullptr, i);
    RaiseRecordedIndexError();
    return out;
}

const RValue& Arg(int argc, RValue** args, int i) {
    // Static because a reference to it is returned and must outlive the call.
    static const RValue undefined = {{0}, 0, KIND_UNDEFINED};
    // A negative index, a null argument array and a null slot also give undefined. With argc 2,
    // indices 0 and 1 can reach the array and index 2 cannot.
    return i >= 0 && i < argc && args && args[i] ? *args[i] : undefined;
}

QBObjectBase* Global() { return Variable_GlobalObject(); }

}  // namespace vhl
