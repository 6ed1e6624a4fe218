#pragma once
// The garbage collector: generational (0..4), incremental mark and sweep over the object table,
// run once per frame under a time budget, with the actual freeing of swept objects done by the
// "GC Thread". Everything here is main-thread only unless said otherwise.
#include <cstdint>

class QBObjectBase;
class GCArrayThing;
struct RValue;

// --- registration (object constructors and the pool) ---
// The new table index; warns (and goes on) off the main thread.
int GC_RegisterObject(QBObjectBase* object);
// Registers object and sets its index, generation (birth generation) and birth stamp.
void GC_RegisterNew(QBObjectBase* object);
// 0, or 4 while the game data is being loaded.
int GC_GetBirthGeneration();
void GC_SetLoadingGameData(bool loading);
// The current cycle stamp.
uint32_t GC_CycleStamp();

// --- barrier and context ---
// To be called whenever a reference to target is stored in owner (null owner: nothing recorded).
void GC_WriteBarrier(QBObjectBase* owner, QBObjectBase* target);
void GC_WriteBarrier(QBObjectBase* owner, GCArrayThing* target);
void GC_WriteBarrier(GCArrayThing* owner, GCArrayThing* target);
// The owner that generic value copies pass to the barrier.
void GC_PushContext(QBObjectBase* object);
void GC_PushContext(GCArrayThing* handle);
// Pops n entries; the count left, floored at 0.
int GC_PopContext(int n = 1);

// Keeps object on the context stack for the scope's life, so the collector sees it while it is built.
class GCContextScope {
public:
    explicit GCContextScope(QBObjectBase* object) { GC_PushContext(object); }
    GCContextScope(const GCContextScope&) = delete;
    GCContextScope& operator=(const GCContextScope&) = delete;
    ~GCContextScope() { GC_PopContext(1); }
};
QBObjectBase* GC_CurrentContext();
int GC_ContextDepth();

// --- roots ---
// Permanent roots for objects that engine structures hold; whoever adds one removes it. Roots
// added before the root container exists are kept and adopted when it is made.
void GC_AddRoot(QBObjectBase* object);
void GC_RemoveRoot(QBObjectBase* object);
bool GC_IsRoot(const QBObjectBase* object);
// Removes object from the remembered sets of generations 0 through its own.
void GC_RemoveFromAllSets(QBObjectBase* object);

// --- marking (the objects' GCMark slots) ---
void GC_PushMark(QBObjectBase* object, bool force);
void GC_PushMarkValue(const RValue* value);

// --- collection ---
// Per frame with -1 (the policy chooses); 0..4 collects that generation completely now.
void GC_Step(int generation);
// Collects everything (generation 4) and waits for the collector thread; nothing when headless.
void GC_CollectAll();
// Game end, game change and shutdown, in this order: ReleaseGlobals, CollectAll, ResetGenerations.
void GC_ReleaseGlobals();
void GC_ResetGenerations();
// Starts the "GC Thread" once.
void GC_StartThread();
// Main thread, when the collector thread is idle: returns released objects to the pools and
// releases the strings and arrays it deferred.
void GC_FlushDeferred();
// Waits (without spinning hot) until the collector thread has finished every posted batch.
void GC_WaitForThread();

// --- settings and statistics (the gc_* built-ins and the debug commands) ---
void GC_Enable(bool enable);
bool GC_IsEnabled();
// gc_collect: generation 3 (or the one given) completes within the next step, even while disabled.
void GC_RequestCollect(int generation = 3);
int64_t GC_GetTargetFrameTime();
void GC_SetTargetFrameTime(int64_t us);  // negative clamps to 0
// "MultithreadGCOn" / "MultithreadGCOff": takes effect after the next marking phase.
void GC_SetThreadedFreeing(bool on);
bool GC_ThreadedFreeingActive();

struct GCGenerationStats {
    int objectsTouched;     // marked by its last cycle
    int objectsCollected;   // freed by its last cycle
    int64_t traversalTime;  // µs its last cycle took
    int lastCollection;     // the gcFrame of its last cycle; -1: never
};
struct GCStats {
    int liveObjects;                   // registered objects
    int gcFrame;                       // collector steps that finished a cycle
    int generationCollected;           // the generation the last cycle collected
    int nextGeneration;                // the generation the next cycle collects
    int state;                         // 0 idle, 1 marking, 2 dispose methods ran
    bool stepFinished;                 // the last step finished a cycle
    int64_t threadCollectionTime;      // µs the collector thread spent freeing the last batch
    GCGenerationStats generations[5];  // by generation, young first
};
// Counts read zero while the last step finished no cycle.
void GC_GetStats(GCStats* out);
