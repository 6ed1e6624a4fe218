#include "runner/core/vhl.h"

#include "runner/core/gc_globals.h"
#include "runner/core/variable_names.h"

void Vhl_RegisterFunctions(const VhlFunction* rows, int count) {
    for (int i = 0; i < count; ++i) CompiledFunctions_Add(rows[i].name, rows[i].function);
}

void Vhl_RegisterVariables(const VhlVariableLink* rows, int count) {
    for (int i = 0; i < count; ++i)
        if (rows[i].id) *rows[i].id = Code_Variable_Find(rows[i].name);
}

namespace vhl {

void Set(QBObjectBase* object, int32_t id, const RValue& value) {
    WriteScope scope(object);
    RValue_Assign(object->GetOwnVar(id), &value);
}

void SetReal(QBObjectBase* object, int32_t id, double value) {
    RValue v{};
    v.real = value;
    v.kind = KIND_NUMBER;
    Set(object, id, v);
}

void SetString(QBObjectBase* object, int32_t id, const char* text) {
    RValue* cell = object->GetOwnVar(id);
    RValue_AssignString(cell, text);
}

const RValue& Arg(int argc, RValue** args, int i) {
    static const RValue undefined = {{0}, 0, KIND_UNDEFINED};
    return i >= 0 && i < argc && args && args[i] ? *args[i] : undefined;
}

QBObjectBase* Global() { return Variable_GlobalObject(); }

}  // namespace vhl
