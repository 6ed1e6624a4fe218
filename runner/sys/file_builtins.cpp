/*
 * Binds the CSV and zip commands to the names game code calls; the CSV loader has its body here,
 * the zip ones come from the zip commands.
 */
#include "runner/sys/file_builtins.h"

#include "runner/core/ds/ds_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/load_csv.h"
#include "runner/sys/zip_commands.h"

void F_LoadCsv(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The kind is tested before str is read, as str only means something for a string; after the
    // error, result is left unwritten.
    if (argc < 1 || RValue_Kind(&args[0]) != KIND_STRING || !args[0].str) {
        Error_Raise("load_csv - parameter should be a filename");
        return;
    }
    Ds_MakeHandle(result, DS_KIND_GRID, LoadCsv_ToGrid(RValueString_Text(args[0].str)));
}

constexpr BuiltinFunctionEntry kFileBuiltins[] = {
    {"load_csv", F_LoadCsv, 1},
    {"zip_unzip", F_ZipUnzip, 2},
    {"zip_unzip_async", F_ZipUnzipAsync, 2},
};

void FileFunctions_Register() {
    Builtin_RegisterRows(kFileBuiltins);
}

void FileFunctions_Free() {}
