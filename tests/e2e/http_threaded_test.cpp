// HTTP requests and posted events through the real frame loop: a one-object game written with the
// tool's writer, whose compiled Step and asynchronous events call the built-ins through the call
// gate, against the tests' HTTP server on 127.0.0.1. Nothing leaves the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/async/async_events.h"
#include "runner/core/async/http_request.h"
#include "runner/core/async/queued_calls.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_convert.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/core/rvalue_string.h"
#include "runner/net/http_client.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/console_capture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

// Called at the end of each Step event, after the test's script has had its turn with the same
// step number.
e2etest::HangGuard g_hang;

// What one asynchronous event showed its handler.
struct Seen {
    // The value of g_step at delivery. An event posted in step 1 and delivered in the same frame
    // carries 1.
    int step = 0;
    int number = 0;
    int map = -1;
    // A key lands here or in texts according to the kind of its value, so "result" is text for a
    // body and a number when the response went into a buffer. A key in neither was missing or of
    // another kind.
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::string contentType;  // "Content-Type" of the map named by "response_headers"
    // The stand-by value is -999 because -1 is a real answer here: a failed status, or a content
    // length the server did not give.
    double Num(const char* key) const { return numbers.count(key) ? numbers.at(key) : -999; }
    // An empty string is a real result of a failed request, so a missing key has to read as
    // something else.
    std::string Str(const char* key) const { return texts.count(key) ? texts.at(key) : "<none>"; }
};

// What a test does inside the running game. Either function may be empty. They capture the test's
// locals by reference, which works because Play returns only after the game has ended.
struct Script {
    std::function<void(QBObjectBase* self, int step)> step;
    std::function<void(QBObjectBase* self, const Seen& seen)> event;
};

// The compiled events are plain functions with no room for a test's own data, so the script and
// its records are globals. SetUp clears the script, the step count and the records before each
// test.
Script g_script;
int g_step = 0;
std::vector<Seen> g_seen;
// Starts at -2, so a test that expects -1 also proves that a Step event ran and wrote it.
int g_asyncLoadInStep = -2;

// Converts the four numeric kinds and gives -999 for the rest, so an undefined result is not
// mistaken for 0.
double Number(const RValue& v) {
    const uint32_t kind = RValue_Kind(&v);
    return kind == KIND_NUMBER || kind == KIND_BOOL || kind == KIND_INT32 || kind == KIND_INT64 ? RValue_ToReal(&v) : -999;
}

// The index of the map of the event being handled, or -1 in a Step event. The variable needs no
// instance, so none is passed.
double AsyncLoad() {
    RValue load{};
    BuiltinVar_Get(nullptr, BuiltinVar_FindByName("async_load"), 0, &load);
    return Number(load);
}

// Copies what the tests want out of the event's map. It must run inside the event: by the next
// step the map of response headers, for one, has been destroyed.
Seen Read(QBObjectBase* self, int number) {
    Seen s;
    s.step = g_step;
    s.number = number;
    s.map = int(AsyncLoad());
    for (const char* key : {"id", "status", "http_status", "contentLength", "sizeDownloaded", "response_headers",
                            "result", "url", "value", "filename"}) {
        RValue v = Call(self, "ds_map_find_value", {Real(s.map), Text(key)});
        if (RValue_Kind(&v) == KIND_NUMBER) s.numbers[key] = v.real;
        // Copied by length and not up to a terminator, so a body with zero bytes in it stays
        // whole.
        if (RValue_Kind(&v) == KIND_STRING) s.texts[key] = std::string(v.str->text, RValueString_Length(v.str));
        // The text has been copied by now, so the reference held by the looked-up value can go.
        RValue_Release(&v);
    }
    // The value under this key is the index of a second map, so the content type takes another
    // lookup, made while that map still exists.
    if (s.numbers.count("response_headers")) {
        RValue v = Call(self, "ds_map_find_value", {Real(s.numbers["response_headers"]), Text("Content-Type")});
        if (RValue_Kind(&v) == KIND_STRING) s.contentType = RValueString_Text(v.str);
        RValue_Release(&v);
    }
    return s;
}

void vhl_Object_client_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    // Counted before the script runs, so scripts see their first step as 1.
    ++g_step;
    // Read before the script has a chance to do anything, so it is the value outside an
    // asynchronous event.
    g_asyncLoadInStep = int(AsyncLoad());
    if (g_script.step) g_script.step(self, g_step);
    g_hang.Step(self, g_step);
}

// Records the event first and then hands the record to the script. The reference is good until the
// next event is pushed, so a script that wants to keep it must copy it.
void OnAsync(QBObjectBase* self, int number) {
    g_seen.push_back(Read(self, number));
    if (g_script.event) g_script.event(self, g_seen.back());
}
// The event number is not among the arguments, so each of these three handlers supplies its own.
void vhl_Object_client_Other_62(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) { OnAsync(self, 62); }
void vhl_Object_client_Other_70(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) { OnAsync(self, 70); }
void vhl_Object_client_Other_60(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) { OnAsync(self, 60); }

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_client_Step_0), VHL_FN(vhl_Object_client_Other_62),
                                  VHL_FN(vhl_Object_client_Other_70), VHL_FN(vhl_Object_client_Other_60)};

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "http_game", 320, 240, {0});
    ObjectRecord client;
    client.name = "client";
    // Each triple is the event type, its number and a position in kFunctions: {7, 62, 1} sends
    // Other event 62 to the second entry. The last numbers must follow the order of that table.
    client.events = {{3, 0, 0}, {7, 62, 1}, {7, 70, 2}, {7, 60, 3}};
    e2etest::WriteOneObjectRoom(w, client, header.version);
    w.WriteFile(path);
    return path;
}

// The finished (not progress) HTTP events.
std::vector<Seen> Finished() {
    // Returns copies, so the result stays valid while more events arrive. Status 1 marks a
    // transfer still under way; 0 and -1 both count as finished.
    std::vector<Seen> out;
    for (const Seen& s : g_seen)
        if (s.number == 62 && s.Num("status") != 1) out.push_back(s);
    return out;
}

class HttpGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The runner plays inside the test process here, with no child, so the hardware is
        // switched off around each test and back on for whatever runs next.
        Gpu_SetHardwareDisabled(true);
        g_script = {};
        g_step = 0;
        g_seen.clear();
    }
    void TearDown() override {
        // The script's functions refer to locals of a test body that has already returned, so they
        // are dropped before anything else happens.
        g_script = {};
        // Clears what the run left in this process, so the next test can start the runner again.
        vhtest::ForgetInProcessRun();
        Gpu_SetHardwareDisabled(false);
    }
    // Plays the game until a script calls game_end; its exit code.
    int Play(Script script, std::vector<std::string> extra = {}) {
        // The script, the function provider and the loop all have to be in place before
        // Runner_Main, which does not return until the game is over.
        g_script = std::move(script);
        CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
        Runner_InstallLoop();
        std::vector<std::string> arguments = {"kavrasto", "-game", game.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        RunnerEntryOptions options;
        // The process belongs to the test program, so the runner leaves its crash handling alone.
        options.installCrashHandler = false;
        return Runner_Main(arguments, options);
    }
    static void End(QBObjectBase* self) { Call(self, "game_end", {Real(0)}); }
    // Starts a request and returns its id, the number the events later carry under "id".
    static double Get(QBObjectBase* self, const std::string& url) { return Number(Call(self, "http_get", {Text(url.c_str())})); }

    // Written anew for each test, as the fixture is constructed and before SetUp runs.
    fs::path game = WriteGame(vhtest::ScratchDir("http_game") / "game.win");
};

TEST_F(HttpGame, EventsPostedInOneFrameArriveInPostOrderAndTakeTheirMapsAndBuffersWithThem) {
    int fromMain = -1, fromThread = -1, buffer = -1, withBuffer = -1;
    bool bufferExistsAfter = true;
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) {
                  fromMain = DsMap_CreateFromList({{"value", 1, nullptr}});
                  Call(self, "event_perform_async", {Real(70), Real(fromMain)});
                  // The thread is joined at once, so its post falls between the two made on the
                  // main thread and the expected order is fixed. It shows that a map can be made
                  // and posted away from the main thread.
                  std::thread([&] {
                      fromThread = DsMap_CreateFromList({{"value", 2, nullptr}});
                      AsyncEvent_Post(fromThread, 70);
                  }).join();
                  buffer = Buffer_Create(16, eBuffer_Grow, 1);
                  withBuffer = DsMap_CreateFromList({{"value", 3, nullptr}});
                  // Posting hands the buffer over with the event: the test does not destroy it,
                  // and finds it gone in step 3.
                  AsyncEvent_PostWithBuffer(withBuffer, buffer, 70);
              }
              if (step == 3) {
                  bufferExistsAfter = Buffer_Lookup(buffer) != nullptr;
                  End(self);
              }
          },
          nullptr});
    ASSERT_EQ(g_seen.size(), 3u);
    const int maps[] = {fromMain, fromThread, withBuffer};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_seen[size_t(i)].step, 1);  // the pass of the frame they were posted in
        EXPECT_EQ(g_seen[size_t(i)].map, maps[i]);
        EXPECT_EQ(g_seen[size_t(i)].Num("value"), i + 1);
    }
    // The last Step event came after all three deliveries, so async_load is back to -1 once the
    // events are done.
    EXPECT_EQ(g_asyncLoadInStep, -1);
    EXPECT_FALSE(bufferExistsAfter);
}

TEST_F(HttpGame, AGetDeliversTheBodyStatusAndHeadersOnceAndTheRequestGoesWithIt) {
    vhtest::HttpTestServer server([](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        reply.Send(200, "hello", {"Content-Type: text/plain"});
    });
    double id = -1;
    double headersAfter = -1;
    bool requestAfter = true;
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) id = Get(self, server.Url("/five"));
              // Looks from a Step event after the delivery, when the event's belongings should be
              // gone. The check on headersAfter, which becomes 0 or more here, keeps this to one
              // pass.
              if (!Finished().empty() && headersAfter < 0) {
                  // The 1 asks for a map among the data structure types.
                  headersAfter = Number(Call(self, "ds_exists", {Real(Finished()[0].Num("response_headers")), Real(1)}));
                  requestAfter = HttpRequests_Find(int32_t(id)) != nullptr;
                  End(self);
              }
          },
          nullptr});
    const std::vector<Seen> done = Finished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_GE(id, 0);
    EXPECT_EQ(done[0].Num("id"), id);
    EXPECT_EQ(done[0].Str("url"), server.Url("/five"));
    EXPECT_EQ(done[0].Str("result"), "hello");
    EXPECT_EQ(done[0].Num("http_status"), 200);
    EXPECT_EQ(done[0].Num("status"), 0);
    EXPECT_EQ(done[0].contentType, "text/plain");
    EXPECT_EQ(headersAfter, 0);
    EXPECT_FALSE(requestAfter);
    // One request at the server means that the single event did not hide a repeated send.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/five");
    EXPECT_EQ(server.Requests()[0].headers["User-Agent"], "Varnholt HTTP");
}

// 300 KiB in 20 slow pieces: a progress event every frame while it arrives, then the whole body.
TEST_F(HttpGame, ASlowBodyReportsProgressEveryFrameAndArrivesWhole) {
    std::string body(307200, 'x');
    // A repeating alphabet makes lost or swapped pieces visible. A piece of 15360 bytes is 20
    // letters more than a multiple of 26, so the first begins with 'a' and the second with 'u'.
    for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
    for (const bool withLength : {true, false}) {
        SCOPED_TRACE(withLength ? "with Content-Length" : "without Content-Length");
        // Two games are played within one test and SetUp ran only before the first, so the records
        // and the step count are cleared by hand.
        g_seen.clear();
        g_step = 0;
        vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
            reply.Trickle(body, 15360, 25, withLength);
        });
        Play({[&](QBObjectBase* self, int step) {
                  if (step == 1) Get(self, server.Url("/slow"));
                  if (!Finished().empty()) End(self);
              },
              nullptr});
        const std::vector<Seen> done = Finished();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].Str("result"), body);
        std::vector<const Seen*> progress;
        for (const Seen& s : g_seen)
            if (s.Num("status") == 1) progress.push_back(&s);
        ASSERT_GE(progress.size(), 3u);
        for (size_t i = 0; i < progress.size(); ++i) {
            // Without a length header the total is not known while the body arrives, and the
            // events report -1.
            EXPECT_EQ(progress[i]->Num("contentLength"), withLength ? 307200 : -1);
            EXPECT_EQ(progress[i]->Str("url"), server.Url("/slow"));
            EXPECT_EQ(progress[i]->Num("id"), done[0].Num("id"));
            if (i == 0) continue;
            EXPECT_EQ(progress[i]->step, progress[i - 1]->step + 1) << "a frame without progress";
            // A frame may pass without new bytes, so the size may stand still from one event to
            // the next; the check after the loop asks for real growth overall.
            EXPECT_GE(progress[i]->Num("sizeDownloaded"), progress[i - 1]->Num("sizeDownloaded"));
        }
        EXPECT_GT(progress.back()->Num("sizeDownloaded"), progress.front()->Num("sizeDownloaded"));
        // The last progress event may share a step with the finished one but must not come in a
        // later step.
        EXPECT_LE(progress.back()->step, done[0].step);
    }
}

TEST_F(HttpGame, ANinthRequestWaitsForTheFirstThreadToBeReaped) {
    // The lock guards the gate below, shared between the server's handlers and the game's Step
    // event. Replies are held back until the script opens it, which keeps the first eight requests
    // running for as long as the test needs.
    std::mutex lock;
    std::condition_variable opened;
    std::string open;  // the target let through, "*" for all
    bool allOpen = false;
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest& request, vhtest::HttpTestReply& reply) {
        std::unique_lock hold(lock);
        opened.wait(hold, [&] { return open == "*" || open == request.target; });
        // Let go before sending, so a slow reply does not keep other handlers or the script from
        // the gate.
        hold.unlock();
        reply.Send(200, request.target);
    });
    std::vector<double> ids;
    size_t reachedBeforeFirst = 0;
    int32_t ninthStateBeforeFirst = 0;
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1)
                  for (int i = 0; i < 9; ++i) ids.push_back(Get(self, server.Url("/held/" + std::to_string(i))));
              if (step == 2) {
                  // Blocks the frame loop until eight requests have reached the server. No pass
                  // can reap a finished one meanwhile, and none can finish, as the gate is still
                  // shut.
                  EXPECT_TRUE(server.WaitForRequests(8, 60000));
                  // Gives a ninth request, if one had been sent too early, time to arrive and be
                  // counted.
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  reachedBeforeFirst = server.Requests().size();
                  {
                      // Request states change on other threads, so the lookup and the read are
                      // made under the request lock.
                      std::lock_guard hold(HttpMutex());
                      if (HTTP_REQ_CONTEXT* r = HttpRequests_Find(int32_t(ids[8]))) ninthStateBeforeFirst = r->state;
                  }
                  std::lock_guard hold(lock);
                  // The requests run side by side, so the first to arrive need not be number 0;
                  // the gate opens for whichever it was.
                  open = server.Requests()[0].target;
                  // The waiting handlers want different targets. Waking just one could pick a
                  // handler whose target is still shut out, and the right one would sleep on.
                  opened.notify_all();
              }
              // One finished request is enough to let the ninth go out. The flag keeps the gate
              // from being opened again if the count is still 1 in later steps.
              if (Finished().size() == 1 && !allOpen) {
                  std::lock_guard hold(lock);
                  open = "*";
                  allOpen = true;
                  opened.notify_all();
              }
              if (Finished().size() == 9) End(self);
          },
          nullptr});
    EXPECT_EQ(reachedBeforeFirst, 8u);
    EXPECT_EQ(ninthStateBeforeFirst, kHttpStateWaitingGet);
    const std::vector<Seen> done = Finished();
    ASSERT_EQ(done.size(), 9u);
    // The ninth was sent only after the first finished request had been reaped.
    const std::vector<vhtest::HttpTestRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 9u);
    // The first eight may arrive in any order, but the held one must come last.
    EXPECT_EQ(requests[8].target, "/held/8");
    EXPECT_EQ(done[0].Str("result"), requests[0].target);
}

TEST_F(HttpGame, PostAndFullRequestsSendTheirMethodHeadersAndBody) {
    vhtest::HttpTestServer server([](const vhtest::HttpTestRequest& request, vhtest::HttpTestReply& reply) {
        reply.Send(200, request.method);
    });
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) {
                  Call(self, "http_post_string", {Text(server.Url("/post").c_str()), Text("a=1&b=2")});
                  const RValue headers = Call(self, "ds_map_create", {});
                  Call(self, "ds_map_add", {headers, Text("X-A"), Text("1")});
                  Call(self, "http_request", {Text(server.Url("/put").c_str()), Text("PUT"), headers, Text("text body")});
                  // Destroyed straight after the call, while the request may still be on its way:
                  // the X-A header must reach the server all the same, so the request cannot
                  // depend on the map.
                  Call(self, "ds_map_destroy", {headers});
              }
              if (Finished().size() == 2) End(self);
          },
          nullptr});
    std::vector<vhtest::HttpTestRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both requests are under way together and may arrive in either order. Sorted by target,
    // "/post" comes before "/put".
    std::sort(requests.begin(), requests.end(), [](auto& a, auto& b) { return a.target < b.target; });
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].headers["Content-Type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, "a=1&b=2");
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].headers["X-A"], "1");
    EXPECT_EQ(requests[1].body, "text body");
    // The form content type belongs to http_post_string; http_request sends no content type unless
    // the header map names one.
    EXPECT_EQ(requests[1].headers.count("Content-Type"), 0u);
}

TEST_F(HttpGame, AnEmptyBufferAsBodyReceivesTheResponseAtItsPosition) {
    vhtest::HttpTestServer server([](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        // The length is given because the body has a zero byte in the middle, where a plain
        // literal would end.
        reply.Send(200, std::string("ab\0cd", 5));
    });
    int buffer = -1;
    std::string inBuffer;
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) {
                  buffer = Buffer_Create(4, eBuffer_Grow, 1);
                  // Writing is to start at byte 2 of a 4-byte buffer. Five bytes from there end at
                  // 7, so the buffer also has to grow.
                  Buffer_Lookup(buffer)->Seek(eSeek_Start, 2);
                  // The -1 stands where a header map would go: this request adds no headers of its
                  // own.
                  Call(self, "http_request", {Text(server.Url("/bytes").c_str()), Text("GET"), Real(-1), Real(buffer)});
              }
              if (!Finished().empty()) {
                  IBuffer* b = Buffer_Lookup(buffer);
                  inBuffer.assign(reinterpret_cast<const char*>(b->m_pData) + 2, size_t(b->m_UsedSize - 2));
                  // The buffer outlives the event, unlike one posted with it, so the script
                  // destroys it after taking the bytes out.
                  Buffer_Destroy(buffer);
                  End(self);
              }
          },
          nullptr});
    const std::vector<Seen> done = Finished();
    ASSERT_EQ(done.size(), 1u);
    // The result is where the body ends in the buffer, 2 + 5 = 7, and not the number of bytes
    // received, which the next two values give.
    EXPECT_EQ(done[0].Num("result"), 7);
    EXPECT_EQ(done[0].Num("contentLength"), 5);
    EXPECT_EQ(done[0].Num("sizeDownloaded"), 5);
    EXPECT_EQ(inBuffer, std::string("ab\0cd", 5));
}

TEST_F(HttpGame, RedirectsAreFollowedAndFilesWrittenToTheSaveArea) {
    vhtest::HttpTestServer server([](const vhtest::HttpTestRequest& request, vhtest::HttpTestReply& reply) {
        if (request.target == "/old") reply.Send(302, "", {"Location: /new"});
        else reply.Send(200, "moved here", {"Content-Type: text/x-moved"});
    });
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1)
                  Call(self, "http_get_file", {Text(server.Url("/old").c_str()), Text("downloads/got.txt")});
              if (!Finished().empty()) End(self);
          },
          nullptr});
    const std::vector<Seen> done = Finished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].Num("http_status"), 200);
    EXPECT_EQ(done[0].Num("status"), 0);
    // For a request that writes a file the result is the file's name as the game gave it; the body
    // is in the file.
    EXPECT_EQ(done[0].Str("result"), "downloads/got.txt");
    // This type was sent with the second reply alone, so the headers are those of the final answer
    // and not of the redirect.
    EXPECT_EQ(done[0].contentType, "text/x-moved");
    int32_t size = 0;
    // The loaded block belongs to the caller, who frees it with VH_FREE, and its length comes back
    // through size.
    char* bytes = File_LoadFromSave("downloads/got.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, size_t(size)), "moved here");
    VH_FREE(bytes);
}

TEST_F(HttpGame, AClosedPortDeliversOneFailedEventAndLogsTheError) {
    vhtest::ConsoleCapture console;
    const std::string url = "http://127.0.0.1:" + std::to_string(vhtest::HttpTestServer::ClosedPort()) + "/";
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) Get(self, url);
              // Plays on for three more steps after the failure, so a second event for the same
              // request would be caught by the count.
              if (!Finished().empty() && step > Finished()[0].step + 2) End(self);
          },
          nullptr});
    const std::vector<Seen> done = Finished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].Num("status"), -1);
    // No reply was received, so there is no HTTP status to report; the failure shows in status.
    EXPECT_EQ(done[0].Num("http_status"), 0);
    EXPECT_EQ(done[0].Str("result"), "");
    EXPECT_TRUE(console.Contains("HttpError:InternetConnect: ")) << console.Text();
}

// A game that ends while a transfer runs stops it and frees every request.
TEST_F(HttpGame, EndingTheGameStopsRunningTransfers) {
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        reply.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        // At most 3000 KiB are sent of the 100000000 bytes announced, so the transfer cannot
        // complete. The loop stops as soon as a write fails, which is what happens once the client
        // has closed the connection.
        for (int i = 0; i < 3000 && reply.Write(std::string(1024, 'z')); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) Get(self, server.Url("/endless"));
              // Two events prove that the transfer was really running when the game ended.
              if (g_seen.size() >= 2) End(self);
          },
          nullptr});
    // Checked after Runner_Main has returned: by then the transfer's thread must have stopped and
    // the request list must be empty.
    EXPECT_EQ(HTTP_RunningThreads(), 0);
    EXPECT_EQ(HttpRequests_Head(), nullptr);
    EXPECT_TRUE(Finished().empty());
    EXPECT_TRUE(server.WaitForRequests(1, 0));
}

TEST_F(HttpGame, QueuedCallsRunInTheNextPassWithTheirArgument) {
    vhtest::ConsoleCapture console;
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) {
                  int id = -1;
                  // A failed assertion leaves only this call of the script. The game still reaches
                  // step 3 and ends there.
                  ASSERT_TRUE(Function_ResolveName("show_debug_message", &id));
                  RValue callable = Real(id);
                  // The call is queued with the function's index as a number and its argument as
                  // text, inner quotes included. It runs in a later pass, so the game goes on to
                  // step 3 before ending.
                  Async_QueueCall(&callable, "\"queued hello\"");
              }
              if (step == 3) End(self);
          },
          nullptr});
    EXPECT_TRUE(console.Contains("queued hello")) << console.Text();
}

// An 8 x 2 strip of opaque red as PNG bytes: two frames of 4 x 2.
const std::string kStripPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x02"
    "\x08\x06\x00\x00\x00\x65\x94\x9d\xed\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0"
    "\x1f\x1f\x66\x20\xa4\x00\x00\x1c\x5e\x1f\xe1\x99\x40\x41\x95\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82",
    75);

TEST_F(HttpGame, SpriteAddOfAUrlLoadsTheImageOnArrivalWithItsFlagsAndA404LoadsNothing) {
    const std::string& png = kStripPng;
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest& request, vhtest::HttpTestReply& reply) {
        if (request.target == "/strip.png") reply.Send(200, png, {"Content-Type: image/png"});
        else reply.Send(404, "not here");
    });
    double strip = -1, missing = -1, keyed = -1, framesAtOnce = -1, frames = -1, width = -1, missingFrames = -1;
    // The alpha of the first pixel of frame 0: the strip is one colour, so removing the background
    // (keyed on the bottom-left pixel) clears it.
    int alpha = -1, keyedAlpha = -1;
    // Gives the top byte of the first pixel, its alpha, or -2 when the sprite or its first bitmap
    // is absent, to keep that apart from the -1 of a check that did not run.
    const auto firstAlpha = [](double index) {
        CSprite* sprite = Sprite_Get(int32_t(index));
        if (!sprite || sprite->numBitmaps < 1 || !sprite->bitmaps[0]) return -2;
        return int(sprite->bitmaps[0]->GetBits(nullptr)[0] >> 24);
    };
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) {
                  const RValue a = Call(self, "sprite_add", {Text(server.Url("/strip.png").c_str()), Real(2), Real(0),
                                                             Real(0), Real(0), Real(0)});
                  const RValue b = Call(self, "sprite_add", {Text(server.Url("/missing.png").c_str()), Real(1),
                                                             Real(0), Real(0), Real(0), Real(0)});
                  // The same image again, now with the background removal flag set, which is the
                  // fourth value's neighbour in the call: frames, removal, smoothing, then the
                  // origin.
                  const RValue c = Call(self, "sprite_add", {Text(server.Url("/strip.png").c_str()), Real(2), Real(1),
                                                             Real(0), Real(0), Real(0)});
                  strip = RValue_ToInt32(&a);
                  missing = RValue_ToInt32(&b);
                  keyed = RValue_ToInt32(&c);
                  // Asked in the same step as the call, before any pass can have delivered the
                  // image.
                  framesAtOnce = Number(Call(self, "sprite_get_number", {a}));
              }
              // Waits for all three image events, the failed download's among them, before looking
              // at the sprites.
              size_t images = 0;
              for (const Seen& s : g_seen) images += s.number == 60;
              if (images == 3) {
                  alpha = firstAlpha(strip);
                  keyedAlpha = firstAlpha(keyed);
                  frames = Number(Call(self, "sprite_get_number", {Real(strip)}));
                  width = Number(Call(self, "sprite_get_width", {Real(strip)}));
                  missingFrames = Number(Call(self, "sprite_get_number", {Real(missing)}));
                  End(self);
              }
          },
          nullptr});
    EXPECT_GE(strip, 0);
    // Indices are given out when sprite_add is called, in call order, and do not depend on which
    // download arrives first.
    EXPECT_EQ(missing, strip + 1);
    EXPECT_EQ(framesAtOnce, 0);  // empty until the image arrives
    // A download whose body arrives over more than one pass also posts HTTP progress events, as any
    // request does; the image events are one per sprite.
    std::vector<Seen> images;
    for (const Seen& s : g_seen) {
        if (s.number == 62 && s.Num("status") == 1) {
            EXPECT_TRUE(s.Str("url") == server.Url("/strip.png") || s.Str("url") == server.Url("/missing.png")) << s.Str("url");
            continue;
        }
        // Anything but a progress event is kept, so a finished HTTP event for one of these
        // downloads would raise the count above three.
        images.push_back(s);
    }
    ASSERT_EQ(images.size(), 3u);
    for (const Seen& s : images) {
        const bool found = s.Num("id") != missing;
        SCOPED_TRACE(found ? "found" : "missing");
        EXPECT_EQ(s.number, 60);
        EXPECT_EQ(s.Str("filename"), server.Url(found ? "/strip.png" : "/missing.png"));
        EXPECT_EQ(s.Num("http_status"), found ? 200 : 404);
        // Status is 0 for the 404 as well: the transfer itself worked, and http_status is what
        // tells a missing image from a found one.
        EXPECT_EQ(s.Num("status"), 0);
    }
    EXPECT_EQ(frames, 2);
    // The strip is 8 pixels wide and was added as 2 frames, so each is 4 wide.
    EXPECT_EQ(width, 4);
    EXPECT_EQ(missingFrames, 0);
    EXPECT_EQ(alpha, 0xFF);
    // The keyed sprite came from the same bytes as the opaque one, so the removal flag must have
    // stayed with its own request until the image arrived.
    EXPECT_EQ(keyedAlpha, 0);
}

TEST_F(HttpGame, ASpriteDeletedWhileItDownloadsGetsNothing) {
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        // The delay leaves time for the deletion, made in the same step as the request, to come
        // before the image.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reply.Send(200, kStripPng, {"Content-Type: image/png"});
    });
    double index = -1, existsAfter = -1;
    Play({[&](QBObjectBase* self, int step) {
              if (step == 1) {
                  const RValue added = Call(self, "sprite_add", {Text(server.Url("/late.png").c_str()), Real(2),
                                                                 Real(0), Real(0), Real(0), Real(0)});
                  index = RValue_ToInt32(&added);
                  // Removes the sprite while its download is under way. The request is not called
                  // off: its event still arrives, with the old index as its id.
                  Call(self, "sprite_delete", {added});
              }
              if (std::any_of(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.number == 60; })) {
                  existsAfter = Number(Call(self, "sprite_exists", {Real(index)}));
                  End(self);
              }
          },
          nullptr});
    // A pass that finds the body still arriving posts an HTTP progress event first, as for any request.
    std::vector<Seen> images;
    for (const Seen& s : g_seen) {
        if (s.number == 62 && s.Num("status") == 1) {
            EXPECT_EQ(s.Str("url"), server.Url("/late.png"));
            continue;
        }
        images.push_back(s);
    }
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].number, 60);
    EXPECT_EQ(images[0].Num("id"), index);
    EXPECT_EQ(images[0].Num("http_status"), 200);
    EXPECT_EQ(existsAfter, 0);
    // The late image must neither bring the sprite back nor fill its old place in the table.
    EXPECT_EQ(Sprite_Get(int32_t(index)), nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
