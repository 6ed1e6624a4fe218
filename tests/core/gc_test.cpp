/*
 * Drives the collector through single steps and full collections, then checks through
 * weak-reference watchers or a freed flag which objects are still alive. The fixture starts each
 * test with the collector enabled, freeing on the collector thread and leftover garbage swept. To
 * act in the middle of a cycle, a test roots a long chain, sets the time budget far below zero so
 * marking stops early, changes the graph and then steps until the state is back at zero. The
 * collector is global, so a setting, root or budget changed by one test carries over to the next
 * unless it is put back.
 */
#include "runner/core/gc.h"

#include <gtest/gtest.h>

#include <atomic>

#include "runner/core/gc_internal.h"
#include "runner/core/js_object.h"
#include "runner/core/memory_manager.h"
#include "runner/core/standins/runner_state.h"
#include "runner/core/gc_object_container.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/value_cell_pool.h"
#include "tests/core/gc_graph.h"

namespace VH_UNITY_ID {

using objtest::Alive;
using objtest::Watch;

namespace {
class Collector : public ::testing::Test {
protected:
    // Garbage from an earlier test would otherwise be swept by this test's cycles and blur what it
    // measures, such as the live count or the number of free ranges.
    void SetUp() override {
        GC_InitGlobals();
        GC_Enable(true);
        GC_SetThreadedFreeing(true);
        GC_CollectAll();  // leftovers of earlier tests
    }
    // Runs even when a failed ASSERT leaves the test body early, so a raised frame time, a
    // disabled collector or a running game does not reach the next test.
    void TearDown() override {
        GC_SetTargetFrameTime(100);
        GC_Enable(true);
        Runner_SetGameRunning(false);
    }
    // A rooted struct with a chain of n more behind it: enough marking work to be cut short.
    static QBObjectBase* RootedChain(int n) {
        // Only the head is rooted, and each struct is held by the "next" member of the one before
        // it, so marking must follow the chain link by link. An n of 3000 makes 3001 structs. The
        // caller has to remove the root from the returned head.
        QBObjectBase* chain = ObjectPool_NewStruct();
        GC_AddRoot(chain);
        QBObjectBase* at = chain;
        for (int i = 0; i < n; ++i) {
            QBObjectBase* next = ObjectPool_NewStruct();
            at->SetMemberObject("next", next, 0);
            at = next;
        }
        return chain;
    }
    // Runs policy steps until the cycle in progress is finished.
    static void FinishCycle() {
        // The cap turns a cycle that never ends into a failed expectation later on instead of a
        // hang.
        for (int i = 0; i < 100000 && GC().state != 0; ++i) GC_Step(-1);
    }
};
}  // namespace

// Seeds 1 to 12 give graphs of 75 to 240 nodes; odd seeds free on the collector thread, even ones
// on the main thread.
TEST_F(Collector, RandomGraphsFreeExactlyTheUnreachable) {
    for (unsigned seed = 1; seed <= 12; ++seed) objtest::CheckCollectsExactlyTheUnreachable(seed, 60 + int(seed) * 15, seed % 2);
}

// The seed fixes the graph's links and roots, so both calls build the same graph and a failure in
// just one of them points at where the freeing is done.
TEST_F(Collector, SurvivorsAreTheSameWithThreadedFreeingOff) {
    for (unsigned seed = 20; seed <= 24; ++seed) {
        objtest::CheckCollectsExactlyTheUnreachable(seed, 150, true);
        objtest::CheckCollectsExactlyTheUnreachable(seed, 150, false);
    }
}

TEST_F(Collector, ObjectMadeDuringACycleSurvivesThatCycle) {
    Watch watch;
    QBObjectBase* chain = RootedChain(3000);
    GC().budget = -1000000;  // every clock check is past the deadline
    GC_Step(-1);
    ASSERT_EQ(GC().state, 1) << "marking should stop part way";
    // No root or member holds this struct, so marking cannot save it. It survives because its
    // index lies outside the window of the running cycle; the full collection further down does
    // cover it and frees it.
    QBObjectBase* late = ObjectPool_NewStruct();
    CWeakRef* lateWatch = watch.On(late);
    EXPECT_FALSE(GC().InWindow(late->gcIndex));
    FinishCycle();
    GC().budget = 100;
    EXPECT_TRUE(Alive(lateWatch));
        GC_CollectAll();
    EXPECT_FALSE(Alive(lateWatch));
    GC_RemoveRoot(chain);
}

TEST_F(Collector, StoreIntoAMarkedObjectDuringACycleKeepsTheTarget) {
    Watch watch;
    QBObjectBase* chain = RootedChain(3000);
    QBObjectBase* loose = ObjectPool_NewStruct();  // unreachable when the cycle starts
    CWeakRef* looseWatch = watch.On(loose);
    GC().budget = -1000000;
    GC_Step(-1);
    ASSERT_EQ(GC().state, 1);
    // Without this check the test could pass for the wrong reason: an unmarked head would still be
    // marked later, and its new member found in the ordinary way.
    ASSERT_EQ(chain->markStamp, GC().cycleStamp);
    // The loose struct gets its first reference from an object that is already marked, so the
    // store itself has to tell the running cycle about it.
    chain->SetMemberObject("late", loose, 0);
    FinishCycle();
    GC().budget = 100;
    EXPECT_TRUE(Alive(looseWatch));
    GC_RemoveRoot(chain);
}

namespace {
// The method is a plain function with no captured state, so the count is a global that the test
// zeroes before its first step.
int g_disposed = 0;
void Dispose(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { ++g_disposed; }
}  // namespace

TEST_F(Collector, DisposeMethodPostponesTheSweepAndRunsOnce) {
    Watch watch;
    Runner_SetGameRunning(true);
    Variable_FindOrAddName("@@Dispose@@");
    QBObjectBase* o = ObjectPool_NewStruct();
    o->SetMemberObject("@@Dispose@@", JS_CreateFunction(Dispose, 0, false), 0);
    QBObjectBase* other = ObjectPool_NewStruct();
    CWeakRef* w = watch.On(o);
    CWeakRef* otherWatch = watch.On(other);
    g_disposed = 0;
    // Both structs are unreachable, yet this step only calls the method. A dispose method can
    // store its object somewhere live, so marks made before the call are not enough to free by.
    GC_Step(0);
    EXPECT_EQ(g_disposed, 1);
    EXPECT_TRUE(Alive(w));
    EXPECT_TRUE(Alive(otherWatch)) << "nothing is swept in a cycle that called dispose methods";
    EXPECT_FALSE(GC().stepFinished);
    // The second step finds both structs dead again and frees them without another call, so the
    // count stays at 1.
    GC_Step(0);
    EXPECT_EQ(g_disposed, 1);
    EXPECT_FALSE(Alive(w));
    EXPECT_FALSE(Alive(otherWatch));
}

TEST_F(Collector, CollectRequestFinishesGenerationThreeWhileDisabled) {
    Watch watch;
    CWeakRef* w = watch.On(ObjectPool_NewStruct());
    GC_Enable(false);
    GC_Step(-1);
    GCStats stats;
    GC_GetStats(&stats);
    EXPECT_FALSE(stats.stepFinished);
    EXPECT_EQ(stats.generations[0].objectsTouched, 0);
    EXPECT_TRUE(Alive(w));
    // A request outranks the switch: the same step that did nothing while disabled now completes
    // generation 3, and the collector is still disabled afterwards.
    GC_RequestCollect();
    GC_Step(-1);
    GC_GetStats(&stats);
    EXPECT_TRUE(stats.stepFinished);
    EXPECT_EQ(stats.generationCollected, 3);
    EXPECT_GT(stats.generations[3].objectsTouched, 0);
    EXPECT_FALSE(Alive(w));
    EXPECT_FALSE(GC_IsEnabled());
}

// The game's code links its variables after the global object and its root container are made
// (born in the loading generation); a game global written by id must not land on the container's
// member, or a full collection finds no roots and frees every live object.
TEST_F(Collector, GlobalsLinkedAfterLoadingLeaveTheRootContainerInPlace) {
    Watch watch;
    QBObjectBase* global = Variable_GlobalObject();
    const int32_t containerId = Variable_FindByName("@@ObjectContainer@@");
    ASSERT_GE(containerId, VARIABLE_MEMBER_ID_BASE);
    // Member ids are a list position plus VARIABLE_MEMBER_ID_BASE, so subtracting the base gives
    // the position. If the container's id is the base plus 5, the list now continues at 5, and the
    // next name has to get around that id.
    CodeVariableList_Reset(containerId - VARIABLE_MEMBER_ID_BASE);  // the code's next name is at that position
    GC_SetLoadingGameData(true);
    QBObjectBase* loaded = ObjectPool_NewStruct();
    GC_SetLoadingGameData(false);
    const int32_t dayId = Code_Variable_Find("gc_linked_day");
    Variable_StoreLinkedName("gc_linked_day", dayId);
    RValue day{};
    RValue_InitFromInt(&day, 3);
    Variable_SetOnObject(global, dayId, ARRAY_INDEX_WHOLE, &day);
    RValue* cell = global->FindHashedMember(containerId);
    // Checked before a collection runs, because with the 3 written over the container the
    // collections below would free structs this test still reads.
    ASSERT_TRUE(cell && RValue_Kind(cell) == KIND_OBJECT && cell->obj == static_cast<QBObjectBase*>(GC().rootContainer));

    // An instance-like root holding a young struct and one born while loading.
    QBObjectBase* holder = ObjectPool_NewStruct();
    GC_AddRoot(holder);
    QBObjectBase* young = ObjectPool_NewStruct();
    young->SetMemberReal("value", 7, 0);
    holder->SetMemberObject("young", young, 0);
    holder->SetMemberObject("loaded", loaded, 0);
    CWeakRef* youngWatch = watch.On(young);
    CWeakRef* loadedWatch = watch.On(loaded);
    GC_CollectAll();
    ASSERT_TRUE(Alive(youngWatch));
    ASSERT_TRUE(Alive(loadedWatch));
    EXPECT_EQ(RValue_ToReal(young->FindMember("value")), 7);
    EXPECT_EQ(RValue_ToReal(global->FindHashedMember(dayId)), 3);
    GC_RemoveRoot(holder);
    GC_CollectAll();
    EXPECT_FALSE(Alive(youngWatch));
    EXPECT_FALSE(Alive(loadedWatch));
    // The list position is global and would otherwise stay where this test moved it.
    CodeVariableList_Reset(0);
}

TEST_F(Collector, PromotionFollowsTheCollectedGeneration) {
    QBObjectBase* o = ObjectPool_NewStruct();
    GC_AddRoot(o);
    ASSERT_EQ(o->generation, 0);
    struct Row {
        int collect;
        int generationAfter;
    };
    // The rows build on one another, so their order counts. Collecting 0 or 1 leaves the object in
    // 0; collecting 2 lifts it to 1 and a repeat keeps it there; 3 lifts it to 2, and 4 to 3,
    // again with no gain from the repeat.
    for (Row r : {Row{0, 0}, Row{1, 0}, Row{2, 1}, Row{2, 1}, Row{3, 2}, Row{4, 3}, Row{4, 3}}) {
        GC_Step(r.collect);
        EXPECT_EQ(o->generation, r.generationAfter) << "after collecting " << r.collect;
    }
    GC_RemoveRoot(o);
}

TEST_F(Collector, OldObjectsKeepYoungOnesThroughTheBarrier) {
    Watch watch;
    GC_SetLoadingGameData(true);
    QBObjectBase* old = ObjectPool_NewStruct();
    GC_SetLoadingGameData(false);
    GC_AddRoot(old);
    ASSERT_EQ(old->generation, 4);
    GC_Step(0);
    QBObjectBase* young = ObjectPool_NewStruct();
    old->SetMemberObject("child", young, 0);
    RValue viaCopy{};
    RValue_InitObject(&viaCopy, ObjectPool_NewStruct());
    QBObjectBase* copied = viaCopy.obj;
    old->SetMemberValue("copy", &viaCopy, 0);
    CWeakRef* youngWatch = watch.On(young);
    CWeakRef* copiedWatch = watch.On(copied);
    // Each store has to be recorded: the young target in the set of generation 0 and the old owner
    // in that of generation 1. Collecting a young generation does not cover the old object, so
    // these sets are what keep both children alive in the next two steps.
    EXPECT_TRUE(GC().gen[0].remembered->Contains(young));
    EXPECT_TRUE(GC().gen[1].remembered->Contains(old));
    GC_Step(0);
    GC_Step(1);
    EXPECT_TRUE(Alive(youngWatch));
    EXPECT_TRUE(Alive(copiedWatch));
    // Overwriting the member drops the only reference to the young struct, while the other child
    // is still held by "copy".
    old->SetMemberInt("child", 0, 0);
    GC_CollectAll();
    EXPECT_FALSE(Alive(youngWatch));
    EXPECT_TRUE(Alive(copiedWatch));
    GC_RemoveRoot(old);
}

TEST_F(Collector, RootsAddedBeforeTheContainerAreKept) {
    Watch watch;
    GC_ReleaseGlobals();
    QBObjectBase* early = ObjectPool_NewStruct();
    // There is no root container at this point, so the root has to wait until GC_InitGlobals takes
    // it over.
    GC_AddRoot(early);
    CWeakRef* earlyWatch;
    {
        GC_InitGlobals();
        Watch inner;
        earlyWatch = inner.On(early);
        GC_CollectAll();
        EXPECT_TRUE(Alive(earlyWatch));
        // Removing it once must be enough: a root that was taken over twice, or left waiting,
        // would keep the struct alive through the next collection.
        GC_RemoveRoot(early);
        GC_CollectAll();
        EXPECT_FALSE(Alive(earlyWatch));
    }
}

// An object that says when the collector frees it, on either thread.
struct FreedFlag : QBObjectBase {
    // Registering comes last, when the base and the flag pointer are set, so the collector does
    // not learn of a half-built object.
    explicit FreedFlag(std::atomic<bool>* flag) : QBObjectBase(0, 0), freed(flag) { GC_RegisterNew(this); }
    void GCFree(bool keepMemberMap) override {
        // Set before the base call, which may end the object's life.
        freed->store(true);
        QBObjectBase::GCFree(keepMemberMap);
    }
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override {
        freed->store(true);
        QBObjectBase::GCFreeOnThread(keepMemberMap, deferred);
    }
    // Belongs to the test and must outlive the object; atomic because the collector thread may
    // write it.
    std::atomic<bool>* freed;
};

TEST_F(Collector, RootsWaitingForTheGlobalsSurviveACollectionBeforeThem) {
    GC_ReleaseGlobals();
    std::atomic<bool> freed{false};
    auto* early = new FreedFlag(&freed);
    GC_AddRoot(early);
    GC_CollectAll();  // as a game end does in a run that never made the globals
    EXPECT_FALSE(freed.load());
    GC_InitGlobals();
    GC_CollectAll();
    EXPECT_FALSE(freed.load());
    GC_RemoveRoot(early);
    GC_CollectAll();
    // The flag may be set on the collector thread, so this also relies on a full collection having
    // finished that work when it returns.
    EXPECT_TRUE(freed.load());
}

TEST_F(Collector, ContextStackGrowsAndPopsFloorAtZero) {
    // Measured instead of taken as zero, since contexts may already be on the stack.
    int depth = GC_ContextDepth();
    QBObjectBase* o = ObjectPool_NewStruct();
    for (int i = 0; i < 100; ++i) GC_PushContext(o);
    EXPECT_EQ(GC_CurrentContext(), o);
    EXPECT_EQ(GC_PopContext(100), depth);
    // Asking for five more than are there gives 0, not -5, and leaves no current context.
    EXPECT_EQ(GC_PopContext(depth + 5), 0);
    EXPECT_EQ(GC_CurrentContext(), nullptr);
}

TEST_F(Collector, SweepOfManySingleSlotsGrowsTheFreeRangeStack) {
    Watch watch;
    QBObjectBase* keep = ObjectPool_NewStruct();
    GC_AddRoot(keep);
    // Alternate kept and dropped objects so every freed slot is its own range.
    for (int i = 0; i < 2000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "k%d", i);
        keep->SetMemberObject(name, ObjectPool_NewStruct(), 0);
        ObjectPool_NewStruct();
    }
    GC_SetThreadedFreeing(false);
    GC_Step(1);  // sweeps without promotion or compaction of the young generations
    GC_SetThreadedFreeing(true);
    // The 2000 dropped structs could give as many one-slot ranges; asking for half leaves room for
    // neighbours that merge.
    EXPECT_GE(GC().rangeCount, 1000);
    EXPECT_LE(GC().rangeCount, GC().rangeCapacity);
    for (int i = 0; i < 3000; ++i) ObjectPool_NewStruct();  // reuses the freed slots
    GC_RemoveRoot(keep);
}

TEST_F(Collector, SoakOfTenThousandStepsKeepsMemoryFlat) {
    // A frame's worth of time for the collector thread between steps, and a budget no step
    // exceeds, keep the run the same on every machine.
    GC_SetTargetFrameTime(1000000);
    QBObjectBase* holder = ObjectPool_NewStruct();
    GC_AddRoot(holder);
    int framesAtStart = GC().gcFrame;
    int liveAtWarmUp = 0;
    uint64_t bytesAtWarmUp = 0;
    for (int step = 0; step < 10000; ++step) {
        QBObjectBase* current = ObjectPool_NewStruct();
        // Even items overwrite "b" and odd ones "a", so only items 6 and 7 stay reachable and the
        // other six are garbage at once. The next step's store into "current" drops the rest.
        for (int i = 0; i < 8; ++i) {
            QBObjectBase* item = ObjectPool_NewStruct();
            item->SetMemberString("name", "soak", 0);
            item->SetMemberReal("value", step, 0);
            current->SetMemberObject(i % 2 ? "a" : "b", item, 0);
        }
        holder->SetMemberObject("current", current, 0);
        // A thread still busy with the last batch would hold up the next cycle and make the run
        // depend on timing.
        GC_WaitForThread();
        GC_Step(-1);
        // Taken after 1001 steps, when pools have reached their working size, and after a full
        // collection like the final reading, so the two compare.
        if (step == 1000) {
            GC_CollectAll();
            liveAtWarmUp = GC().live;
            bytesAtWarmUp = MemoryManager::GetLiveBytes();
        }
    }
    GC_CollectAll();
    // Nearly 9000 steps follow the first reading, so even one object leaked per step would go far
    // beyond the 16 allowed.
    EXPECT_LE(GC().live, liveAtWarmUp + 16);
    EXPECT_GE(GC().gcFrame - framesAtStart, 5000) << "the collector kept up with the steps";
    EXPECT_LE(MemoryManager::GetLiveBytes(), bytesAtWarmUp + 64 * 1024);
    GC_RemoveRoot(holder);
}
}  // namespace VH_UNITY_ID
