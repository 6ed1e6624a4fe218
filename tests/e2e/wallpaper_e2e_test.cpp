// The live wallpaper through the real frame loop: a one-object game started with "-wallpaper", whose
// compiled Step calls the wallpaper built-ins through the call gate and whose Other events 79 and 81
// read wallpaper_config and wallpaper_subscription_data as a game does. The wallpaper host is a
// listening socket of the test on 127.0.0.1; the runner's clock is the test's, so the 10-second
// pings come when a step moves it on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/game_options_state.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_string.h"
#include "runner/net/network_manager.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/desktop_mouse_hook.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/shell/fake_clock.h"
#include "tests/support/console_capture.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;
using shelltest::FakeClock;

constexpr int kStepLimit = 60;
// How long the fake host waits for the runner's connect: only a hang runs it out.
constexpr int kHostWaitMs = 60000;
constexpr int64_t kSecond = 1'000'000;
const std::string kPing = std::string("\x10\0\0\0", 4) + "{\"type\": \"ping\"}";

// What one Other event of the wallpaper showed its handler.
struct Heard {
    int event = 0;
    int step = 0;
    std::string value;  // the variable as JSON, "<fails>" when its read fails
};

std::function<void(QBObjectBase* self, int step)> g_script;
int g_step = 0;
std::vector<Heard> g_heard;

std::string Stringify(QBObjectBase* self, RValue value) {
    RValue text = Call(self, "json_stringify", {value});
    std::string out = RValue_Kind(&text) == KIND_STRING ? RValueString_Text(text.str) : "?";
    RValue_Release(&text);
    return out;
}

std::string Variable(QBObjectBase* self, const char* name) {
    RValue v{};
    RValue_InitUnset(&v);
    if (!BuiltinVar_Get(nullptr, BuiltinVar_FindByName(name), 0, &v)) return "<fails>";
    std::string out = Stringify(self, v);
    RValue_Release(&v);
    return out;
}

void Hear(QBObjectBase* self, int event, const char* variable) { g_heard.push_back({event, g_step, Variable(self, variable)}); }

void vhl_Object_wall_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_step;
    if (g_script) g_script(self, g_step);
    if (g_step >= kStepLimit) Call(self, "game_end", {Real(0)});
}
void vhl_Object_wall_Other_79(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) { Hear(self, 79, "wallpaper_config"); }
void vhl_Object_wall_Other_81(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    Hear(self, 81, "wallpaper_subscription_data");
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_wall_Step_0), VHL_FN(vhl_Object_wall_Other_79),
                                  VHL_FN(vhl_Object_wall_Other_81)};

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "wallpaper_game", 320, 240, {0});
    ObjectRecord wall;
    wall.name = "wall";
    wall.events = {{3, 0, 0}, {7, 79, 1}, {7, 81, 2}};
    e2etest::WriteOneObjectRoom(w, wall, header.version);
    w.WriteFile(path);
    return path;
}

// A built-in called as compiled code calls it: its result, or the message it raised.
struct Outcome {
    double number = -999;
    std::string error;
};
Outcome Try(QBObjectBase* self, const char* name, std::initializer_list<RValue> args) {
    Outcome o;
    try {
        RValue r = Call(self, name, args);
        if (RValue_Kind(&r) == KIND_NUMBER) o.number = r.real;
        RValue_Release(&r);
    } catch (const QBVHLException& e) {
        QBObjectBase* object = RValue_Kind(&e.Value()) == KIND_OBJECT ? e.Value().obj : nullptr;
        const RValue* message = object ? object->FindMember("message") : nullptr;
        o.error = message && RValue_Kind(message) == KIND_STRING ? RValueString_Text(message->str) : "?";
    }
    return o;
}

// A value as game code would build it (true stays a bool), written as JSON.
RValue Parse(QBObjectBase*, const char* json) {
    RValue v{};
    EXPECT_TRUE(Json_ParseToRValue(&v, json)) << json;
    return v;
}

// Calls a wallpaper built-in with a value written as JSON.
void CallWith(QBObjectBase* self, const char* name, const char* json) {
    RValue argument = Parse(self, json);
    Call(self, name, {argument});
    RValue_Release(&argument);
}

std::string Framed(const std::string& text) {
    const uint32_t n = uint32_t(text.size());
    const char count[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    return std::string(count, 4) + text;
}

// The wallpaper host's side: one listening socket on 127.0.0.1 and the connection it took last.
class FakeHost {
public:
    FakeHost() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        listen(fd_, 4);
    }
    ~FakeHost() {
        CloseConnection();
        close(fd_);
    }
    int Port() const { return port_; }
    // Takes a waiting connection (up to kHostWaitMs).
    bool Accept() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, kHostWaitMs) <= 0) return false;
        CloseConnection();
        conn_ = accept(fd_, nullptr, nullptr);
        return conn_ >= 0;
    }
    void Send(const std::string& bytes) { send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Up to n bytes, waiting at most waitMs for each part.
    std::string Receive(size_t n, int waitMs = 1000) {
        std::string out;
        while (out.size() < n) {
            pollfd p{conn_, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0) break;
            char b[4096];
            const ssize_t got = recv(conn_, b, std::min(sizeof b, n - out.size()), 0);
            if (got <= 0) break;
            out.append(b, size_t(got));
        }
        return out;
    }
    // The next message's text, or none.
    std::optional<std::string> Next() {
        const std::string count = Receive(4);
        if (count.size() < 4) return std::nullopt;
        const auto* c = reinterpret_cast<const uint8_t*>(count.data());
        return Receive(size_t(c[0]) | size_t(c[1]) << 8 | size_t(c[2]) << 16 | size_t(c[3]) << 24);
    }
    // Every message that arrives within a short wait.
    std::vector<std::string> Drain() {
        std::vector<std::string> out;
        while (Waiting(100)) {
            std::optional<std::string> m = Next();
            if (!m) break;
            out.push_back(*m);
        }
        return out;
    }
    bool Waiting(int waitMs = 50) const {
        pollfd p{conn_, POLLIN, 0};
        return poll(&p, 1, waitMs) > 0;
    }
    // True when the runner closed its end (an end of stream or a reset, nothing left to read).
    bool ClosedByRunner() const {
        char b;
        pollfd p{conn_, POLLIN, 0};
        return poll(&p, 1, 1000) > 0 && recv(conn_, &b, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }
    void CloseConnection() {
        if (conn_ >= 0) close(conn_);
        conn_ = -1;
    }

private:
    int fd_;
    int conn_ = -1;
    int port_ = 0;
};

// A port nothing listens on: taken from the system, then let go.
int ClosedPort() {
    FakeHost taken;
    return taken.Port();
}

class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame wait spins on the clock while it pumps messages: every read moves it on a little.
        FakeClock::Step() = 100;
        Gpu_SetHardwareDisabled(true);
        g_script = nullptr;
        g_step = 0;
        g_heard.clear();
    }
    void TearDown() override {
        g_script = nullptr;
        NetworkManager_Destroy();
        NetworkManager_SetPortForTests(0);
        Core_State().options.commandLine.liveWallpaper = false;
        vhtest::ForgetInProcessRun();
        Gpu_SetHardwareDisabled(false);
    }
    int Play(int port, std::function<void(QBObjectBase*, int)> script, bool wallpaper = true) {
        g_script = std::move(script);
        NetworkManager_SetPortForTests(port);
        CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
        Runner_InstallLoop();
        std::vector<std::string> arguments = {"kavrasto", "-game", game.string()};
        if (wallpaper) arguments.push_back("-wallpaper");
        RunnerEntryOptions options;
        options.installCrashHandler = false;
        return Runner_Main(arguments, options);
    }
    static void End(QBObjectBase* self) { Call(self, "game_end", {Real(0)}); }

    FakeClock clock;
    fs::path game = WriteGame(vhtest::ScratchDir("wallpaper_game") / "game.win");
};

constexpr char kDefinition[] =
    R"([{"type": "section", "name": "look", "children": [{"name": "speed", "value": 2}]}, {"name": "dark", "value": true}])";

// With no host, start-up says so and every ping time tries again, while the game steps on.
TEST_F(Wallpaper, WithoutAHostEveryPingTimeTriesAgain) {
    vhtest::ConsoleCapture console;
    Console_SetDummyPrints(true);
    const int port = ClosedPort();
    const std::string connecting = "Connecting to 127.0.0.1:" + std::to_string(port) + "...\n";
    const std::string failed = "Error connecting socket to 127.0.0.1:" + std::to_string(port) + ". Error code: -111, errno: 111!\n";
    auto count = [&](const std::string& line) {
        int n = 0;
        for (const std::string& l : console.Taken()) n += l == line;
        return n;
    };
    std::vector<int> tries;
    Play(port, [&](QBObjectBase* self, int step) {
        tries.push_back(count(connecting));
        if (step == 2) FakeClock::Now() += 10 * kSecond - 500'000;
        if (step == 3) FakeClock::Now() += 1'000'000;
        if (step == 5) End(self);
    });
    EXPECT_EQ(tries, (std::vector<int>{1, 1, 1, 2, 2}));
    EXPECT_EQ(count(failed), 2);
    const std::string text = console.Text();
    const size_t announced = text.find("Wallpaper Network\n");
    ASSERT_NE(announced, std::string::npos) << text;
    EXPECT_LT(announced, text.find(connecting));
    EXPECT_LT(text.find(connecting), text.find(failed));
}

// The ping: 10 seconds after the first connect and every 10 seconds after; a host that went away is
// connected again at the next ping time; a count no message can have closes the connection.
TEST_F(Wallpaper, PingsEveryTenSecondsAndReconnects) {
    vhtest::ConsoleCapture console;
    FakeHost host;
    bool accepted = false, early = true, reaccepted = false, closedOnBadCount = false, thirdAccept = false;
    std::vector<std::string> pings;
    Play(host.Port(), [&](QBObjectBase* self, int step) {
        if (step == 1) {
            accepted = host.Accept();
            FakeClock::Now() += 10 * kSecond - 500'000;
        }
        if (step == 2) early = host.Waiting();
        if (step == 3) FakeClock::Now() += 500'000;
        if (step == 4) {
            pings.push_back(host.Receive(kPing.size()));
            FakeClock::Now() += 10 * kSecond;
        }
        if (step == 5) {
            pings.push_back(host.Receive(kPing.size()));
            host.CloseConnection();
            FakeClock::Now() += 10 * kSecond;
        }
        if (step == 6) {
            reaccepted = host.Accept();
            pings.push_back(host.Receive(kPing.size()));
            host.Send(std::string("\xff\xff\xff\x7f", 4) + "{}");
        }
        if (step == 7) {
            closedOnBadCount = host.ClosedByRunner();
            FakeClock::Now() += 10 * kSecond;
        }
        if (step == 8) {
            thirdAccept = host.Accept();
            pings.push_back(host.Receive(kPing.size()));
            End(self);
        }
    });
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(early);
    EXPECT_EQ(pings, (std::vector<std::string>{kPing, kPing, kPing, kPing}));
    EXPECT_TRUE(reaccepted);
    EXPECT_TRUE(closedOnBadCount);
    EXPECT_TRUE(thirdAccept);
    EXPECT_TRUE(console.Contains("message of 2147483647 bytes is not possible")) << console.Text();
}

// A definition becomes the values struct (a bool a number), runs event 79 once and goes to the host
// as the definition and the values; the host's update replaces the values, its reset brings the
// defined ones back and sends them.
TEST_F(Wallpaper, ConfigurationGoesToTheHostAndComesBack) {
    FakeHost host;
    std::string definitionJson, before;
    std::vector<std::string> afterSet, afterReset;
    Play(host.Port(), [&](QBObjectBase* self, int step) {
        if (step == 1) {
            host.Accept();
            before = Variable(self, "wallpaper_config");
            RValue definition = Parse(self, kDefinition);
            definitionJson = Stringify(self, definition);
            Call(self, "wallpaper_set_config", {definition});
            RValue_Release(&definition);
            afterSet = host.Drain();
            host.Send(Framed(R"({"type": "config_update", "value": {"dark": 0}})"));
        }
        if (step == 3) host.Send(Framed(R"({"type": "config_reset"})"));
        if (step == 5) {
            afterReset = host.Drain();
            End(self);
        }
    });
    EXPECT_EQ(before, "<fails>");
    const std::string values = R"({"look":{"speed":2},"dark":1})";
    ASSERT_EQ(afterSet.size(), 2u);
    EXPECT_EQ(afterSet[0], R"({"type":"config_definition","value":)" + definitionJson + "}");
    EXPECT_EQ(afterSet[1], R"({"type":"config","value":)" + values + "}");
    ASSERT_EQ(g_heard.size(), 3u);
    EXPECT_EQ(g_heard[0].event, 79);
    EXPECT_EQ(g_heard[0].step, 1);
    EXPECT_EQ(g_heard[0].value, values);
    EXPECT_EQ(g_heard[1].step, 1);
    EXPECT_EQ(g_heard[1].value, R"({"dark":0})");
    EXPECT_EQ(g_heard[2].step, 3);
    EXPECT_EQ(g_heard[2].value, values);
    EXPECT_EQ(afterReset, (std::vector<std::string>{R"({"type":"config","value":)" + values + "}"}));
}

// A message longer than the link's buffer goes whole, in a packet of its own size.
TEST_F(Wallpaper, AMessageLongerThanTheBufferGoesWhole) {
    FakeHost host;
    const std::string longText(70000, 'w');
    std::vector<std::string> sent;
    Play(host.Port(), [&](QBObjectBase* self, int step) {
        if (step != 1) return;
        host.Accept();
        CallWith(self, "wallpaper_set_config", (R"([{"name": "long", "value": ")" + longText + R"("}])").c_str());
        sent = host.Drain();
        End(self);
    });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], R"({"type":"config","value":{"long":")" + longText + R"("}})");
}

// Messages are cut from the stream whatever its reads: two in one read run in order in that step,
// one split over two steps runs once, in the second.
TEST_F(Wallpaper, MessagesAreCutFromTheStreamAcrossSteps) {
    FakeHost host;
    const std::string split = Framed(R"({"type": "config_update", "value": {"dark": 3}})");
    Play(host.Port(), [&](QBObjectBase* self, int step) {
        if (step == 1) {
            host.Accept();
            CallWith(self, "wallpaper_set_config", kDefinition);
            host.Send(Framed(R"({"type": "config_update", "value": {"dark": 1}})") +
                      Framed(R"({"type": "config_update", "value": {"dark": 2}})"));
        }
        if (step == 3) host.Send(split.substr(0, 9));
        if (step == 5) host.Send(split.substr(9));
        if (step == 7) End(self);
    });
    std::vector<std::pair<int, std::string>> heard;
    for (const Heard& h : g_heard) heard.emplace_back(h.step, h.value);
    EXPECT_EQ(heard, (std::vector<std::pair<int, std::string>>{
                         {1, R"({"look":{"speed":2},"dark":1})"}, {1, R"({"dark":1})"}, {1, R"({"dark":2})"}, {5, R"({"dark":3})"}}));
}

// Subscriptions switch the desktop mouse hook and go to the host; its data reaches event 81; a
// "connected" host's values are taken, then it is told the definition, the values and the
// subscriptions, in that order.
TEST_F(Wallpaper, SubscriptionsAndAReconnectedHost) {
    vhtest::ConsoleCapture console;
    FakeHost host;
    bool hookedWith = false, hookedWithout = true;
    std::string dataBefore;
    std::vector<std::string> sent, onConnected;
    std::map<std::string, std::string> errors;
    Play(host.Port(), [&](QBObjectBase* self, int step) {
        if (step == 1) {
            host.Accept();
            CallWith(self, "wallpaper_set_config", kDefinition);
            host.Drain();
            CallWith(self, "wallpaper_set_subscriptions", R"(["desktop_mouse", "weather"])");
            hookedWith = Runner_DesktopMouseHooked();
            dataBefore = Variable(self, "wallpaper_subscription_data");
            sent = host.Drain();
            host.Send(Framed(R"({"type": "subscription_data", "value": {"t": 1}})"));
        }
        if (step == 3) {
            CallWith(self, "wallpaper_set_subscriptions", R"(["weather"])");
            hookedWithout = Runner_DesktopMouseHooked();
            host.Drain();
            RValue mixed = Parse(self, R"(["weather", 3])");
            errors["number among names"] = Try(self, "wallpaper_set_subscriptions", {mixed}).error;
            RValue_Release(&mixed);
            errors["no array"] = Try(self, "wallpaper_set_subscriptions", {Real(5)}).error;
            host.Send(Framed(R"({"type": "subscription_data"})") + Framed(R"({"type": "connected", "value": {"dark": 5}})"));
        }
        if (step == 5) {
            onConnected = host.Drain();
            End(self);
        }
    });
    EXPECT_TRUE(hookedWith);
    EXPECT_FALSE(hookedWithout);
    EXPECT_TRUE(console.Contains("#######!!!!!####### Hooking Mouse Input\n"));
    EXPECT_EQ(dataBefore, "{}");
    const std::string subscriptions =
        R"({"type":"subscriptions","value":{"subscriber":"win_runner","subscriptions":["desktop_mouse","weather"]}})";
    EXPECT_EQ(sent, (std::vector<std::string>{subscriptions}));
    // Subscription data without a value is ignored.
    ASSERT_EQ(g_heard.size(), 3u);
    EXPECT_EQ(g_heard[1].event, 81);
    EXPECT_EQ(g_heard[1].value, R"({"t":1})");
    EXPECT_EQ(g_heard[2].event, 79);
    EXPECT_EQ(g_heard[2].value, R"({"dark":5})");
    const char* kNamesError = "Error in DizuRozizodor subscriptions definition. Array members should be strings.";
    EXPECT_NE(errors["number among names"].find(kNamesError), std::string::npos) << errors["number among names"];
    EXPECT_NE(errors["no array"].find(kNamesError), std::string::npos) << errors["no array"];
    ASSERT_EQ(onConnected.size(), 3u);
    EXPECT_EQ(onConnected[0].rfind(R"({"type":"config_definition",)", 0), 0u) << onConnected[0];
    EXPECT_EQ(onConnected[1], R"({"type":"config","value":{"dark":5}})");
    // The failed calls kept the last good list.
    EXPECT_EQ(onConnected[2], R"({"type":"subscriptions","value":{"subscriber":"win_runner","subscriptions":["weather"]}})");
}

// Bad definitions raise and keep the configuration before them; a section without a name adds
// nothing.
TEST_F(Wallpaper, BadDefinitionsKeepThePreviousConfiguration) {
    FakeHost host;
    std::map<std::string, std::string> errors;
    std::string config;
    std::vector<std::string> sent;
    Play(host.Port(), [&](QBObjectBase* self, int step) {
        if (step != 1) return;
        host.Accept();
        CallWith(self, "wallpaper_set_config",
                 R"([{"name": "dark", "value": 1}, {"type": "section", "children": [{"name": "lost", "value": 1}]}])");
        host.Drain();
        errors["number"] = Try(self, "wallpaper_set_config", {Real(5)}).error;
        const std::map<std::string, const char*> bad = {
            {"array value", R"([{"name": "ok", "value": 1}, {"name": "x", "value": [1]}])"},
            {"number item", R"([7])"},
            {"children no array", R"([{"type": "section", "name": "s", "children": 4}])"},
            {"deep array value", R"([{"type": "section", "name": "s", "children": [{"name": "y", "value": [2]}]}])"},
        };
        for (const auto& [name, json] : bad) {
            RValue definition = Parse(self, json);
            errors[name] = Try(self, "wallpaper_set_config", {definition}).error;
            RValue_Release(&definition);
        }
        config = Variable(self, "wallpaper_config");
        sent = host.Drain();
        End(self);
    });
    const std::map<std::string, std::string> expected = {
        {"number", "Error in DizuRozizodor config definition. Expected array."},
        {"array value", "Error in DizuRozizodor config definition. Unsupported value of property 'x' of kind '2'."},
        {"number item", "Error in DizuRozizodor config definition. Array members should be objects."},
        {"children no array", "Error in DizuRozizodor config definition. Expected array in children property in section."},
        {"deep array value", "Error in DizuRozizodor config definition. Unsupported value of property 'y' of kind '2'."},
    };
    for (const auto& [name, text] : expected) EXPECT_NE(errors[name].find(text), std::string::npos) << name << ": " << errors[name];
    EXPECT_EQ(config, R"({"dark":1})");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_heard.size(), 1u);
}

// Outside wallpaper mode the configuration is still built and heard, but there is no link and the
// subscriptions do nothing.
TEST_F(Wallpaper, OutsideWallpaperModeNothingIsSent) {
    FakeHost host;
    std::string data = "?";
    bool link = true, hooked = true;
    Play(
        host.Port(),
        [&](QBObjectBase* self, int step) {
            if (step != 1) return;
            CallWith(self, "wallpaper_set_config", kDefinition);
            CallWith(self, "wallpaper_set_subscriptions", R"(["desktop_mouse"])");
            data = Variable(self, "wallpaper_subscription_data");
            link = NetworkManager_Get() != nullptr;
            hooked = Runner_DesktopMouseHooked();
            End(self);
        },
        false);
    EXPECT_FALSE(link);
    EXPECT_FALSE(hooked);
    EXPECT_EQ(data, "<fails>");
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].value, R"({"look":{"speed":2},"dark":1})");
}

TEST_F(Wallpaper, InWallpaperModeNetworkingIsRefused) {
    FakeHost host;
    std::map<std::string, std::string> refused;
    Play(host.Port(), [&](QBObjectBase* self, int step) {
        if (step != 1) return;
        refused["network_create_socket"] = Try(self, "network_create_socket", {Real(0)}).error;
        refused["http_get"] = Try(self, "http_get", {Text("http://127.0.0.1/")}).error;
        End(self);
    });
    for (const auto& [name, error] : refused)
        EXPECT_NE(error.find("Error :: " + name + " invalid in a Live Wallpaper"), std::string::npos) << error;
}

// A packet the host should never send ends the run with its error, as any raised error outside an
// event does: run in a child, one packet each.
TEST(WallpaperChild, Runs) {
    const char* packet = std::getenv("VH_WALLPAPER_PACKET");
    if (!packet) GTEST_SKIP() << "runs as the child of Wallpaper tests";
    Gpu_SetHardwareDisabled(true);
    FakeHost host;
    const std::map<std::string, std::string> packets = {
        {"empty", ""}, {"array", "[1, 2]"}, {"update", R"({"type": "config_update", "value": 5})"}};
    const std::string bytes = Framed(packets.at(packet));
    g_script = [&](QBObjectBase* self, int step) {
        if (step == 1) {
            host.Accept();
            CallWith(self, "wallpaper_set_config", kDefinition);
            host.Send(bytes);
        }
    };
    NetworkManager_SetPortForTests(host.Port());
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const fs::path game = WriteGame(vhtest::ScratchDir("wallpaper_child") / "game.win");
    const int code = Runner_Main({"kavrasto", "-game", game.string(), "-wallpaper"});
    std::fflush(stdout);
    std::_Exit(code);
}

TEST(WallpaperPackets, AnEmptyOrNonObjectPacketOrAnUpdateWithoutAStructRaises) {
    const fs::path dir = vhtest::ScratchDir("wallpaper_packets");
    const std::pair<const char*, const char*> cases[] = {
        {"empty", "JSON parse error of packet."},
        {"array", "Unsupported structure of packet."},
        {"update", "Error in DizuRozizodor config update. Expected object as argument."},
    };
    for (const auto& [packet, error] : cases) {
        const e2etest::ChildRun r = e2etest::RunSelf(std::string("VH_WALLPAPER_PACKET=") + packet, "WallpaperChild.Runs",
                                                     dir / (std::string(packet) + ".txt"));
        EXPECT_NE(r.code, 0) << packet;
        EXPECT_NE(r.output.find(error), std::string::npos) << packet << ": " << r.output;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
