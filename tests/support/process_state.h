#pragma once
// Process-wide state that one test can leave for the next when the whole program runs in one
// process. Fixtures that change it put it back through these, so every test starts as in a fresh
// process.
#include "runner/core/variable_names.h"
#include "runner/core/base/console.h"
#include "runner/core/base/job_manager.h"
#include "runner/shell/command_line.h"
#include "runner/shell/main_loop.h"
#include "runner/core/core_state.h"

namespace vhtest {

// The console settings the command line ("-output", "-debugoutput", ...) changes, at their defaults.
inline void ResetConsoleSettings() {
    Console_SetOutputFile(kConsoleFileOutput, nullptr);
    Console_SetOutputFile(kConsoleFileDebugOutput, nullptr);
    Console_SetDummyPrints(false);
    Console_SetStdoutOutput(true);
    Console_SetDebugStringOutput(false);
}

// What a game run inside the test program leaves: the job manager that start-up creates once per
// process (its workers would run later file loads on a thread instead of in place), the code-format
// flag the loaded game set, the installed loop steps, the options that hold for the process
// ("-headless" among them: a later game would run no frames) and the console settings of its
// command line.
inline void ForgetInProcessRun() {
    Run_ResetHooks();
    Runner_ResetProcessOptions();
    delete Core_State().jobManager;  // stops and joins its worker threads
    Core_State().jobManager = nullptr;
    Variable_SetNewFormat(false);
    ResetConsoleSettings();
}

}  // namespace vhtest
