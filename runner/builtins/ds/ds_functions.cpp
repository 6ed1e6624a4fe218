/*
 * Registers the data-structure built-ins and implements the two that belong to no single
 * container. Start-up adds its own rows first, then those of each container group, and last
 * declares the two forms of the grid accessors.
 */
#include "runner/builtins/ds/ds_functions.h"

#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/builtins/ds/ds_grid_builtins.h"
#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"

void F_DsExists(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Sets the result to false before the arguments are read.
    result->real = 0;
    result->kind = KIND_BOOL;
    int32_t kind = Arg_GetInt32(args, argc, 1);
    result->real = Ds_Exists(Ds_Val(args, argc, 0), kind) ? 1.0 : 0.0;
}

void F_DsSetPrecision(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Ds_SetPrecision(Arg_GetReal(args, argc, 0));
}

constexpr BuiltinFunctionEntry kDsFunctions[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},
    {"ds_exists", F_DsExists, 2},
};

void DsFunctions_Init() {
    Builtin_RegisterRows(kDsFunctions);
    const DsBuiltinGroup groups[] = {DsStack_Builtins(),    DsQueue_Builtins(),    DsList_Builtins(),
                                     DsMap_Builtins(),      DsPriority_Builtins(), DsGrid_Builtins()};
    for (const DsBuiltinGroup& group : groups) Builtin_RegisterRows(group.rows, group.count);
    // Comes after the loop, so ds_grid_get and ds_grid_set are already registered when their
    // alternative forms are declared.
    DsGrid_DeclareAccessors();
}
