// The Debugger Thread: while a modal dialog holds the main thread and a debugger is connected, a
// thread of the link answers the debugger; it ends with the dialog.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/core/async/async_events.h"
#include "runner/core/async/http_request.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/input/dialogs.h"
#include "runner/input/interaction_builtins.h"
#include "runner/net/qb_server.h"
#include "runner/net/http_client.h"
#include "runner/net/qb_socket.h"
#include "runner/sys/http_builtins.h"
#include "tests/debug/link/debugger_link_fixture.h"
#include "tests/debug/link/fake_debugger.h"
#include "tests/debug/queries/query_packets.h"
#include "tests/shell/debugger_games.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {

// Holds every modal form open while `during` runs, noting whether the Debugger Thread ran.
class HoldingHost final : public DialogHost {
public:
    HoldingHost() { Dialog_SetHost(this); }
    ~HoldingHost() override { Dialog_SetHost(nullptr); }
    void ShowMessage(const DialogForm&) override { Hold(); }
    bool AskQuestion(const DialogForm&) override {
        Hold();
        return true;
    }
    DialogAnswer RunInput(const DialogForm&) override {
        Hold();
        return {true, "7", ""};
    }
    void Open(const DialogForm&) override {}
    bool Poll(DialogAnswer*) override { return false; }
    std::string ChooseFile(const FileDialogRequest&) override { return ""; }

    std::function<void()> during;
    std::vector<bool> threadRan;

private:
    void Hold() {
        threadRan.push_back(Debug_ThreadRunning());
        if (during) during();
    }
};

void CallDialog(const char* name) {
    int index = -1;
    for (int i = 0; i < Builtin_Count(); ++i)
        if (std::string(Builtin_EntryAt(i)->name) == name) index = i;
    ASSERT_GE(index, 0) << name;
    RValue text{};
    RValue_AssignString(&text, "hello");
    RValue* args[] = {&text, &text};
    RValue result{};
    result.kind = KIND_UNDEFINED;
    Builtin_CallByIndex(nullptr, nullptr, &result, 2, index, args);
    RValue_Release(&result);
    RValue_Release(&text);
}

class DebuggerThread : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        InteractionFunctions_Register();
    }
    void TearDown() override {
        debugger.Close();
        Debug_CloseServer();
        Builtin_FreeTable();
    }
    linktest::FakeDebugger debugger;
    HoldingHost host;
};

const char* const kModalDialogs[] = {"show_message", "show_question", "get_integer", "get_string"};

TEST_F(DebuggerThread, AModalDialogWithoutADebuggerStartsNoThread) {
    for (const char* name : kModalDialogs) CallDialog(name);
    EXPECT_EQ(host.threadRan, std::vector<bool>(4, false));
    ASSERT_TRUE(Debug_OpenServer(0, nullptr, 0, false));
    CallDialog("show_message");
    EXPECT_FALSE(host.threadRan.back()) << "an open server without a debugger starts none either";
}

TEST_F(DebuggerThread, WhileAModalDialogIsOpenTheThreadAnswersTheDebugger) {
    ASSERT_TRUE(Debug_OpenServer(0, nullptr, 0, false));
    debugger.SetPump(Debug_Tick);
    ASSERT_TRUE(debugger.Connect(Debug_ServerPort()));
    debugger.SetPump(nullptr);
    std::vector<uint32_t> answered;
    host.during = [&] {
        const std::optional<linktest::Reply> reply = debugger.Request(15);
        answered.push_back(reply ? reply->command : 0);
    };
    for (const char* name : kModalDialogs) {
        SCOPED_TRACE(name);
        CallDialog(name);
        EXPECT_FALSE(Debug_ThreadRunning()) << "the thread ends with the dialog";
    }
    EXPECT_EQ(host.threadRan, std::vector<bool>(4, true));
    EXPECT_EQ(answered, std::vector<uint32_t>(4, 15u)) << "answered by the Debugger Thread while the main thread waits";
}

// Ends the process when the scope has not been left within the bound: a deadlock fails the run
// instead of holding it (the threads it stopped cannot be joined).
class HangBound {
public:
    HangBound(int seconds, const char* what)
        : watch_([this, seconds, what] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return left_; })) return;
              std::fprintf(stderr, "HANG: %s did not return within %d s\n", what, seconds);
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~HangBound() {
        {
            std::lock_guard lock(mutex_);
            left_ = true;
        }
        done_.notify_all();
        watch_.join();
    }
    HangBound(const HangBound&) = delete;
    HangBound& operator=(const HangBound&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool left_ = false;
    std::thread watch_;
};

// Game code opens the dialog from an asynchronous event in the frame loop's step: the step holds the
// buffer table, the asynchronous pass "HttpMutex" and "DsMutex". The debugger meanwhile asks for a
// buffer and a ds_map page, watches calls of a ds_map function and of an HTTP function, and sends
// data that becomes a buffer of the game's.
class DebuggerThreadInTheStep : public linktest::DebuggerLinkFixture {
protected:
    void SetUp() override {
        DebuggerLinkFixture::SetUp();
        Builtin_FreeTable();
        InteractionFunctions_Register();
        const DsBuiltinGroup maps = DsMap_Builtins();
        Builtin_RegisterRows(maps.rows, maps.count);
        HttpFunctions_Register();
        Load(debuggames::WithScripts({}));
        Run_Hooks().update = [] {
            if (!std::exchange(s_dialogDue, false)) return;
            std::lock_guard asyncPass(HttpMutex());
            DsMutexHold asyncPassMaps;
            CallDialog("show_message");
        };
    }
    void TearDown() override {
        HTTP_StopAll();
        HttpRequests_FreeAll();
        for (const AsyncEventRecord& e : AsyncEvent_Drain()) {
            DsMap_Destroy(e.map);
            if (e.buffer >= 0) Buffer_Destroy(e.buffer);
        }
        DebuggerLinkFixture::TearDown();
        Builtin_FreeTable();
    }
    // Runs one frame whose step opens the dialog.
    void TickWithDialog() {
        s_dialogDue = true;
        Run_Tick();
        EXPECT_FALSE(s_dialogDue) << "the step opened the dialog";
    }
    // Waits until the link's side of the debugger socket holds nothing unread.
    static bool AllRead(int handle) {
        return vhtest::WaitUntil([&] {
            int unread = 0;
            return ioctl(handle, FIONREAD, &unread) == 0 && unread == 0;
        });
    }
    static inline bool s_dialogDue = false;
    HoldingHost host;
};

// Before the mend the thread waited on the locks, and the dialog's end waited on the thread for ever.
TEST_F(DebuggerThreadInTheStep, BufferAndMapRequestsAndDataAreServedAndTheDialogAndTheGameEnd) {
    const HangBound bound(30, "the dialog and the game's end");
    const int buffer = Buffer_Create(2000, eBuffer_Fixed, 1);
    for (int i = 0; i < 2000; ++i) Buffer_Lookup(buffer)->m_pData[i] = uint8_t(i * 7);
    const int32_t map = DsMap_CreateFromList({{"a", 1, nullptr}, {"b", 2, nullptr}, {"c", 3, nullptr}});
    Attach();
    const int handle = DebugLink().server->Clients().at(0)->handle;
    debugger.SetPump(nullptr);
    const std::vector<uint8_t> data = {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'q', 'u', 'e', 's', 't'};
    std::optional<linktest::Reply> afterData, buffers, page, watched, watchedHttp;
    host.during = [&] {
        ASSERT_TRUE(debugger.SendRaw(data));
        ASSERT_TRUE(AllRead(handle));
        afterData = debugger.Request(15);
        std::vector<uint8_t> ask;
        linktest::PutU32(ask, 1);
        linktest::PutU32(ask, uint32_t(buffer));
        linktest::PutU32(ask, 1);  // the second 1024-byte block
        buffers = debugger.Request(16, ask);
        std::vector<uint8_t> pageOf;
        for (const uint32_t word : {1u, 1u, uint32_t(map), 0u}) linktest::PutU32(pageOf, word);  // a map's page from 0
        page = debugger.Request(13, pageOf);
        std::vector<uint8_t> watch;
        linktest::PutU32(watch, 1);
        linktest::PutU32(watch, 7);  // the watch's number
        const std::string code = "push.i " + std::to_string(map) + "\nconv.i.v\ncall.i ds_map_size 1";
        const std::vector<uint8_t> expression = querytest::Expression{code}.Bytes();
        watch.insert(watch.end(), expression.begin(), expression.end());
        watched = debugger.Request(10, watch);
        // Nothing listens on port 1: the request fails at once and stays on this machine.
        const std::string url = "http://127.0.0.1:1/";
        std::vector<uint8_t> watchHttp;
        linktest::PutU32(watchHttp, 1);
        linktest::PutU32(watchHttp, 8);
        const std::vector<uint8_t> call =
            querytest::Expression{"push.s \"" + url + "\"\nconv.s.v\ncall.i http_get 1", {url}}.Bytes();
        watchHttp.insert(watchHttp.end(), call.begin(), call.end());
        watchedHttp = debugger.Request(10, watchHttp);
    };
    TickWithDialog();
    EXPECT_EQ(host.threadRan, std::vector<bool>{true});
    EXPECT_FALSE(Debug_ThreadRunning());
    ASSERT_TRUE(afterData) << "the thread went on after the data";
    EXPECT_EQ(afterData->command, 15u);
    ASSERT_TRUE(buffers) << "the thread answered the buffer request while the dialog was open";
    linktest::ReplyReader r(*buffers);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.S32(), buffer);
    EXPECT_EQ(r.U32(), 2000u);  // size
    for (int skip = 0; skip < 3; ++skip) r.U32();  // kind, alignment, position
    EXPECT_EQ(r.U32(), 1024u);                    // offset
    ASSERT_EQ(r.U32(), 976u);                     // count
    ASSERT_EQ(buffers->bytes.size(), 12 + 4 * 8 + 976u);
    const uint8_t* block = buffers->bytes.data() + buffers->bytes.size() - 976;
    bool same = true;
    for (int k = 0; k < 976; ++k) same &= block[k] == uint8_t((1024 + k) * 7);
    EXPECT_TRUE(same);
    ASSERT_TRUE(page) << "the thread answered the ds_map page while the dialog was open";
    linktest::ReplyReader p(*page);
    // n, kind, id, start, then the map's size and the items on the page.
    for (const uint32_t word : {1u, 1u, uint32_t(map), 0u, 3u, 3u}) EXPECT_EQ(p.U32(), word);
    ASSERT_TRUE(watched) << "the thread evaluated the watch while the dialog was open";
    linktest::ReplyReader w(*watched);
    for (const uint32_t word : {1u, 7u, 0u}) EXPECT_EQ(w.U32(), word);  // n, the watch, a number
    const uint64_t bits = w.U64();
    double size = 0;
    std::memcpy(&size, &bits, sizeof size);
    EXPECT_EQ(size, 3.0);
    ASSERT_TRUE(watchedHttp) << "the thread evaluated the HTTP call while the dialog was open";
    linktest::ReplyReader h(*watchedHttp);
    for (const uint32_t word : {1u, 8u, 0u}) EXPECT_EQ(h.U32(), word);  // n, the watch, a number
    const uint64_t idBits = h.U64();
    double id = -1;
    std::memcpy(&id, &idBits, sizeof id);
    EXPECT_GE(id, 0.0) << "a request id";
    DsMap_Destroy(map);

    // The data reached the game, in the buffer of a networking event.
    std::vector<std::vector<uint8_t>> delivered;
    for (const AsyncEventRecord& e : AsyncEvent_Drain()) {
        if (IBuffer* b = e.buffer >= 0 ? Buffer_Lookup(e.buffer) : nullptr)
            delivered.emplace_back(b->m_pData, b->m_pData + b->m_Size);
        DsMap_Destroy(e.map);
        if (e.buffer >= 0) Buffer_Destroy(e.buffer);
    }
    EXPECT_EQ(delivered, std::vector<std::vector<uint8_t>>{data});
    Buffer_Destroy(buffer);
    debugger.Close();
    Debug_CloseServer();
}

}  // namespace
}  // namespace VH_UNITY_ID
