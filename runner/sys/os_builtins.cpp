/*
 * Answers the network-status built-in: the handler checks its optional argument, and
 * Network_GetStatus turns the yes or no of OS_IsNetworkConnected into 2 or 0.
 */
#include "runner/sys/os_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/sys/builtin_results.h"
#include "runner/sys/os_info.h"

int Network_GetStatus(int) { return OS_IsNetworkConnected() ? 2 : 0; }

namespace {
// Arguments 0..3 choose how hard to try to connect; all of them only ask the system.
void F_OsIsNetworkConnected(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1) {
        SysResult_Bool(result, OS_IsNetworkConnected());
        return;
    }
    const int attempt = Arg_GetInt32(args, argc, 0);
    // 0 to 3 all give the same answer; 4, for example, sets false first, so the result is already
    // defined when the error is raised.
    if (attempt < 0 || attempt > 3) {
        SysResult_Bool(result, false);
        Error_Raise("os_is_network_connected called with unsupported attempt_connection parameter (%d)\n", attempt);
        return;
    }
    SysResult_Bool(result, Network_GetStatus(attempt) == 2);
}
}  // namespace

constexpr BuiltinFunctionEntry kOsBuiltins[] = {
    {"os_is_network_connected", F_OsIsNetworkConnected, -1},
};

void OSFunctions_Register() { Builtin_RegisterRows(kOsBuiltins); }
