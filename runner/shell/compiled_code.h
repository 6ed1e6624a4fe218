#pragma once
// The compiled-code descriptor: what the game compiled into the executable hands the runner before
// any game data is read. Link entries name the variables, built-ins and scripts the compiled code
// uses; start-up resolves each name to an id and stores it in the entry.
#include <cstdint>

struct StackTraceFrame;

// {name, id}: variable entries start at -1; function entries at 0 or -1; entries of compiled
// functions carry their fixed id 100000 + n.
struct CodeLinkEntry {
    const char* name;
    int32_t id;
};

// A row of the compiled-function table (events and scripts find their code by name in it).
struct CompiledFunctionRow {
    const char* name;            // e.g. "vhl_Object_obj_board_Create_0"
    const void* function;        // the compiled function; its type belongs to the code units
    CodeLinkEntry* link;         // may be null
};

struct CompiledCodeDescriptor {
    const uint8_t* embeddedData = nullptr;  // game data carried in the executable (then no file is read)
    uint32_t embeddedSize = 0;
    int32_t globalCount = 0;
    int32_t memberCount = 0;
    int32_t functionCount = 0;
    CodeLinkEntry** variableLinks = nullptr;  // null-terminated
    CodeLinkEntry** functionLinks = nullptr;  // null-terminated
    CompiledFunctionRow* functions = nullptr;  // functionCount rows
    StackTraceFrame** traceHead = nullptr;
};

// The game's provider fills the descriptor; without one the descriptor is empty (no compiled code).
using CompiledCodeProvider = void (*)(CompiledCodeDescriptor* out);
void CompiledCode_SetProvider(CompiledCodeProvider provider);
void CompiledCode_GetDescriptor(CompiledCodeDescriptor* out);
