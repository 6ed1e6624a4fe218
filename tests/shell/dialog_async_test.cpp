// The asynchronous dialogs end to end: the built-in queues a form, the scripted host answers it, the
// frame's asynchronous pass runs each instance's Dialog event with the answer's map as async_load.
#include <gtest/gtest.h>

#include "runner/core/async/async_load.h"
#include "runner/core/async/http_request.h"
#include "runner/input/interaction_builtins.h"
#include "tests/input/builtin_call.h"
#include "tests/input/scripted_dialog_host.h"
#include "tests/shell/async_map_read.h"
#include "tests/shell/room_game_fixture.h"
#include "tests/support/console_capture.h"
#include "runner/shell/main_loop.h"

namespace VH_UNITY_ID {

using namespace roomgame;
using namespace calltest;
using asynctest::MapNumber;
using asynctest::MapSize;
using asynctest::MapText;
using dialogtest::Cancel;
using dialogtest::Ok;

namespace {

// What one Dialog event saw in async_load. The optional fields can tell an absent key from an
// empty text or a zero, and keys is the size of the whole map.
struct Event {
    std::optional<double> id, status, value;
    std::optional<std::string> result, username, password;
    int keys;
};

// Starts a one-room game whose single instance records each Dialog event it receives. A test calls
// a built-in, answers through host, and then needs Frame() before the event shows up in events.
class AsyncDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        InteractionFunctions_Register();
        Run_SetRunning(true);
        // Type 7, number 63 is the Dialog event; the action key "asker:7,63" below must name the
        // same pair.
        g.AddObject("asker", -1, {{7, 63}});
        g.LoadObjects();
        g.AddRoom("room", {g.Placed(0, 100001)});
        Run_StartGame();
        Actions()["asker:7,63"] = [this](CInstance*) {
            // The values are copied out during the event because the map is current only then;
            // afterwards the id is -1 again.
            const int32_t m = AsyncLoad_GetMapId();
            events.push_back({MapNumber(m, "id"), MapNumber(m, "status"), MapNumber(m, "value"), MapText(m, "result"),
                              MapText(m, "username"), MapText(m, "password"), MapSize(m)});
        };
    }
    void TearDown() override {
        Run_EndGame();
        // The dialog queue and the request list live outside the fixture, so a form left open
        // would otherwise reach the next test.
        Dialog_ResetQueue();
        HttpRequests_FreeAll();
        Run_SetRunning(false);
        Builtin_FreeTable();
    }
    void Frame() { g.RunSteps(1); }

    Game g;
    dialogtest::ScriptedHost host;
    std::vector<Event> events;
};

TEST_F(AsyncDialogs, ThreeMessagesInOneFrameOpenOneAfterAnother) {
    const double a = CallNumber("show_message_async", {"one"});
    const double b = CallNumber("show_message_async", {"two"});
    const double c = CallNumber("show_message_async", {Num(3)});
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The first form opens during the call itself; the other two wait in the queue.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.open->text, "one");
    Frame();
    EXPECT_TRUE(events.empty());  // nobody answered yet
    // An answer alone does not open the next form, the following frame does: answering "one"
    // brings up "two", answering that brings up "3". The last form is still open after the loop.
    for (const char* next : {"two", "3"}) {
        host.Answer(Ok());
        Frame();
        ASSERT_TRUE(host.open) << next;
        EXPECT_EQ(host.open->text, next);
    }
    host.Answer(Ok());
    Frame();
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].id, (std::vector<double>{a, b, c})[i]);
        EXPECT_EQ(events[i].status, 1);
        // A message has only id and status in its map, with no result or value.
        EXPECT_EQ(events[i].keys, 2);
    }
    EXPECT_EQ(AsyncLoad_GetMapId(), -1);
}

TEST_F(AsyncDialogs, AnInputFormAnswersWithTextValueAndStatus) {
    // The numeric default 0 reaches the form as the text "0".
    const double id = CallNumber("get_integer_async", Args{}.Text("How many?").Number(0));
    EXPECT_EQ(host.open->kind, DialogKind::Input);
    EXPECT_EQ(host.open->text, "How many?");
    EXPECT_EQ(host.open->defaultText, "0");
    host.Answer(Ok("7"));
    Frame();
    CallNumber("get_string_async", Args{}.Text("Name?").Text("x"));
    // Cancelling does not fall back on the default "x": the result is empty and the status 0.
    host.Answer(Cancel());
    Frame();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].result, "7");
    // The answer "7" arrives twice, as text in result and as a number in value.
    EXPECT_EQ(events[0].value, 7);
    EXPECT_EQ(events[0].status, 1);
    EXPECT_EQ(events[1].status, 0);
    EXPECT_EQ(events[1].result, "");
}

TEST_F(AsyncDialogs, AQuestionAnsweredYesGivesResultOneAndSaysSo) {
    vhtest::ConsoleCapture console;
    CallNumber("show_question_async", {"Reset progress?"});
    host.Answer(Ok());
    Frame();
    CallNumber("show_question_async", {"Really?"});
    host.Answer(Cancel());
    Frame();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].result, "1");
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[0].status, 1);
    // A refused question leaves result empty rather than "0"; only value and status are 0.
    EXPECT_EQ(events[1].result, "");
    EXPECT_EQ(events[1].value, 0);
    EXPECT_EQ(events[1].status, 0);
    EXPECT_EQ(console.Text(), "Finished dialog - IDOK\nFinished dialog - IDCANCEL\n");
}

TEST_F(AsyncDialogs, LoginGivesUserAndPasswordWithTheUserNamesLengthPlusOne) {
    struct Case {
        DialogAnswer answer;
        const char* user;
        const char* password;
        double status;
    };
    // Status is the user name's length plus one, so "abc" gives 3 + 1 = 4 with or without a
    // password. An empty name gives 0, not 1, even when a password was typed, which makes it look
    // like a cancel by status alone.
    const Case cases[] = {
        {Ok("abc", ""), "abc", "", 4},
        {Ok("abc", "pw"), "abc", "pw", 4},
        {Ok("", "pw"), "", "pw", 0},
        {Cancel(), "", "", 0},
    };
    for (const Case& c : cases) {
        // Events pile up over the test, so the list is emptied to let index 0 mean this case.
        events.clear();
        CallNumber("get_login_async", Args{}.Text("me").Text("secret"));
        EXPECT_EQ(host.open->caption, "Login");
        EXPECT_EQ(host.open->defaultText, "me");
        EXPECT_EQ(host.open->password, "secret");
        host.Answer(c.answer);
        Frame();
        ASSERT_EQ(events.size(), 1u) << c.user;
        EXPECT_EQ(events[0].username, c.user);
        EXPECT_EQ(events[0].password, c.password);
        EXPECT_EQ(events[0].status, c.status) << c.user;
    }
}

// Game code saves with the path it was given; the chosen path goes to the write allow-list.
TEST_F(AsyncDialogs, TheDefaultExtensionComesFromTheFirstPattern) {
    struct Case {
        const char* filter;
        const char* answer;
        const char* expected;
    };
    // "*.txt" supplies ".txt" only when the answer has no extension: "notes" becomes "notes.txt"
    // and "notes.md" stays. The dot in the folder "a.b" does not count as one, "*.txt;*.log" uses
    // its first pattern, "*.*" adds nothing, and an empty answer stays empty.
    const Case cases[] = {
        {"Text|*.txt", "/tmp/notes", "/tmp/notes.txt"},
        {"Text|*.txt", "/tmp/notes.md", "/tmp/notes.md"},
        {"Text|*.txt;*.log|All|*.*", "/tmp/a.b/notes", "/tmp/a.b/notes.txt"},
        {"All|*.*", "/tmp/notes", "/tmp/notes"},
        {"Text|*.txt", "", ""},
    };
    for (const Case& c : cases) {
        // File dialogs return their answer from the call itself, so it has to be scripted
        // beforehand and no frame is run.
        host.Script({Ok(c.answer)});
        EXPECT_EQ(CallText("get_save_filename", Args{}.Text(c.filter).Text("")), c.expected) << c.filter;
    }
    host.Script({Ok("/tmp/picked")});
    // The arguments are filter, suggested name, folder and title; the host's record shows that the
    // last two are passed on.
    EXPECT_EQ(CallText("get_open_filename_ext", Args{}.Text("Text|*.txt").Text("x").Text("/home").Text("Pick")),
              "/tmp/picked");
    ASSERT_FALSE(host.files.empty());
    EXPECT_FALSE(host.files.back().save);
    EXPECT_EQ(host.files.back().folder, "/home");
    EXPECT_EQ(host.files.back().title, "Pick");
}

}  // namespace
}  // namespace VH_UNITY_ID
