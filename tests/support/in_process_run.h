#pragma once
// What a game run inside the test program leaves for the tests after it: the job manager that
// start-up creates once per process (its workers would run later "synchronous" file loads on a
// thread), the code-format flag the loaded game set, and the installed loop steps. Fixtures that
// run the whole entry call this when they end, so the next test starts as in a fresh process.
#include "runner/core/variable_names.h"
#include "runner/shell/job_manager.h"
#include "runner/shell/runner_loop_hooks.h"

namespace vhtest {

inline void ForgetInProcessRun() {
    Runner_ResetLoopHooks();
    delete g_pJobManager;  // stops and joins its worker threads
    g_pJobManager = nullptr;
    Variable_SetNewFormat(false);
}

}  // namespace vhtest
