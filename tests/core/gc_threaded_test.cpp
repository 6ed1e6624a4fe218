// The hand-over between the main thread and the "GC Thread", run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/value_cell_pool.h"
#include "tests/core/gc_graph.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {
// Stands in for an instance: it must leave engine lists on the main thread, and only its memory
// is released on the collector thread.
class DetachProbe : public QBObjectBase {
public:
    static inline std::atomic<int> detachedOnMain{0};
    static inline std::atomic<int> detachedElsewhere{0};
    static inline std::atomic<int> destroyed{0};
    DetachProbe() {
        GC_RegisterNew(this);
        kind = OBJECT_KIND_INSTANCE;
    }
    ~DetachProbe() override { ++destroyed; }
    void DetachFromEngine() override { ++(std::this_thread::get_id() == s_main ? detachedOnMain : detachedElsewhere); }
    void GCFree(bool keep) override {
        ReleaseMembers(keep, nullptr);
        delete this;
    }
    void GCFreeOnThread(bool keep, DeferredFreeList* deferred) override {
        ReleaseMembers(keep, deferred);
        delete this;
    }
    static inline std::thread::id s_main = std::this_thread::get_id();
};
}  // namespace

TEST(GCThread, HandOverFreesTheSameAsTheMainThread) {
    GC_InitGlobals();
    for (unsigned seed = 40; seed < 48; ++seed) {
        objtest::CheckCollectsExactlyTheUnreachable(seed, 200, true);
        objtest::CheckCollectsExactlyTheUnreachable(seed, 200, false);
    }
}

TEST(GCThread, SharedStringsLoseExactlyTheDeadReferences) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    QBObjectBase* keeper = ObjectPool_NewStruct();
    GC_AddRoot(keeper);
    keeper->SetMemberString("text", "shared", 0);
    RValue* kept = keeper->FindMember("text");
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i) {
            QBObjectBase* o = ObjectPool_NewStruct();
            o->SetMemberValue("copy", kept, 0);
            RValue* arrayCell = o->GetOrAddMember("list");
            GC_PushContext(o);
            RValue_SetArrayElement(arrayCell, kept, nullptr, 0);
            GC_PopContext(1);
        }
        EXPECT_EQ(kept->str->refCount.load(), 101);
        GC_Step(0);
        GC_WaitForThread();
        GC_Step(0);  // the array handles of the first batch are deleted with this one
        GC_CollectAll();
        EXPECT_EQ(kept->str->refCount.load(), 1) << "round " << round;
    }
    GC_RemoveRoot(keeper);
}

TEST(GCThread, InstancesDetachOnTheMainThreadBeforeTheHandOver) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    DetachProbe::detachedOnMain = DetachProbe::detachedElsewhere = DetachProbe::destroyed = 0;
    for (int i = 0; i < 64; ++i) new DetachProbe();
    GC_CollectAll();
    EXPECT_EQ(DetachProbe::detachedOnMain.load(), 64);
    EXPECT_EQ(DetachProbe::detachedElsewhere.load(), 0);
    EXPECT_EQ(DetachProbe::destroyed.load(), 64);
}

// The per-frame steps gather swept objects into larger batches; none may be lost when a full
// collection runs or freeing moves to the main thread.
TEST(GCThread, ObjectsWaitingForABatchAreFreedByAFullCollectionAndBeforeFreeingMoves) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    DetachProbe::detachedOnMain = DetachProbe::detachedElsewhere = DetachProbe::destroyed = 0;
    for (int i = 0; i < 10; ++i) new DetachProbe();
    GC_Step(-1);
    GC_WaitForThread();
    EXPECT_EQ(DetachProbe::detachedOnMain.load(), 10);
    GC_CollectAll();
    EXPECT_EQ(DetachProbe::destroyed.load(), 10);

    for (int i = 0; i < 10; ++i) new DetachProbe();
    GC_Step(-1);
    GC_SetThreadedFreeing(false);
    for (int i = 0; i < 10; ++i) new DetachProbe();
    GC_Step(-1);
    EXPECT_FALSE(GC_ThreadedFreeingActive());
    EXPECT_EQ(DetachProbe::destroyed.load(), 30);
    EXPECT_EQ(DetachProbe::detachedElsewhere.load(), 0);
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
}
// A pooled struct freed on the thread keeps its emptied map: handed out again it must have no
// member of its last life, take new ones, and its old cells (a deferred string's too) count as free.
TEST(GCThread, ARecycledStructStartsEmptyAndItsCellsCountAsFree) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    QBObjectBase* old = ObjectPool_NewStruct();
    for (const char* name : {"a", "b", "c"}) old->SetMemberInt(name, 5, 0);
    old->SetMemberString("d", "text", 0);
    const uint64_t freeBefore = ValueCellPool_FreeBytes();
    GC_CollectAll();
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore + 4 * 16);

    QBObjectBase* reused = ObjectPool_NewStruct();
    ASSERT_EQ(reused, old);
    EXPECT_EQ(reused->MemberCount(), 0);
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(reused->FindMember(name), nullptr) << name;
    reused->SetMemberInt("b", 7, 0);
    ASSERT_NE(reused->FindMember("b"), nullptr);
    EXPECT_EQ(RValue_AsReal(reused->FindMember("b")), 7.0);
    EXPECT_EQ(reused->MemberCount(), 1);
    GC_CollectAll();
}

// A swept struct whose members hold nothing to release is back in the pool after the per-frame
// step itself; one whose member holds a string waits for the thread, which releases the string,
// and only then is handed out again.
TEST(GCThread, StructsHoldingNothingSkipTheThreadAndOthersWaitForIt) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    QBObjectBase* keeper = ObjectPool_NewStruct();
    GC_AddRoot(keeper);
    keeper->SetMemberString("text", "shared", 0);
    RValue* text = keeper->FindMember("text");
    GC_CollectAll();
    ObjectPool_TrimFor(INT64_MAX);
    QBObjectBase* holder = ObjectPool_NewStruct();
    holder->SetMemberInt("n", 1, 0);
    holder->SetMemberValue("s", text, 0);
    QBObjectBase* plain = ObjectPool_NewStruct();
    plain->SetMemberInt("x", 1, 0);
    plain->SetMemberReal("y", 2.5, 0);
    EXPECT_EQ(text->str->refCount.load(), 2);
    GC_Step(-1);
    EXPECT_EQ(ObjectPool_Count(OBJECT_KIND_STRUCT), 1);
    QBObjectBase* reused = ObjectPool_NewStruct();
    EXPECT_EQ(reused, plain);
    EXPECT_EQ(reused->MemberCount(), 0);
    EXPECT_EQ(reused->FindMember("x"), nullptr);
    GC_CollectAll();
    EXPECT_EQ(text->str->refCount.load(), 1);
    EXPECT_EQ(ObjectPool_Count(OBJECT_KIND_STRUCT), 2);  // the holder and the reused one
    GC_RemoveRoot(keeper);
    GC_CollectAll();
}

// The cells a recycled struct keeps are its next members': one comes back unset, whatever its last
// life held there, and trimming the pool gives every kept cell back to the cell pool counted once.
TEST(GCThread, KeptCellsStartUnsetAndTrimmingCountsThemOnce) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    ObjectPool_TrimFor(INT64_MAX);
    const uint64_t freeBefore = ValueCellPool_FreeBytes();
    QBObjectBase* old = ObjectPool_NewStruct();
    for (const char* name : {"a", "b", "c"}) old->SetMemberInt(name, 5, 0);
    GC_CollectAll();
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore);

    QBObjectBase* reused = ObjectPool_NewStruct();
    ASSERT_EQ(reused, old);
    RValue* cell = reused->GetOrAddMember("x");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(RValue_Kind(cell), KIND_UNSET);
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore - 16);
    GC_CollectAll();
    ObjectPool_TrimFor(INT64_MAX);
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore);
}

// A batch of the per-frame steps is posted without waking the thread: it must be taken up on the
// thread's own clock, both while garbage keeps coming and after the thread has slept a while
// (a lost wake-up would keep the collector busy, and every later cycle waiting, for good).
TEST(GCThread, PerFrameBatchesAreFreedWithoutAnyoneWaitingForTheThread) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    DetachProbe::detachedOnMain = DetachProbe::detachedElsewhere = DetachProbe::destroyed = 0;
    int made = 0;
    const auto frames = [&made] {
        for (int frame = 0; frame < 64 && !GCThread_Busy(); ++frame) {
            for (int i = 0; i < 4; ++i, ++made) new DetachProbe();
            GC_Step(-1);
        }
        ASSERT_TRUE(GCThread_Busy()) << "no batch was posted";
        vhtest::WaitUntil([] { return !GCThread_Busy(); });
        EXPECT_FALSE(GCThread_Busy());
    };
    frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // long enough to sleep until woken
    frames();
    GC_CollectAll();
    EXPECT_EQ(DetachProbe::destroyed.load(), made);
}

// A room start fills the id map while the thread frees the last room's instances: the thread must
// leave the map to the main thread, and no freed instance may stay reachable by its id.
TEST(GCThread, InstancesFreedOnTheThreadLeaveTheIdMapToTheMainThread) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    constexpr int kCount = 6000;
    int32_t nextId = 700000;
    std::vector<CInstance*> live;
    for (int round = 0; round < 4; ++round) {
        const int32_t firstDead = nextId;
        for (int i = 0; i < kCount; ++i) Instance_AddToIdMap(new CInstance(0, 0, nextId++, 0, false));
        // Still in the map when swept, as an instance let go with its room can be.
        GC_Step(0);
        for (int i = 0; i < kCount; ++i) {
            auto* kept = new CInstance(0, 0, nextId++, 0, false);
            GC_AddRoot(kept);
            Instance_AddToIdMap(kept);
            live.push_back(kept);
        }
        GC_WaitForThread();
        for (int32_t id = firstDead; id < firstDead + kCount; ++id)
            ASSERT_EQ(Instance_FindById(id), nullptr) << "round " << round << ", id " << id;
    }
    for (CInstance* i : live) EXPECT_EQ(Instance_FindById(i->id), i);
    for (CInstance* i : live) {
        Instance_RemoveFromIdMap(i);
        GC_RemoveRoot(i);
    }
    GC_CollectAll();
}
}  // namespace VH_UNITY_ID
