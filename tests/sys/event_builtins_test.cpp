// User events run at once on the calling (or visited) instance; async events are queued.
#include "runner/sys/event_builtins.h"

#include <optional>
#include <string>
#include <vector>

#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/async/async_events.h"
#include "runner/shell/event_dispatch.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/shell/object_event_lists.h"
#include "runner/core/object_table.h"
#include "tests/support/reported.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {
using systest::Num;

// One entry of the log. An other of -1 means none was passed, and -2 marks the entry written when
// the event ends, so nesting can be read from the order.
struct Performed {
    int32_t self, other, type, number;
    bool operator==(const Performed&) const = default;
};
// The perform hook captures nothing, so it records into this global, which SetUp clears.
std::vector<Performed> g_log;


// Object 0 "listener" has user events 0, 1 and 2; object 1 "plain" has none.
class EventBuiltinsTest : public systest::SystemRowsTest {
protected:
    void SetUp() override {
        SystemRowsTest::SetUp();
        GC_InitGlobals();
        std::vector<std::optional<ObjectRecord>> records(2);
        records[0].emplace();
        records[0]->name = "listener";
        // User events are stored as numbers from 10 up, so these three are user events 0, 1 and 2.
        records[0]->events = {{kEventOther, 10, 1}, {kEventOther, 11, 2}, {kEventOther, 12, 3}};
        records[1].emplace();
        records[1]->name = "plain";
        ObjectTable_Create();
        Object_LoadFromRecords(records);
        Object_BuildEventLists();
        g_log.clear();
        // Stands in for running the event code: it logs on entry and again on exit, and whatever
        // event 10 raises lands between the two.
        Event_SetPerformHook([](CInstance* self, CInstance* other, int32_t type, int32_t number) {
            g_log.push_back({self->id, other ? other->id : -1, type, number});
            // User event 0 raises user event 1 of the same instance: nested, before it goes on.
            if (number == 10) Event_User(self, other, 1);
            g_log.push_back({self->id, -2, type, number});
        });
        // Empties the async queue of anything an earlier test left, since one test counts its
        // entries.
        AsyncEvent_Drain();
    }
    void TearDown() override {
        // The hook is removed first. The instances are then deleted while the object they were
        // made from still exists, and the object table goes after them.
        Event_SetPerformHook(nullptr);
        for (CInstance* i : made) delete i;
        Object_FreeEventLists();
        Object_FreeAll();
        AsyncEvent_Drain();
        SystemRowsTest::TearDown();
    }
    CInstance* Make(int32_t object) {
        // Ids follow the order of creation: the first instance is 100001, the second 100002. The
        // expected logs rely on this.
        auto* i = new CInstance(0, 0, 100001 + int32_t(made.size()), object, true);
        made.push_back(i);
        return i;
    }
    std::vector<CInstance*> made;
};

TEST_F(EventBuiltinsTest, EventUserRunsOtherTenPlusNOnSelfWithTheSameOther) {
    CInstance* caller = Make(0);
    CInstance* visited = Make(0);
    Call("event_user", {Num(2)}, caller, caller);
    // User event 2 is performed as number 10 + 2 = 12, with one entry for its start and one for
    // its end.
    EXPECT_EQ(g_log, (std::vector<Performed>{{100001, 100001, kEventOther, 12}, {100001, -2, kEventOther, 12}}));
    // Inside a with-block self is the visited instance and other the instance that runs the block.
    g_log.clear();
    Call("event_user", {Num(2)}, visited, caller);
    EXPECT_EQ(g_log, (std::vector<Performed>{{100002, 100001, kEventOther, 12}, {100002, -2, kEventOther, 12}}));
}

TEST_F(EventBuiltinsTest, EventUserFinishesTheUserEventBeforeReturning) {
    CInstance* self = Make(0);
    Call("event_user", {Num(0)}, self, self);
    // Event 11 starts and ends before the end of event 10 is logged, so the inner call ran at
    // once. A queued one would appear after it.
    EXPECT_EQ(g_log, (std::vector<Performed>{{100001, 100001, kEventOther, 10},
                                             {100001, 100001, kEventOther, 11},
                                             {100001, -2, kEventOther, 11},
                                             {100001, -2, kEventOther, 10}}));
}

TEST_F(EventBuiltinsTest, MissingEventsAndNonInstancesRunNothing) {
    CInstance* plain = Make(1);
    Call("event_user", {Num(0)}, plain, plain);
    // User event 3 would be number 13, which the listener lacks. Having other user events must not
    // make it run one of those.
    Call("event_user", {Num(3)}, Make(0), plain);  // the object has no user event 3
    EXPECT_TRUE(g_log.empty());
    // Any object can be self at the call gate, not just an instance. Such a call is ignored: no
    // error is reported and no event is performed.
    QBObjectBase notAnInstance;
    EXPECT_EQ(vhtest::Reported([&] { Call("event_user", {Num(0)}, &notAnInstance, nullptr); }), "");
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EventBuiltinsTest, EventPerformAsyncQueuesTheMapWithItsEventNumber) {
    // The event waits in the queue with its type 70 and map 5 until it is drained.
    Call("event_perform_async", {Num(70), Num(5)});
    const std::vector<AsyncEventRecord> queued = AsyncEvent_Drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].map, 5);
    EXPECT_EQ(queued[0].eventType, 70);
}
}  // namespace
}  // namespace VH_UNITY_ID
