// A full collection in the running kitchen: everything the kitchen still holds stays alive, and the
// kitchen goes on as before.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "runner/core/gc_globals.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_internal.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/standins/instance_world.h"
#include "runner/shell/room_instances.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class KitchenCollection : public KitchenTest {
protected:
    struct Held {
        std::vector<CInstance*> instances;
        std::vector<int32_t> ids;
        std::vector<QBObjectBase*> objects;  // what instances and globals hold in their variables
    };

    static void AddValues(const QBObjectBase* owner, std::vector<QBObjectBase*>& out) {
        owner->ForEachMember([&](int32_t, RValue* cell) {
            switch (RValue_Kind(cell)) {
            case KIND_OBJECT:
                if (cell->obj) out.push_back(cell->obj);
                break;
            case KIND_ARRAY:
                if (cell->arr && cell->arr->handle) out.push_back(static_cast<QBObjectBase*>(cell->arr->handle));
                break;
            default:
                break;
            }
        });
    }

    static Held LiveNow() {
        Held held;
        RoomInstances* room = RoomInstances_Current();
        if (!room) return held;
        for (const auto* list : {&room->active, &room->deactivated})
            for (CInstance* i : *list) {
                if (!i || (i->instanceFlags & INSTANCE_ID_REJECT_MASK)) continue;
                held.instances.push_back(i);
                held.ids.push_back(i->id);
                AddValues(i, held.objects);
            }
        AddValues(Variable_GlobalObject(), held.objects);
        return held;
    }

    // Only the collector's table is read, so an object freed by mistake is reported, not touched.
    static std::vector<const void*> Lost(const std::vector<QBObjectBase*>& objects) {
        GCState& s = GC();
        std::unordered_set<const void*> registered(s.slots, s.slots + s.capacity);
        std::vector<const void*> lost;
        for (QBObjectBase* o : objects)
            if (!registered.count(o)) lost.push_back(o);
        return lost;
    }
};

TEST_F(KitchenCollection, AFullCollectionKeepsEveryLiveInstanceAndWhatItHolds) {
    std::string error;
    // Customers with their orders, balloons and the cook's work in progress.
    ASSERT_TRUE(K().RunScript("device null\nset global.day 2\nstart\nstep 400\nmonkey 300\n", &error)) << error;
    const Held before = LiveNow();
    ASSERT_GT(before.instances.size(), 20u);
    ASSERT_GT(before.objects.size(), 5u);

    K().Mem();
    GCStats stats{};
    GC_GetStats(&stats);
    EXPECT_EQ(stats.generationCollected, 4);
    // Stepping on after a loss would only crash: stop here.
    ASSERT_TRUE(Lost(std::vector<QBObjectBase*>(before.instances.begin(), before.instances.end())).empty());
    ASSERT_TRUE(Lost(before.objects).empty());
    for (int32_t id : before.ids) EXPECT_EQ(K().CallReal("instance_exists", {double(id)}), 1) << "instance " << id;

    // The kitchen goes on: customers come and are served on the collected heap, then a second
    // full collection keeps what is live then.
    K().Monkey(100);
    const Held later = LiveNow();
    ASSERT_GT(later.instances.size(), 20u);
    K().Mem();
    EXPECT_TRUE(Lost(std::vector<QBObjectBase*>(later.instances.begin(), later.instances.end())).empty());
    EXPECT_TRUE(Lost(later.objects).empty());
    K().Step(20);
}

}  // namespace
}  // namespace VH_UNITY_ID
