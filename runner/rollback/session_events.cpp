// Back-end events: console text, state changes, and Other event 78 that game code reads through
// rollback_event_id and rollback_event_param.
#include <cstring>
#include <iterator>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/base/random.h"
#include "runner/core/base/timing.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/instance.h"
#include "runner/builtins/instance_builtins.h"
#include "runner/rollback/frame_state.h"
#include "runner/rollback/player_objects.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_records.h"
#include "runner/rollback/rollback_session.h"
#include "runner/rollback/rollback_step.h"
#include "runner/rollback/session_listener.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/main_loop.h"

namespace {

// Copies the bytes out rather than casting the pointer, because a byte array promises no int32_t
// alignment. The value is taken in host byte order.
int32_t PayloadInt(const SessionEvent& e) {
    int32_t v = 0;
    std::memcpy(&v, e.payload, sizeof v);
    return v;
}

// A payload text from offset on, ending at its zero byte or the payload's end.
std::string PayloadText(const SessionEvent& e, size_t offset) {
    const char* text = reinterpret_cast<const char*>(e.payload) + offset;
    // The bound shrinks with the offset: from byte 4 of the 800, at most 796 bytes are scanned, so
    // a text that fills the payload needs no zero byte.
    return std::string(text, strnlen(text, sizeof e.payload - offset));
}

// Only asks for the reset. The teardown waits for the next step, so OnEvent can still raise the
// game's event for the handler that called this.
void EndGame() { Rollback_RequestReset(); }

// Each handler prints the event's console line, applies its effect and fills the game event's
// members; it answers false for the events that raise no game event.
using Handler = bool (*)(const SessionEvent& e, QBObjectBase* param);

void SetPlayer(const SessionEvent& e, QBObjectBase* param) { param->SetMemberInt("player_id", e.first, 0); }

bool Connected(const SessionEvent& e, QBObjectBase* param) {
    Console_Printf("Connected to player %d.\n", e.first);
    // The player is now known but has no instance. If it leaves before its object is made,
    // Disconnected finds this -1 and has nothing to destroy.
    Rollback_StepState().playerObjects[e.first] = -1;
    SetPlayer(e, param);
    return true;
}

bool Synchronizing(const SessionEvent& e, QBObjectBase* param) {
    const int32_t total = PayloadInt(e);
    // Only the first step prints a line, and there 100 / total is the progress: step 1 of 5 gives
    // 20%. Later steps reach the game through count and total alone. The zero test guards the
    // division.
    if (e.second == 1 && total != 0)
        Console_Printf("Synchronizing with player %d, progress: %d%%\n", e.first, 100 / total);
    SetPlayer(e, param);
    param->SetMemberInt("count", e.second, 0);
    param->SetMemberInt("total", total, 0);
    return true;
}

bool Synchronized(const SessionEvent& e, QBObjectBase* param) {
    Console_Printf("Synchronized with player %d.\n", e.first);
    SetPlayer(e, param);
    return true;
}

// The events that only end the session, with their console line.
constexpr char kGameFull[] = "Game is full!\n";
constexpr char kClientUnsupported[] = "Client version unsupported\n";
constexpr char kLatencyTooHigh[] = "Latency too high, not allowed to join game.\n";

// Each text gives its own instantiation, so every ending event has a plain function for the
// handler table. The text has to be a named array with static storage, since a string literal
// cannot be a template argument. The true result lets the game hear of the end, with an empty
// struct.
template <const char* Line>
bool Ends(const SessionEvent&, QBObjectBase*) {
    Console_Printf("%s", Line);
    EndGame();
    return true;
}

// Puts the session into play and answers false: the game learns of it from the start event the
// step sends, not from Other event 78.
bool GameRunning(const SessionEvent&, QBObjectBase*) {
    RollbackConfig& c = Rollback_Config();
    RollbackStepState& st = Rollback_StepState();
    Console_Printf("Game is running! You are player %u.\n", uint32_t(c.localPlayerId));
    if (!st.lateJoining) st.playerObjects[c.localPlayerId] = -1;
    // A sync test gives each of its players an entry: a playerCount of 2 marks ids 0 and 1.
    if (c.sessionType == eSession_SyncTest)
        for (int32_t i = 0; i < c.playerCount; ++i) st.playerObjects[i] = -1;
    if (c.sessionType == eSession_SinglePlayer || c.sessionType == eSession_SyncTest)
        Rollback_SetupPlayerInputs(c.playerCount);
    c.running = true;
    Run_SetRollbackFrame(c.currentFrame);
    // A late joiner takes the running game's state (generator included) from the others instead.
    if (st.lateJoining) return false;
    // Every machine starts play from the same seed and the same animation frames, whatever it drew
    // while it waited.
    Random_SetSeed(uint32_t(st.seed));
    for (CInstance* i : State_ManagedInstances()) {
        i->imageIndex = 0;
        i->pendingFrameAdvance = 0;
    }
    return false;
}

bool Disconnected(const SessionEvent& e, QBObjectBase* param) {
    RollbackStepState& st = Rollback_StepState();
    Console_Printf("Disconnected from player %u.\n", uint32_t(e.first));
    if (auto it = st.playerObjects.find(e.first); it != st.playerObjects.end()) {
        // The id is copied first because erase invalidates the iterator. Erasing before the
        // destroy means the Destroy event already runs with the player off the map.
        const int32_t instance = it->second;
        st.playerObjects.erase(it);
        if (instance != -1) Instance_Destroy(nullptr, nullptr, instance, {.runDestroyEvent = true});
    }
    SetPlayer(e, param);
    Rollback_SetPlayerStatus(e.first, "DISCONNECTED");
    return true;
}

// Sets a deadline instead of blocking: 3 frames at 60 frames per second put it 50000 microseconds
// ahead. A later event replaces the deadline, it does not add to it.
bool TimeSync(const SessionEvent& e, QBObjectBase*) {
    Rollback_StepState().waitUntil =
        Timing_GetTime() + int64_t(double(e.first) * 1000000.0 / GameClock::GetFPS());
    return false;
}

// The player's map entry and object stay, as the connection may still resume. Only Disconnected
// removes them.
bool Interrupted(const SessionEvent& e, QBObjectBase* param) {
    Console_Printf("Connection to player %u interrupted, timeout: %d\n", uint32_t(e.first), e.second);
    SetPlayer(e, param);
    param->SetMemberInt("timeout", e.second, 0);
    Rollback_SetPlayerStatus(e.first, "INTERRUPTED");
    return true;
}

bool Resumed(const SessionEvent& e, QBObjectBase* param) {
    Console_Printf("Connection to player %u resumed.\n", uint32_t(e.first));
    SetPlayer(e, param);
    Rollback_SetPlayerStatus(e.first, "RESUMED");
    return true;
}

bool PlayerNumber(const SessionEvent& e, QBObjectBase* param) {
    RollbackConfig& c = Rollback_Config();
    RollbackStepState& st = Rollback_StepState();
    const int32_t a = e.first, b = e.second;
    Console_Printf("Server says you are player %d of total %d players.\n", a, b);
    Random_SetSeed(uint32_t(st.seed));
    SetPlayer(e, param);
    param->SetMemberInt("num_players", b, 0);
    c.currentFrame = 0;
    // A join frame of -1 means an ordinary start from frame 0. Zero or more means the game is
    // already running: 300 makes this machine a late joiner at frame 300, and GameRunning then
    // skips the reseeding.
    if (PayloadInt(e) >= 0) {
        st.lateJoining = true;
        c.currentFrame = PayloadInt(e);
    }
    c.localPlayerId = a;
    c.playerCount = b;
    c.connected = true;
    RollbackSession_SetInputDelay(c.session, c.inputFrameDelay);
    RollbackSession_SetExtraLatency(c.session, c.extraLatency);
    if (c.usePlayerPrefs && c.defaultPrefs.valid && c.defaultPrefs.Fits())
        RollbackSession_SetLocalPlayerPrefs(c.session, c.defaultPrefs.data, c.defaultPrefs.size);
    // Uses the count stored just above, so it has to follow that assignment.
    Rollback_SetupPlayerInputs(c.playerCount);
    return true;
}

bool ProtocolUnsupported(const SessionEvent& e, QBObjectBase*) {
    const std::string text = PayloadText(e, 5);
    Console_Printf("Unsupported protocol version. Error: %s\n", text.c_str());
    Rollback_DisplayEvent("%s", text.c_str());
    EndGame();
    return true;
}

bool GameEnded(const SessionEvent& e, QBObjectBase*) {
    const std::string text = PayloadText(e, 4);
    Console_Printf("The game has ended. Error: %s\n", text.c_str());
    Rollback_DisplayEvent("%s", text.c_str());
    // Of the handlers that end the session, only this one also turns the managed-instance handling
    // off at once, ahead of the reset.
    Rollback_SetActive(false);
    EndGame();
    return true;
}

bool Chat(const SessionEvent& e, QBObjectBase* param) {
    const int32_t a = e.first, b = e.second;
    const std::string text = PayloadText(e, 0);
    if (b == -1)
        Console_Printf("Received chat message from player %d to everyone: \"%s\".\n", a, text.c_str());
    else
        Console_Printf("Received chat message from player %d to %d: \"%s\".\n", a, b, text.c_str());
    param->SetMemberString("message", text.c_str(), 0);
    param->SetMemberInt("from", a, 0);
    param->SetMemberInt("to", b, 0);
    // The struct is filled before this test, so the setting affects only the display and the game
    // gets its event either way.
    if (!Rollback_Config().displayEvents) return true;
    if (b == -1)
        Rollback_DisplayEvent("Received chat message from player %d to everyone: \"%s\".", a, text.c_str());
    else
        Rollback_DisplayEvent("Received chat message from player %d to %d: \"%s\".", a, b, text.c_str());
    return true;
}

bool PrefsSet(const SessionEvent& e, QBObjectBase* param) {
    Console_Printf("Preferences set for player %d.\n", e.first);
    PlayerPrefs record;
    record.valid = true;
    record.size = uint32_t(e.second);
    if (record.Fits()) std::memcpy(record.data, e.payload, record.size);
    RValue value{};
    PlayerPrefs_ToValue(&record, &value);
    param->SetMemberValue("preferences", &value, 0);
    RValue_Destroy(&value);
    SetPlayer(e, param);
    // Replaces any earlier record, so the last event for a player wins.
    Rollback_Config().prefsByPlayer[e.first] = record;
    return true;
}

bool PlayerJoined(const SessionEvent& e, QBObjectBase*) {
    Console_Printf("Player %d joined the game.\n", e.first);
    if (CRoomLayer* layer = Rollback_PlayerLayer())
        Rollback_CreatePlayer(layer, e.first);
    else
        Error_RaiseText("Could not get the layer to create players. You should pass layer name to the "
                        "rollback_define_player function or create Instances layer.");
    return true;
}

// Indexed by type - eSessionEvent_Connected.
constexpr Handler kHandlers[] = {
    Connected,           Synchronizing,           Synchronized, GameRunning, Disconnected,
    TimeSync,            Interrupted,             Resumed,      Ends<kGameFull>, PlayerNumber,
    Ends<kClientUnsupported>, ProtocolUnsupported, GameEnded,   Chat,        PrefsSet,
    Ends<kLatencyTooHigh>, PlayerJoined,
};
// Checks the length only: 1016 - 1000 + 1 = 17 handlers. Swapped entries would still compile, so
// the table must be kept in the order of the enum by hand.
static_assert(std::size(kHandlers) == eSessionEvent_PlayerJoined - eSessionEvent_Connected + 1);

}  // namespace

namespace Rollback {

bool VHSessionListener::OnEvent(const SessionEvent& e) {
    QBObjectBase* param = Rollback_NewStruct();
    // Codes outside the table go to the game as they are, with an empty parameter struct.
    const int32_t slot = e.type - eSessionEvent_Connected;
    // Type 1009 gives slot 9, PlayerNumber. When a handler answers false, the function leaves
    // before Rollback_SetEvent, so the event game code last read stays in place.
    if (slot >= 0 && slot < int32_t(std::size(kHandlers)) && !kHandlers[slot](e, param)) return true;
    // Must come before the dispatch, because the game's handlers read the id and the struct while
    // the event runs.
    Rollback_SetEvent(e.type, param);
    PerformEventAll(kEventOther, kOtherRollbackEvent);
    return true;
}

}  // namespace Rollback
