// The 32-entry opcode table, by bits 24-28 of the word.
#include "runner/core/vm/vm_ops.h"

// The position of an entry is its opcode: neg sits at index 17 and not at 18, so moving one
// reroutes the instruction. The debugger loop indexes this table with VM_HandlerSlot for each word
// it fetches.
const VMHandler* VM_OpcodeTable() {
    static const VMHandler table[32] = {
        VM_DoPush, VM_DoPushLocal, VM_DoPushGlobal, VM_DoPushBuiltin, VM_DoPushI,     VM_DoPop,    VM_DoDup,
        VM_DoConv, VM_DoMul,       VM_DoDiv,        VM_DoRem,         VM_DoMod,       VM_DoAdd,    VM_DoSub,
        VM_DoAnd,  VM_DoOr,        VM_DoXor,        VM_DoNeg,         VM_DoNot,       VM_DoShl,    VM_DoShr,
        VM_DoSet,  VM_DoB,         VM_DoBt,         VM_DoBf,          VM_DoCall,      VM_DoPushEnv, VM_DoPopEnv,
        VM_DoRet,  VM_DoExit,      VM_DoPopzOrBreak, VM_DoPopzOrBreak,
    };
    return table;
}
