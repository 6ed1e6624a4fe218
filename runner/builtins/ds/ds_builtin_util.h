#pragma once
// What the ds_* built-in handlers share: the handler signature, typed structure arguments and
// result writers, and the rows each group hands to the registration.
#include <cstdint>

#include "runner/core/ds/ds_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

#define DS_BUILTIN(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

struct DsBuiltinGroup {
    const BuiltinFunctionEntry* rows;
    int count;
};

// The groups in registration order.
DsBuiltinGroup DsStack_Builtins();
DsBuiltinGroup DsQueue_Builtins();
DsBuiltinGroup DsList_Builtins();
DsBuiltinGroup DsMap_Builtins();
DsBuiltinGroup DsPriority_Builtins();
DsBuiltinGroup DsGrid_Builtins();

// Argument i as a live structure of the container type T (null after a report).
template <class T>
T* Ds_Arg(const RValue* args, int argc, int i, int kind) {
    return static_cast<T*>(Ds_GetArg(args, argc, i, kind));
}

inline void Ds_ResultReal(RValue* result, double value) {
    result->real = value;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}
inline void Ds_ResultBool(RValue* result, bool value) {
    result->real = value ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}
// A copy of a stored value for the script: a new reference, the high byte of the kind word (the
// nesting marks) cleared.
inline void Ds_ResultCopy(RValue* result, const RValue* stored) {
    RValue_CopyInit(result, stored);
    result->kind &= KIND_MASK;
}
// A text from a container writer (manager block) as a new string result; the block is freed.
void Ds_ResultText(RValue* result, char* text);
// The legacy flag of the stack, queue and grid readers: three arguments and the third, read as
// int32, above 0.
bool Ds_LegacyFlag(const RValue* args, int argc);

// Argument i, or undefined past the count (the call gate does not check counts).
const RValue* Ds_Val(const RValue* args, int argc, int i);

// The destroy built-ins of stacks, queues, priorities and grids: the full check, so a second
// destroy of an index raises the invalid-reference error.
template <int Kind>
DS_BUILTIN(F_DsDestroyChecked) {
    int32_t index;
    if (Ds_ReadIndex(args, argc, 0, Kind, false, &index)) Ds_DestroyAt(Kind, index);
}

// Text form of a container as a new string result.
template <class T>
void Ds_ResultWrite(RValue* result, const T* ds) {
    if (!ds) return;
    char* text = nullptr;
    ds->WriteToString(&text);
    Ds_ResultText(result, text);
}
