// The asynchronous pass of the update: posted events and finished requests reach each instance's
// Asynchronous event with async_load naming the map, which is gone afterwards.
#include <gtest/gtest.h>

#include "runner/core/async/async_events.h"
#include "runner/core/async/async_load.h"
#include "runner/core/async/http_request.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/main_loop.h"
#include "tests/shell/async_map_read.h"
#include "tests/shell/room_game_fixture.h"

namespace VH_UNITY_ID {

using namespace roomgame;

namespace {

// A game with two listener instances in its first room and an empty second room to change to.
// Tests set the listener's event actions, post events or add requests, then step the game to run
// the pass.
class AsyncPass : public ::testing::Test {
protected:
    void SetUp() override {
        Run_SetRunning(true);
        g.AddObject("listener", -1, {{7, 63}, {7, 62}});
        g.LoadObjects();
        g.AddRoom("room", {g.Placed(0, 100001), g.Placed(0, 100002)});
        g.AddRoom("other", {});
        Run_StartGame();
        // Starting the game may leave entries in the trace, so it is emptied for the tests that
        // count them or expect none.
        Trace().clear();
    }
    void TearDown() override {
        Run_EndGame();
        // Frees requests a test leaves in the list, such as one that never finishes.
        HttpRequests_FreeAll();
        Run_SetRunning(false);
    }
    // Each run of the listener's events notes async_load and the map's "id".
    void Record(const char* event) {
        Actions()[event] = [this](CInstance* self) {
            seen.push_back({self->id, AsyncLoad_GetMapId(), MapNumber(AsyncLoad_GetMapId(), "id")});
        };
    }
    // A missing map or key becomes -999, an id no test uses, so it shows up as a plain mismatch.
    static double MapNumber(int32_t map, const char* key) { return asynctest::MapNumber(map, key).value_or(-999); }
    struct Seen {
        int32_t instance, map;
        double id;
        bool operator==(const Seen&) const = default;
    };
    Game g;
    std::vector<Seen> seen;
};

TEST_F(AsyncPass, EachPostedMapReachesEveryInstanceOnceAndIsDestroyedAfterwards) {
    Record("listener:7,63");
    // Once posted, the maps are the pass's to destroy, which is why the test never does so itself.
    const int32_t a = DsMap_CreateFromList({{"id", 7, nullptr}});
    const int32_t b = DsMap_CreateFromList({{"id", 8, nullptr}});
    AsyncEvent_Post(a, 63);
    AsyncEvent_Post(b, 63);
    g.RunSteps(1);
    // Events go in posting order and each visits both instances before the next starts, so map a
    // is finished before map b is seen.
    const std::vector<Seen> expected = {{100001, a, 7}, {100002, a, 7}, {100001, b, 8}, {100002, b, 8}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(AsyncLoad_GetMapId(), -1);
    EXPECT_EQ(DsMap_Lookup(a), nullptr);
    EXPECT_EQ(DsMap_Lookup(b), nullptr);
    seen.clear();
    g.RunSteps(1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(AsyncPass, AnEventPostedByAHandlerWaitsForTheNextStep) {
    int posts = 0;
    Actions()["listener:7,63"] = [&](CInstance*) {
        // Only the first call posts, so two calls come from the first map and two from the second.
        // Delivery within the same step would already give 4 after the first step.
        if (posts++ == 0) AsyncEvent_Post(DsMap_CreateFromList({{"id", 2, nullptr}}), 63);
    };
    AsyncEvent_Post(DsMap_CreateFromList({{"id", 1, nullptr}}), 63);
    g.RunSteps(1);
    EXPECT_EQ(posts, 2);  // both instances, the first map only
    g.RunSteps(1);
    EXPECT_EQ(posts, 4);
}

TEST_F(AsyncPass, ARoomChangeAskedForByOneHandlerStillLetsTheOthersRun) {
    Actions()["listener:7,63"] = [&](CInstance* self) {
        Trace().push_back("saw " + std::to_string(self->id));
        // Index 1 is the empty room added second. Both instances ask for it, and the first request
        // must not cut off the second handler.
        Command_RoomGoto(1);
    };
    AsyncEvent_Post(DsMap_CreateFromList({{"id", 1, nullptr}}), 63);
    g.RunSteps(1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "saw 100001"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "saw 100002"), 1);
}

TEST_F(AsyncPass, NumbersOutsideTheAsynchronousRangeAreNotDeliveredButTheirMapsGo) {
    const int32_t map = DsMap_CreateFromList({{"id", 1, nullptr}});
    AsyncEvent_Post(map, 65);
    g.RunSteps(1);
    EXPECT_TRUE(Trace().empty());
    // An undelivered map is still destroyed, so the poster has nothing to clean up.
    EXPECT_EQ(DsMap_Lookup(map), nullptr);
}

// A request in progress reports each step as event 62; a finished one runs its completion once,
// then its clean-up, and leaves the list.
TEST_F(AsyncPass, RequestsInProgressReportAndFinishedOnesCompleteOnce) {
    // The callbacks are lambdas without captures, so the request itself carries the pointer to the
    // clean-up counter, and the completion counter is static.
    struct Request final : HTTP_REQ_CONTEXT {
        int* cleaned;
    };
    static int completions = 0;
    int cleaned = 0;
    auto* r = new Request();
    r->cleaned = &cleaned;
    r->url = "http://x/y";
    r->state = kHttpStateInProgress;
    r->contentLength = 10;
    r->received = 4;
    r->complete = [](HTTP_REQ_CONTEXT* req, void*, int32_t* load) {
        ++completions;
        *load = DsMap_CreateFromList({{"id", double(req->id), nullptr}});
        // The completion hands back its map through load and returns the event number under which
        // that map is delivered.
        return int32_t(63);
    };
    r->cleanup = [](HTTP_REQ_CONTEXT* req) { ++*static_cast<Request*>(req)->cleaned; };
    const int32_t id = HttpRequests_Add(r);
    Actions()["listener:7,62"] = [&](CInstance*) {
        Trace().push_back("progress " + std::to_string(int(MapNumber(AsyncLoad_GetMapId(), "sizeDownloaded"))));
    };
    Record("listener:7,63");
    g.RunSteps(1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "progress 4"), 2);
    {
        std::lock_guard hold(HttpMutex());
        r->state = kHttpStateDone;
    }
    // The second step would run the completion or clean-up again if the request were still listed.
    // Two entries in seen are one completion reaching two instances.
    g.RunSteps(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(cleaned, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, id);
    EXPECT_EQ(HttpRequests_Find(id), nullptr);
}

// Posted events are appended behind the last listed entry, which leaves the list as events finish:
// those posted later still arrive, in order, behind a request that keeps waiting at the head.
TEST_F(AsyncPass, EventsPostedAfterTheLastOneLeftArriveBehindAWaitingRequest) {
    auto* waiting = new HTTP_REQ_CONTEXT();
    waiting->state = kHttpStatePending;
    HttpRequests_Add(waiting, false);
    Record("listener:7,63");
    AsyncEvent_Post(DsMap_CreateFromList({{"id", 1, nullptr}}), 63);
    g.RunSteps(1);
    // The first event has left the list by now, so these two join behind the waiting request
    // alone.
    for (const int id : {2, 3}) AsyncEvent_Post(DsMap_CreateFromList({{"id", double(id), nullptr}}), 63);
    g.RunSteps(1);
    std::vector<double> ids;
    for (const Seen& s : seen) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<double>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(HttpRequests_Head(), waiting);
}

}  // namespace
}  // namespace VH_UNITY_ID
