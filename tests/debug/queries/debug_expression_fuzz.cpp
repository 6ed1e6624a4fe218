// A hostile expression package, as a breakpoint's condition is evaluated by the interpreter: names,
// code, variable and function places, strings and string places of any value. A damaged package or
// code the checker refuses cannot be evaluated; nothing is read or patched outside the code, and an
// evaluation that raises an error leaves the game's error state as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/struct_members.h"
#include "runner/core/vm_frame.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_queries.h"
#include "runner/core/core_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    static const bool ready = [] {
        GC_InitGlobals();
        GC_SetThreadedFreeing(false);
        Core_State().errors.showDialogs = false;
        return DebugLink_Wiring();
    }();
    (void)ready;
    // A fresh self each run, as a paused frame gives one: outside game code the evaluator's single
    // kept self would gather every member an input sets and slow each later run.
    RValue selfValue;
    RValue_InitUnset(&selfValue);
    QBObjectBase* self = Struct_NewInto(&selfValue);
    GC_AddRoot(self);
    VMExecFrame frame;
    frame.self = frame.other = self;
    VMFrame_Link(&frame);
    double result = 0;
    Debug_ExecuteExpression(data, int32_t(size), &result);
    VMFrame_Unlink(&frame);
    GC_RemoveRoot(self);
    RValue_Destroy(&selfValue);
    if (Core_State().errors.occurred) std::abort();  // the game saw an error it did not make
    GC_CollectAll();
    return 0;
}
