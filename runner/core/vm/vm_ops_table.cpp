// The 32-entry opcode table. Arithmetic, comparison, calls, branches, returns and with-blocks are
// not in this interpreter yet: their slots report the instruction as an interpreter error.
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm_frame.h"

namespace {

uint8_t* NotYet(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    VM_Error(f, "opcode 0x%02x at %d :: not handled by this interpreter yet", unsigned(VM_Opcode(word)), f->at);
    return sp;
}

}  // namespace

const VMHandler* VM_OpcodeTable() {
    static const VMHandler table[32] = {
        VM_DoPush,        VM_DoPushLocal, VM_DoPushGlobal, VM_DoPushBuiltin, VM_DoPushI, VM_DoPop, VM_DoDup,
        VM_DoConv,        NotYet,         NotYet,          NotYet,           NotYet,     NotYet,   NotYet,
        NotYet,           NotYet,         NotYet,          NotYet,           NotYet,     NotYet,   NotYet,
        NotYet,           NotYet,         NotYet,          NotYet,           NotYet,     NotYet,   NotYet,
        NotYet,           NotYet,         VM_DoPopzOrBreak, VM_DoPopzOrBreak,
    };
    return table;
}
