#pragma once
// The core area's mutable state in one record, reached through Core_State(): the tables of scripts,
// objects, built-ins, code entries and data structures; the collision trees; the hooks the areas
// above install; the start-up and error context; the shared window block, special folders and the
// time source; the debug overlay's markers and the debugger's link; the prototypes made on first
// use; and the values every part of the runtime reads by name (their records are in core_values.h):
// the error flags, the interpreter's running state, the draw state, the game options, the array
// ownership token, the pending exception, the variable flags and the comparison tolerances. Main
// thread only unless a field says otherwise (the time source, the console, the job ids, the job
// manager, the buffer table's lock and the request ids are read from any thread).
//
// Not here: the memory manager's per-thread free batch (beside its code: each thread has its own).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runner/core/base/shared_runner_block.h"
#include "runner/core/base/timing.h"
#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/collision_instance_list.h"
#include "runner/core/collision_trees.h"
#include "runner/core/core_values.h"
#include "runner/core/containers/chash.h"
#include "runner/core/containers/chash_map.h"
#include "runner/core/containers/grow_array.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/debug/profiler_state.h"
#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/error_dialog.h"
#include "runner/core/files/file_atomic_write.h"
#include "runner/core/instance_skeleton_hooks.h"
#include "runner/core/mutex.h"
#include "runner/core/object.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/script_context.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm/vm_debug_link.h"

class CInstance;
class CObject;
struct CScript;
struct HTTP_REQ_CONTEXT;
class GCArrayThing;
class JobManager;

// The script table and what is found through it.
struct ScriptTables {
    std::vector<CScript*> scripts;         // by script index; null for an empty slot (owned)
    std::vector<CCode*> globalInitCodes;   // the global-init units, run once at start in this order
    std::unordered_map<const void*, CScript*> functionCache;  // compiled function -> its script
    std::unordered_map<int32_t, CScript*> codeIndexCache;    // code index -> its script
    std::unordered_map<int, QBObjectBase*> staticsCache;     // script id -> its statics struct
    // Constructors known by name only (struct literals): their statics go with the game like the scripts'.
    std::unordered_map<std::string, QBObjectBase*> namedStatics;
    void (*beforeGlobalInit)() = nullptr;  // run before the global-init units; null: nothing
};

// The code units alive and the profiler's view of them.
struct CodeUnits {
    CCode* list = nullptr;                  // every constructed unit, newest first (linked through next)
    int listCount = 0;                      // units on the list
    CodeProfileHook profileHook = nullptr;  // told each unit run's time; null when not profiling
};

// The object table.
struct ObjectTableState {
    CHash<CObject>* table = nullptr;  // objects by index; null until ObjectTable_Create
    int32_t count = 0;                // indices handed out, the internal object's included
    int32_t internalIndex = 0;        // the index of the runner's own internal object
};

// The built-in function table, filled at start-up by the areas' registrations.
struct BuiltinTableState {
    BuiltinFunctionEntry* entries = nullptr;  // count used of capacity, grown 500 at a time
    int count = 0;                            // rows used
    int capacity = 0;                         // rows allocated
};

// The collision trees, one per collision space.
struct CollisionTreeState {
    std::unique_ptr<CollisionTree> trees[3];  // made on first use
    bool allInTrees = false;  // every instance is kept in a tree, not only those of queried objects
    bool rollback = false;    // a rollback resimulation runs: managed instances stay out of the trees
    InstanceList dirty{1};    // entries that must follow their instance's box before the next query
    InstanceList check{2};    // instances whose collisions the next collision pass examines
};

// The variable names: the lists by position, the member-name hash and the code variable list.
struct VariableNames {
    cGrowArray<const char*> preloaded{8};  // global variable names registered before the game data loads (owned copies)
    cGrowArray<const char*> members{8};    // member-variable names by position; null: a free position (owned copies)
    CStringHash memberHash{8};             // name -> variable id; keys are its own manager copies
    std::vector<char*> codeList;           // the compiled code's names by position; null: an empty slot (owned copies)
    // Each name of the code list to its first position; views into the list's own copies. Linking
    // looks every name of the code up here, so a scan of the list would make it quadratic.
    std::unordered_map<std::string_view, int32_t> codeIndex;
    bool newFormat = false;  // the game data's bytecode is version 15 or later: members name the ids
};

// Which nested data structures a walk has visited, by stamp (ds_nested.cpp).
struct DsStamps {
    uint32_t counter = 1;      // the last stamp handed out
    uint32_t currentMap = 1;   // the stamp of the map walk in progress
    uint32_t currentList = 1;  // the stamp of the list walk in progress
};

// Breakpoints patched into bytecode.
struct BreakpointState {
    VMBreakpoint slots[VM_BREAKPOINT_SLOTS];  // address null: free
    // Words of cleared slots still patched in the code: the next restore writes them back, so a
    // break word never stays behind once no slot knows the word it replaced.
    struct PendingRestore {
        uint8_t* address;  // the patched word
        uint32_t word;     // its own instruction word
    };
    std::vector<PendingRestore> pending;  // waiting for the next restore
};

// The game data's bytecode rows and the texts they name.
struct CodeEntryState {
    std::vector<BytecodeEntry> entries;  // by code index
    std::vector<const char*> strings;    // the code's string table
    // A debugger expression's own string table while it runs; null otherwise.
    const char* const* evaluationStrings = nullptr;
    uint32_t evaluationCount = 0;  // entries of evaluationStrings
};

// The debugger's hold on the interpreter.
struct VMDebuggerState {
    const VMDebugLink* link = nullptr;  // installed by the debug link; null: no debugger
    int32_t instructions = 0;           // instructions since the link was last serviced
    int64_t lastService = 0;            // the link's clock when it was last serviced
};

// The start-up facts the areas above set.
struct RunnerFacts {
    bool running = false;   // the game runs (between its start and its end)
    bool headless = false;  // no window is made
    std::string name;       // the game's name
    std::string gameFolder;         // with a trailing slash; "" until set
    std::string workingDirectory;   // with a trailing slash; "" until set
    uint32_t windowFlags = 0;  // the game data's window option bits
    bool indexChecks = true;   // array index and argument checks run (off in release mode)
    // Debug checks run: the grid minimum and maximum queries warn about mixed values. Off at start;
    // release mode sets it (on below 0.5).
    bool debugChecks = false;
};

// The shared window block and how the process ends.
struct SharedBlockState {
    SharedRunnerBlock privateCopy;            // the record when no mapping could be made
    SharedRunnerBlock* block = &privateCopy;  // the mapping, or privateCopy
    int handle = -1;                          // the mapping's descriptor; -1: not mapped
    bool mapped = false;                      // block is a shared mapping
    bool inherited = false;                   // the mapping came from a runner that started this one
    ProcessExitHook exit = nullptr;           // how the process ends; null: flush and end at once
};

// The special folders.
struct FolderState {
    Mutex lock;                                 // the paths may be read from job threads
    std::string savePrePend;                    // the save area, with a trailing slash
    std::string tempDirectory;                  // with a trailing slash
    std::string cacheDirectory;                 // with a trailing slash
    std::atomic<bool> messageBoxesShown{true};  // errors may show a message box
};

// The time source; read from any thread.
struct TimingState {
    std::atomic<int64_t> base{-1};                 // the monotonic µs that reads as 0; -1 until first read
    std::atomic<TimingMessagePump> pump{nullptr};  // drains window messages during long waits
    std::atomic<int32_t> sleepMarginMs{10};        // the frame wait sleeps until this close, then spins
    std::atomic<TimingClock> clock{nullptr};       // a test's clock in place of the monotonic one
    std::atomic<TimingSleeper> sleeper{nullptr};   // a test's sleep in place of nanosleep
};

// The debug overlay's frame markers and settings.
struct DebugOverlayState {
    DebugOverlayHooks hooks;               // installed by the debug area
    DebugOverlaySettings settings;         // scale, alpha and collapsed windows
    DebugMarker markers[kDebugMarkerMax];  // this frame's markers, in push order
    DebugMarker* stack[kDebugMarkerMax];   // the open ones, innermost last
    int count = 0;                         // markers used this frame
    int depth = 0;                         // entries of stack
    int64_t frameStart = 0;                // µs when the frame began
    bool inFrame = false;                  // between the overlay's begin and end of frame
    double fpsReal = 0;                    // frames per second the last frame's time allows
    uint32_t frameCounter = 0;             // frames drawn since start
};

// What the debugger's event log holds.
struct DebugEventState {
    struct Message {
        int32_t kind;      // the message kind the debugger shows it under
        std::string text;  // the formatted line
    };
    std::vector<Message> messages;  // waiting to be sent
    bool overflowed = false;        // messages were dropped since the last send
    bool captureOn = false;         // lines are also kept in capture
    std::string capture;            // the captured lines
};

// The random generator (a WELL-style 16-word state).
struct RandomGenerator {
    uint32_t words[16];  // before any seed, a fixed spread (random.cpp) so an unseeded game draws no zeros
    uint32_t index = 0;  // the word the next draw starts from, 0..15
    uint32_t seed = 0;   // the seed last set
    RandomGenerator();
};

// The prototypes made on first use.
struct CorePrototypes {
    QBObjectBase* method = nullptr;   // of every method
    bool makingMethod = false;        // the method prototype is being made (its own methods need it)
    QBObjectBase* object = nullptr;   // the dynamic-language Object prototype
    QBObjectBase* structs = nullptr;  // of plain structs
    // By class name, shared by the structs of a constructor. Node-based: the key's text stays put, so
    // the prototype can keep pointing at it.
    std::map<std::string, QBObjectBase*> shared;
};

// The hooks installed from above; until then each answers as "nothing there".
struct CoreHooks {
    const PhysicsHooks* physics = nullptr;  // null: no physics area
    bool physicsAssertsRouted = false;      // the physics area's asserts become runtime errors
    InstanceSkeletonHooks skeleton{};       // valid when skeletonInstalled
    bool skeletonInstalled = false;  // skeleton holds the skeleton area's hooks; else they answer "none"
    const SpriteTableSource* sprites = nullptr;  // null: no sprite exists
    ErrorDialogHandler errorDialog = nullptr;    // null: errors are printed only
    bool breakOnError = false;                   // an error stops in the debugger
    ErrorDebuggerHooks errorDebugger;            // what an error tells the debugger
    // The write function of atomic file writes (tests fail it on purpose); null: fwrite.
    std::atomic<FileWriteHook> fileWrite{nullptr};
};

// The instances waiting for the lists to be brought up to date.
struct PendingInstanceLists {
    std::vector<CInstance*> activation;  // to activate or deactivate at the next list update
    std::vector<CInstance*> change;      // changing object at the next list update
    std::vector<CInstance*> depth;       // whose depth changed since the last update
    bool changed = false;      // the room's instance lists changed: passes over them start again
    bool withChanged = false;  // as changed, for the with-block lists
};

// The last runtime error reported.
struct ErrorRecord {
    char message[1024] = {};   // its text, cut to fit
    RValue value = {};         // a string once a report was recorded
    bool tablesExist = false;  // the variable tables exist, so the report may name variables
};

struct CoreState {
    ScriptTables scripts;  // the scripts and their caches
    CodeUnits code;  // the code units alive
    ObjectTableState objects;  // the objects
    BuiltinTableState builtins;  // the built-in functions
    CollisionTreeState collision;  // the collision trees
    DsTable dsTables[DS_KIND_LAST + 1] = {};  // by data structure kind; 0 unused
    DsStamps dsStamps;  // the nested data structure walks
    int64_t stepStamp = 0;              // the event-pass counter new instances take as creation stamp
    PendingInstanceLists pendingLists;  // the instance list changes not yet made
    ErrorRecord lastError;              // the last runtime error
    bool unwinding = false;             // an exception is unwinding through native frames
    QBObjectBase* objectPools[OBJECT_KIND_COUNT] = {};  // freed pooled objects by kind, for reuse
    uint32_t defaultMemberCount = 0;                    // members a pooled struct starts with room for
    int32_t globalCount = 0;                            // global variable slots in use
    ScriptContext defaultContext;                       // the context outside any coroutine
    ScriptContext* context = &defaultContext;           // the context code runs in now
    // Text conversion's visited containers (a sorted set of addresses, so cycles print once).
    const void** visited = nullptr;
    int visitedCount = 0;         // addresses in visited
    int visitedCapacity = 0;      // room in visited
    BreakpointState breakpoints;  // breakpoints in bytecode
    CodeEntryState codeEntries;   // the bytecode rows
    VMDebuggerState debugger;     // the debugger's link
    uint32_t branches = 0;        // branches taken: window messages are handled every 4096
    // The array owner pushac opened for writing, and the second slot savearef keeps.
    GCArrayThing* savedArrayOwner = nullptr;
    GCArrayThing* savedArrayOwnerSecond = nullptr;  // the second slot savearef keeps
    bool badRefsIgnored = false;  // references to freed things read as undefined instead of failing
    ErrorEventContext errorEvent;     // the event running, for error reports
    ErrorCodeUnit errorUnit;          // the code unit running, valid when hasErrorUnit
    bool hasErrorUnit = false;  // errorUnit holds a unit
    int32_t pendingRoom = -1;         // a room change asked for; -1: none
    bool gameActive = false;          // the game's first room has started
    RunnerFacts runner;  // start-up facts
    SharedBlockState sharedBlock;  // the window block shared with the next runner
    FolderState folders;  // save, temporary and cache folders
    TimingState timing;  // the time source
    std::atomic<bool> dummyPrints{false};   // console lines are dropped (any thread)
    std::atomic<int64_t> jobCounter{0};     // the last job id handed out (any thread)
    std::atomic<int32_t> asyncLoadMap{-1};  // the ds_map of the asynchronous event being delivered
    HTTP_REQ_CONTEXT* requests = nullptr;   // the pending request list (under HttpMutex)
    // Its last entry, so that appending does not walk the list: a frame's thousands of posted
    // events cost one step each.
    HTTP_REQ_CONTEXT* requestsTail = nullptr;
    // The id the next listed request takes: shared by every kind of request, as game code compares
    // them with one "id" key.
    std::atomic<int32_t> nextRequestId{0};
    std::atomic<unsigned> tempCounter{0};  // makes each atomic write's temporary name unique
    RandomGenerator random;                // the random generator
    DebugOverlayState overlay;             // the debug overlay's markers
    ProfilerState profiler;                // the profiler's tree and timings
    DebugEventState debugEvents;           // the debugger's event log
    int32_t knownMemberNames = -1;         // member names the debugger already has; -1: none sent
    CorePrototypes prototypes;             // prototypes made on first use
    CoreHooks hooks;                       // what the areas above installed

    // The values read by name across the runtime.
    ErrorFlags errors;          // the runtime error flags
    ExecutionState exec;        // what the interpreter is running now
    DrawState draw;             // the 2D draw state
    RunnerOptions options;      // the game options and the command line's decisions
    ArrayState arrays;          // array ownership and the last element access
    ExceptionState exceptions;  // the script exception in flight
    VariableState variables;    // the variable store's flags
    CompareSettings compare;    // the comparison tolerances
    JobManager* jobManager = nullptr;  // the worker threads; null until started (read from job threads)
    Mutex bufferMutex{"g_pBufferMutex"};  // guards the buffer table; the frame loop holds it around the step
    // Guards the data structures shared with producer threads. Made with the record, which is made on
    // first use under the language's once-only initialisation, so threads cannot race to create it.
    Mutex dsMutex{"DsMutex"};
    CHash<CInstance> instanceIds{512};  // instance id -> instance, 512 buckets
    VariableNames variableNames;        // the variable name tables
};

// Made on first use and never destroyed: hooks are installed from static initialisers, and job,
// request and timing threads and objects freed at exit may still reach it after static objects end.
// Inline, so the call gate's and the tables' lookups read the record without a call.
inline CoreState& Core_State() {
    static CoreState* const state = new CoreState;
    return *state;
}
// The same record for the interpreter's per-instruction paths: a global reference, so that no call
// or initialisation guard stands in the loop. Bound during static initialisation; code that may run
// from a static initialiser uses Core_State().
extern CoreState& g_Core;
