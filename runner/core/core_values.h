#pragma once
// The records of the values every part of the runtime reads by name: the error flags, the
// interpreter's running state, the draw state, the game options, the array ownership token, the
// pending exception and the variable flags. They are sub-records of the core's one record and are
// reached through it (Core_State().errors, g_Core.exec, ...: runner/core/core_state.h); this header
// only gives their types, so that the headers they need stay below the record. Main thread only.
#include <cstdint>

#include "runner/core/containers/array_structure.h"
#include "runner/core/game_options_state.h"
#include "runner/core/rvalue.h"

class GCArrayThing;
struct BuiltinFunctionEntry;
struct StackTraceFrame;
struct VMExecFrame;
struct CCode;

// The runtime error flags: Error_Raise and the report delivery set them, the code runner and the
// event dispatch test and clear them.
struct ErrorFlags {
    bool suppressed = false;       // while set, Error_Raise only notes whileSuppressed
    bool whileSuppressed = false;  // an error was raised while suppressed; tested and cleared by its caller
    bool occurred = false;         // set whenever a report is shown or recorded
    bool ending = false;           // a report ended the game; later reports are dropped
    bool showDialogs = true;       // reports may show a dialog; "-noerrors" clears it
    bool headless = false;         // "-headless": reports show no dialog
};

// What the interpreter is running now.
struct ExecutionState {
    bool enabled = true;   // code runs; off with "-oldexec": every unit reports success without running
    bool trace = false;    // "-trace": each script call is traced on the debug console
    bool listing = false;  // each bytecode unit is listed before it runs; no option turns it on
    int currentArgCount = 0;        // arguments of the running function (bytecode reads them)
    RValue* currentArgs = nullptr;  // those arguments; null outside a function
    CCode* currentCode = nullptr;   // the running unit; null outside code
    const BuiltinFunctionEntry* currentBuiltin = nullptr;  // the built-in being called; null outside one
    VMExecFrame* currentFrame = nullptr;  // the innermost running bytecode frame; null outside bytecode
    StackTraceFrame* stackTrace = nullptr;  // the most recent compiled-function trace frame; null at the bottom
    // Raised while array elements and struct members print: strings are quoted only above 0.
    int textQuoteDepth = 0;
};

// The 2D draw state every drawing routine reads. The drawing area owns its behaviour (the setters
// and their clamps, the colour quads, the depth clamp); the areas below read it, and start-up and
// the 3D and GPU built-ins set the colour word and depth as they are.
struct DrawState {
    // Colour in bits 0-23 (red lowest), the draw alpha as a byte in bits 24-31.
    uint32_t colour = 0xFF000000u;
    // What the game options make the colour at start (the "@@DrawColour" option).
    uint32_t initialColour = 0xFF000000u;
    // The z of every 2D vertex.
    float depth = 0;
    // Quads number their corners 0..3 in the lowest bit of red (1) and of blue (2).
    bool cornerIdMode = false;
    // The alpha (0..1) the white quads below were made for.
    float whiteAlpha = 1.0f;
    // The quads of white for whiteAlpha, plain and corner-numbered (kept so that white sprites cost
    // nothing per draw).
    uint32_t whiteQuad[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // As whiteQuad, corners numbered.
    uint32_t whiteCornerIdQuad[4] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    // The result buffer of colours other than white.
    uint32_t quad[4] = {};

    uint32_t AlphaByte() const { return colour >> 24; }
    float Alpha() const { return float(colour >> 24) / 255.0f; }
};

// The game options and what decided them.
struct RunnerOptions {
    GameOptionsState game = GameOptions_Defaults();  // as every area reads them (the shell fills them)
    CommandLineOptions commandLine;                  // what the command line decided
    uint32_t debugFlags = 0;  // the debug overlay's open windows and panels (kDebug* bits); 0: none
};

// A failed element access records here instead of raising.
struct ArrayIndexError {
    bool failed;       // an access failed since the flag was cleared
    int32_t index;     // the index asked for
    int32_t zero;      // the lowest valid index, 0, for the message
    int32_t length;    // the array's length at the time
    int32_t minusOne;  // length - 1, the highest valid index, for the message
};

// Script arrays' ownership and the last element access.
struct ArrayState {
    // Array reference counting (on by default; a game option). Off: no counts, no owners, no copies.
    bool refCounting = true;
    // The current owner token: the running function frame's self while game code runs, the object
    // holding a member while that member's value or element is accessed, 0 outside game code. An
    // array whose owner differs from it is copied before a write through a shared reference.
    uint64_t owner = 0;
    ArrayIndexError indexError = {};  // the last failed element access, when indexError.failed
    // Handle of the array whose element a write-mode access returned (null after reads).
    GCArrayThing* elementOwner = nullptr;
};

// Where the interpreter resumes once the exception search chose a try record.
struct UnwindTargets {
    uint8_t* stackPosition = nullptr;  // the stack pointer the catch or finally block starts with
    int32_t argCount = 0;              // the function's argument count there
    RValue* args = nullptr;            // the function's arguments there
    int32_t gcContextDepth = 0;        // collector context entries to keep; those above are popped
};

// Script exceptions in flight.
struct ExceptionState {
    RValue pending = {{0}, 0, KIND_UNDEFINED};  // the value thrown; undefined when none (owned)
    bool isPending = false;                     // a thrown value waits for its handler
    VMExecFrame* handlingFrame = nullptr;       // the frame whose try record takes it; null: none yet
    UnwindTargets unwind;                       // where the chosen handler resumes
    // The unhandled-exception handler (exception_unhandled_handler); undefined until set (owned).
    RValue unhandledHandler = {{0}, 0, KIND_UNDEFINED};
};

// Raised by rollback around phases in which managed instances must not change.
struct ManagedObjectLockState {
    int32_t count = 0;             // nested lock depth; 0: unlocked
    const char* reason = "No error";  // the message a write under the lock reports
};

// The tolerances of value comparison.
struct CompareSettings {
    double epsilon = 1e-05;    // of script comparisons (math_set_epsilon); never 0
    double dsEpsilon = 1e-08;  // of every comparison inside the data structures (ds_set_precision)
};

// The variable store's flags.
struct VariableState {
    bool noInstance = false;              // a read found no instance for its target
    ManagedObjectLockState managedLock;   // held while managed instances must not change
    bool managedChecks = false;           // on while a rollback game runs
    // One flag byte per global variable; empty until the global variables are set up.
    cARRAY_STRUCTURE<uint8_t> globalFlags;
};
