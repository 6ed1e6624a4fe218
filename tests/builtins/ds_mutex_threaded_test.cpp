// A producer thread takes DsMutex and reads the list table while the game thread clears lists
// whose marked elements destroy nested lists (which empties table slots under the same lock).
#include <atomic>
#include <thread>

#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "tests/builtins/ds_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
using DsMutexThreaded = DsTest;
}  // namespace

TEST_F(DsMutexThreaded, ProducerSeesConsistentTablesWhileListsAreCleared) {
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread producer([&] {
        while (!done.load()) {
            DsMutexHold hold;
            // Nested: the lock is recursive, as the engine's own map adders rely on.
            DsMutex_Lock(0);
            int32_t highest = -1, size = 0;
            int32_t live = Ds_CountLists(&highest, &size);
            EXPECT_LE(live, size);
            EXPECT_LT(highest, size);
            RValue id = Num(highest);
            if (highest >= 0) {
                EXPECT_TRUE(Ds_Exists(&id, DS_KIND_LIST));
            }
            DsMutex_Unlock(0);
            rounds.fetch_add(1);
        }
    });
    for (int round = 0; round < 300; ++round) {
        int32_t outer = DsList_Create();
        int32_t previous = outer;
        for (int depth = 0; depth < 4; ++depth) {
            int32_t inner = DsList_Create();
            AddMarked(ListAt(previous), inner, DS_MARK_LIST);
            previous = inner;
        }
        AddMarked(ListAt(previous), outer, DS_MARK_LIST);  // back to the top: a cycle
        DsList_Clear(outer);
        ASSERT_NE(ListAt(outer), nullptr);
        int32_t highest, size;
        ASSERT_EQ(Ds_CountLists(&highest, &size), 1);
        DsMutexHold hold;
        Ds_DestroyAt(DS_KIND_LIST, outer);
    }
    while (rounds.load() == 0) std::this_thread::yield();
    done.store(true);
    producer.join();
}
}  // namespace VH_UNITY_ID
