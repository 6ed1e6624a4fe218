/*
 * Exposes the virtual key table to scripts as four built-ins. The handlers unpack their arguments,
 * call the table and turn its answer into a script result or an error; the keys themselves live in
 * virtual_key_table.cpp.
 */
#include "runner/input/virtual_key_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/input/virtual_key_table.h"

namespace {
#define VK_HANDLER(name) \
    void name(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args)

// Takes the table's own success value, so the handle is looked up once, by the operation itself.
void CheckHandle(bool valid) {
    if (!valid) Error_Raise("Illegal virtual key handle");
}

VK_HANDLER(F_VirtualKeyAdd) {
    // The arguments are left, top, width, height and key code. A refused key is reported as -1 in
    // the result, with no error raised.
    RValue_AssignReal(result, IO_AddVirtualKey(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1),
                                               Arg_GetInt32(args, argc, 2), Arg_GetInt32(args, argc, 3),
                                               Arg_GetInt32(args, argc, 4)));
}
VK_HANDLER(F_VirtualKeyDelete) {
    (void)result;
    CheckHandle(IO_RemoveVirtualKeyHandle(Arg_GetInt32(args, argc, 0)));
}
VK_HANDLER(F_VirtualKeyShow) {
    (void)result;
    CheckHandle(IO_ShowVirtualKey(Arg_GetInt32(args, argc, 0), true));
}
VK_HANDLER(F_VirtualKeyHide) {
    (void)result;
    CheckHandle(IO_ShowVirtualKey(Arg_GetInt32(args, argc, 0), false));
}
}  // namespace

constexpr BuiltinFunctionEntry kVirtualKeyBuiltins[] = {
    {"virtual_key_add", F_VirtualKeyAdd, 5},
    {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},
    {"virtual_key_hide", F_VirtualKeyHide, 1},
};

void VirtualKey_RegisterBuiltins() {
    Builtin_RegisterRows(kVirtualKeyBuiltins);
}
