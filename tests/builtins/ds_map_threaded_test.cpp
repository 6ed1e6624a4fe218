// Producer threads build async result maps and add to them by id while the game thread creates,
// fills, clears and destroys maps of its own under the same lock.
#include <atomic>
#include <thread>
#include <vector>

#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "tests/builtins/ds_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
using DsMapThreaded = DsTest;
}  // namespace

// Ids freed by the game thread may be handed to a producer, but no producer map is ever destroyed,
// so the 600 ids from three producers of 200 rounds must all differ.
TEST_F(DsMapThreaded, ProducersBuildAndFillMapsWhileTheGameThreadWorks) {
    constexpr int kRounds = 200;
    std::vector<std::thread> producers;
    // Sized before the threads start, and each producer appends only to its own inner vector, so
    // these pushes need no lock.
    std::vector<std::vector<int32_t>> made(3);
    for (int p = 0; p < 3; ++p)
        producers.emplace_back([p, &made] {
            for (int i = 0; i < kRounds; ++i) {
                int32_t id = DsMap_CreateFromList({{"id", static_cast<double>(i), nullptr}, {"status", 0, "ok"}});
                EXPECT_TRUE(DsMap_TryAddReal(id, "producer", p));
                EXPECT_TRUE(DsMap_TryAddBool(id, "done", true));
                made[static_cast<size_t>(p)].push_back(id);
            }
        });
    for (int i = 0; i < kRounds; ++i) {
        int32_t own = DsMap_Create();
        {
            // Held from the lookup to the last use, because map is a bare pointer into state the
            // producers are changing too.
            DsMutexHold hold;
            CDS_Map* map = DsMap_Lookup(own);
            RValue k = Num(i), v = Num(i * 2);
            map->Add(&k, &v);
            map->Clear();
        }
        DsMap_Destroy(own);
    }
    // After the joins the main thread can read made and the map table without the lock.
    for (std::thread& t : producers) t.join();

    std::vector<bool> seen(static_cast<size_t>(Ds_Table(DS_KIND_MAP)->count), false);
    Str producer("producer"), status("status");
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(made[static_cast<size_t>(p)].size(), size_t{kRounds});
        for (int32_t id : made[static_cast<size_t>(p)]) {
            ASSERT_FALSE(seen[static_cast<size_t>(id)]) << "every map has an index of its own";
            seen[static_cast<size_t>(id)] = true;
            CDS_Map* map = DsMap_Lookup(id);
            ASSERT_NE(map, nullptr);
            // Two entries come from the creation list, id and status, and two from the later adds,
            // producer and done.
            EXPECT_EQ(map->Size(), 4);
            EXPECT_EQ(map->Find(&producer.v)->value.real, p);
            EXPECT_EQ(Text(&map->Find(&status.v)->value), "ok");
        }
    }
}
}  // namespace VH_UNITY_ID
