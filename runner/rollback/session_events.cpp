// Back-end events: console text, state changes, and Other event 78 that game code reads through
// rollback_event_id and rollback_event_param.
#include <cstring>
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

constexpr int32_t kOtherEvent = 7, kEventRollback = 78;

int32_t PayloadInt(const SessionEvent& e) {
    int32_t v = 0;
    std::memcpy(&v, e.payload, sizeof v);
    return v;
}

// A payload text from offset on, ending at its zero byte or the payload's end.
std::string PayloadText(const SessionEvent& e, size_t offset) {
    const char* text = reinterpret_cast<const char*>(e.payload) + offset;
    return std::string(text, strnlen(text, sizeof e.payload - offset));
}

void EndGame() { Rollback_RequestReset(); }

void GameRunning() {
    RollbackConfig& c = Rollback_Config();
    RollbackStepState& st = Rollback_StepState();
    if (!st.lateJoining) st.playerObjects[c.localPlayerId] = -1;
    if (c.sessionType == eSession_SyncTest)
        for (int32_t i = 0; i < c.playerCount; ++i) st.playerObjects[i] = -1;
    if (c.sessionType == eSession_SinglePlayer || c.sessionType == eSession_SyncTest)
        Rollback_SetupPlayerInputs(c.playerCount);
    c.running = true;
    Run_SetRollbackFrame(c.currentFrame);
    if (st.lateJoining) return;
    Random_SetSeed(uint32_t(st.seed));
    for (CInstance* i : State_ManagedInstances()) {
        i->imageIndex = 0;
        i->pendingFrameAdvance = 0;
    }
}

}  // namespace

namespace Rollback {

bool VHSessionListener::OnEvent(const SessionEvent& e) {
    RollbackConfig& c = Rollback_Config();
    RollbackStepState& st = Rollback_StepState();
    QBObjectBase* param = Rollback_NewStruct();
    const int32_t a = e.first, b = e.second;
    switch (e.type) {
        case 1000:
            Console_Printf("Connected to player %d.\n", a);
            st.playerObjects[a] = -1;
            param->SetMemberInt("player_id", a, 0);
            break;
        case 1001:
            if (b == 1 && PayloadInt(e) != 0)
                Console_Printf("Synchronizing with player %d, progress: %d%%\n", a, 100 / PayloadInt(e));
            param->SetMemberInt("player_id", a, 0);
            param->SetMemberInt("count", b, 0);
            param->SetMemberInt("total", PayloadInt(e), 0);
            break;
        case 1002:
            Console_Printf("Synchronized with player %d.\n", a);
            param->SetMemberInt("player_id", a, 0);
            break;
        case 1003:
            Console_Printf("Game is running! You are player %u.\n", uint32_t(c.localPlayerId));
            GameRunning();
            return true;
        case 1004: {
            Console_Printf("Disconnected from player %u.\n", uint32_t(a));
            if (auto it = st.playerObjects.find(a); it != st.playerObjects.end()) {
                const int32_t instance = it->second;
                st.playerObjects.erase(it);
                if (instance != -1) Instance_Destroy(nullptr, nullptr, instance, true, false);
            }
            param->SetMemberInt("player_id", a, 0);
            Rollback_SetPlayerStatus(a, "DISCONNECTED");
            break;
        }
        case 1005:
            st.waitUntil = Timing_GetTime() + int64_t(double(a) * 1000000.0 / GameClock::GetFPS());
            return true;
        case 1006:
            Console_Printf("Connection to player %u interrupted, timeout: %d\n", uint32_t(a), b);
            param->SetMemberInt("player_id", a, 0);
            param->SetMemberInt("timeout", b, 0);
            Rollback_SetPlayerStatus(a, "INTERRUPTED");
            break;
        case 1007:
            Console_Printf("Connection to player %u resumed.\n", uint32_t(a));
            param->SetMemberInt("player_id", a, 0);
            Rollback_SetPlayerStatus(a, "RESUMED");
            break;
        case 1008:
            Console_Printf("Game is full!\n");
            EndGame();
            break;
        case 1009:
            Console_Printf("Server says you are player %d of total %d players.\n", a, b);
            Random_SetSeed(uint32_t(st.seed));
            param->SetMemberInt("player_id", a, 0);
            param->SetMemberInt("num_players", b, 0);
            c.currentFrame = 0;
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
            Rollback_SetupPlayerInputs(c.playerCount);
            break;
        case 1010:
            Console_Printf("Client version unsupported\n");
            EndGame();
            break;
        case 1011: {
            const std::string text = PayloadText(e, 5);
            Console_Printf("Unsupported protocol version. Error: %s\n", text.c_str());
            Rollback_DisplayEvent("%s", text.c_str());
            EndGame();
            break;
        }
        case 1012: {
            const std::string text = PayloadText(e, 4);
            Console_Printf("The game has ended. Error: %s\n", text.c_str());
            Rollback_DisplayEvent("%s", text.c_str());
            Rollback_SetActive(false);
            EndGame();
            break;
        }
        case 1013: {
            const std::string text = PayloadText(e, 0);
            if (b == -1)
                Console_Printf("Received chat message from player %d to everyone: \"%s\".\n", a, text.c_str());
            else
                Console_Printf("Received chat message from player %d to %d: \"%s\".\n", a, b, text.c_str());
            param->SetMemberString("message", text.c_str(), 0);
            param->SetMemberInt("from", a, 0);
            param->SetMemberInt("to", b, 0);
            if (c.displayEvents) {
                if (b == -1)
                    Rollback_DisplayEvent("Received chat message from player %d to everyone: \"%s\".", a, text.c_str());
                else
                    Rollback_DisplayEvent("Received chat message from player %d to %d: \"%s\".", a, b, text.c_str());
            }
            break;
        }
        case 1014: {
            Console_Printf("Preferences set for player %d.\n", a);
            PlayerPrefs record;
            record.valid = true;
            record.size = uint32_t(b);
            if (record.Fits()) std::memcpy(record.data, e.payload, record.size);
            RValue value{};
            PlayerPrefs_ToValue(&record, &value);
            param->SetMemberValue("preferences", &value, 0);
            RValue_Destroy(&value);
            param->SetMemberInt("player_id", a, 0);
            c.prefsByPlayer[a] = record;
            break;
        }
        case 1015:
            Console_Printf("Latency too high, not allowed to join game.\n");
            EndGame();
            break;
        case 1016:
            Console_Printf("Player %d joined the game.\n", a);
            if (CRoomLayer* layer = Rollback_PlayerLayer())
                Rollback_CreatePlayer(layer, a);
            else
                Error_RaiseText("Could not get the layer to create players. You should pass layer name to the "
                                "rollback_define_player function or create Instances layer.");
            break;
        default: break;
    }
    Rollback_SetEvent(e.type, param);
    PerformEventAll(kOtherEvent, kEventRollback);
    return true;
}

}  // namespace Rollback
