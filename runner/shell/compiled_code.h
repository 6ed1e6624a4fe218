#pragma once
// The compiled-code descriptor: what the game compiled into the executable hands the runner before
// any game data is read. Its link tables name the variables, built-ins and scripts the compiled code
// uses; start-up resolves each name and writes the id into the link's slot.
#include <cstdint>

#include "runner/core/vhl.h"

struct StackTraceFrame;

struct CompiledCodeDescriptor {
    const uint8_t* embeddedData = nullptr;  // game data carried in the executable (then no file is read)
    uint32_t embeddedSize = 0;  // its length in bytes; 0 with no embedded data
    int32_t globalCount = 0;  // the first globalCount variable links are the global variables
    int32_t memberCount = 0;  // the rest are instance members: variableCount - globalCount of them
    // Variable links: a slot starts at -1, or at 100000 + n for a member id the code fixes itself.
    const VhlVariableLink* variables = nullptr;
    int32_t variableCount = 0;  // entries in variables
    // Built-ins and scripts the code calls by id (the slot gets the function id).
    const VhlVariableLink* functionLinks = nullptr;
    int32_t functionLinkCount = 0;  // entries in functionLinks
    // The compiled-function table, appended to the runtime's table in this order at load.
    const VhlFunction* functions = nullptr;
    int32_t functionCount = 0;  // entries in functions
    // The head of the compiled code's call-frame chain, read for error stack traces; null: none kept.
    StackTraceFrame** traceHead = nullptr;
    // The data file's CODE rows must name these functions row for row (the game's own table, whose
    // rows the data's events index); a data file built from another table is refused at start-up.
    bool codeRowsMatchFunctions = false;
};

// The game's provider fills the descriptor; without one the descriptor is empty (no compiled code).
using CompiledCodeProvider = void (*)(CompiledCodeDescriptor* out);
void CompiledCode_SetProvider(CompiledCodeProvider provider);
void CompiledCode_GetDescriptor(CompiledCodeDescriptor* out);
