#include "runner/rollback/rollback_step.h"

#include "runner/builtins/math_random.h"
#include "runner/core/base/console.h"
#include "runner/core/base/timing.h"
#include "runner/core/collision_trees.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/variable_access.h"
#include "runner/assets/sprite_table.h"
#include "runner/rollback/frame_state.h"
#include "runner/rollback/player_objects.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_records.h"
#include "runner/rollback/rollback_session.h"
#include "runner/rollback/session_listener.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/main_loop.h"
#include "runner/core/core_state.h"

namespace {

// The rollback game's generator stands in for the runner's while the simulation runs.
class RandomSwap {
public:
    RandomSwap() {
        Random_SaveState(&m_outside);
        Random_RestoreState(&Rollback_StepState().random);
        g_RandomSeedReadOnly = true;
    }
    ~RandomSwap() {
        g_RandomSeedReadOnly = false;
        Random_SaveState(&Rollback_StepState().random);
        Random_RestoreState(&m_outside);
    }
    RandomSwap(const RandomSwap&) = delete;
    RandomSwap& operator=(const RandomSwap&) = delete;

private:
    RandomState m_outside{};  // the runner's generator, put back when the frame ends
};

// Managed instances may not change while held; the reason ends the runner's messages.
class ManagedLock {
public:
    explicit ManagedLock(const char* reason) : m_previous(Core_State().variables.managedLock.reason) {
        ++Core_State().variables.managedLock.count;
        Core_State().variables.managedLock.reason = reason;
    }
    ~ManagedLock() {
        --Core_State().variables.managedLock.count;
        Core_State().variables.managedLock.reason = m_previous;
    }
    ManagedLock(const ManagedLock&) = delete;
    ManagedLock& operator=(const ManagedLock&) = delete;

private:
    const char* m_previous;  // the reason of an enclosing lock, put back on release
};

void Reset() {
    RollbackConfig& c = Rollback_Config();
    RollbackStepState& st = Rollback_StepState();
    Console_Printf("Resetting the game state\n");
    delete c.session;
    c.session = nullptr;
    // The avatars were made for this game's players only.
    for (const auto& [id, info] : c.players)
        if (info.avatarSprite >= 0) Sprite_Delete(info.avatarSprite);
    Rollback_SetEvent(0, nullptr);
    c.ResetSession();
    // The rollback game's generator outlives the session: a new game goes on with its sequence instead of repeating
    // the last one's.
    const RandomState random = st.random;
    st = RollbackStepState{};
    st.random = random;
    Run_SetStepOverride(nullptr);
    Run_SetDeferManagedDestroy(false);
    Rollback_ResetInput();
}

void RunningStep() {
    RollbackConfig& c = Rollback_Config();
    RollbackStepState& st = Rollback_StepState();
    if (!st.startSent) {
        st.startSent = true;
        Rollback_SendStartEvent({.firstStart = true, .lateJoin = st.lateJoining});
        // A start handler that changed room: the players are made in the new room, on the next step.
        if (Room_PendingChange() != -1) return;
    }
    if (st.firstFrame) {
        st.firstFrame = false;
        Rollback_CheckReferences();
        if (!st.lateJoining) Rollback_CreatePlayers();
    }
    if (c.localPlayerId == -1) {
        Rollback_AdvanceFrame();
        return;
    }
    InputBlock& local = Rollback_CaptureLocalInput();
    if (RollbackSession_SubmitLocalInput(c.session, c.localPlayerId, local.Data(), local.Size()) == eBackend_Ok)
        Rollback_AdvanceFrame();
}

}  // namespace

RollbackStepState& Rollback_StepState() {
    static RollbackStepState state;
    return state;
}

void Rollback_SetEvent(int64_t id, QBObjectBase* param) {
    RollbackConfig& c = Rollback_Config();
    // Rooted before the old one is let go, so the same struct given again stays rooted.
    if (param) GC_AddRoot(param);
    if (c.eventParam) GC_RemoveRoot(c.eventParam);
    c.eventId = id;
    c.eventParam = param;
}

void Rollback_SendStartEvent(RollbackStart start) {
    const RollbackConfig& c = Rollback_Config();
    QBObjectBase* param = Rollback_NewStruct();
    param->SetMemberInt("num_players", c.playerCount, 0);
    param->SetMemberInt("player_id", c.localPlayerId, 0);
    param->SetMemberBool("first_start", start.firstStart, 0);
    param->SetMemberBool("late_join", start.lateJoin, 0);
    Rollback_SetEvent(0, param);
    PerformEventAll(kEventOther, kOtherRollbackStart);
}

void Rollback_Step(void* context) {
    RollbackConfig& c = Rollback_Config();
    RollbackStepState& st = Rollback_StepState();
    if (st.resetRequested) {
        Reset();
        return;
    }
    if (!c.session) return;
    {
        RandomSwap swap;
        Run_StepBegin();
        RollbackSession_Update(c.session);
        // A time-sync wait (this machine ran ahead of its peers): no frame until it ends.
        if (st.waitUntil > 0) {
            if (Timing_GetTime() < st.waitUntil) {
                Run_StepCollect();
                return;
            }
            st.waitUntil = 0;
        }
        Run_StepIO();
        if (!c.running) {
            ManagedLock lock("Managed object can't be changed before the game has started");
            Run_StepCallback(context);
        } else {
            RunningStep();
        }
    }
    {
        // Drawing runs on the runner's own generator (outside the swap): what it draws must not move the generator
        // every machine has to keep in step.
        ManagedLock lock("Managed object can't be changed during the draw event");
        Run_StepDraw();
    }
    RandomSwap swap;
    Run_StepCollect();
}

bool Rollback_AdvanceFrame() {
    RollbackConfig& c = Rollback_Config();
    InputBlock& frame = Rollback_FrameInputs();
    int32_t flags = 0;
    if (RollbackSession_ReadFrameInputs(c.session, frame.Data(), frame.Size(), &flags) != eBackend_Ok) return false;
    Rollback_StoreFrameInputs();
    Run_StepCallback(Run_GetStepContext());
    if (Rollback_StepState().resetRequested) return false;
    const int32_t room = Room_PendingChange();
    if (room != -1) {
        if (RollbackSession_SyncOnFrame(c.session, 1) != eBackend_Ok) {
            Console_Printf("Failed sync_on_frame: %ld, skip changing rooms to %d and rerun the frame.\n",
                           long(c.currentFrame), room);
            Room_SetPendingChange(-1);
            return false;
        }
        Console_Printf("Success sync_on_frame: %ld, change room to %d.\n", long(c.currentFrame), room);
    }
    ++c.currentFrame;
    Run_SetRollbackFrame(c.currentFrame);
    Run_SetConfirmedFrame(RollbackSession_GetConfirmedFrame(c.session));
    if (room != -1) {
        if (Run_StepChangeRoom()) return false;
        Rollback_CheckReferences();
        Rollback_CreatePlayers();
        Rollback_SendStartEvent({});
    }
    RollbackSession_FinishFrame(c.session);
    return true;
}

void Rollback_RequestReset() {
    Rollback_StepState().resetRequested = true;
    Rollback_Config().running = false;
}

void Rollback_DisplayEvent(const char*, ...) {}

void Rollback_SetActive(bool on) {
    if (on)
        Collision_ExcludeManagedInstances();
    else
        Collision_IncludeManagedInstances();
    Core_State().variables.managedChecks = on;
}

SessionListener* Rollback_GetListener() {
    static Rollback::VHSessionListener listener;
    return &listener;
}

namespace Rollback {
bool VHSessionListener::RunFrame() { return Rollback_AdvanceFrame(); }
}  // namespace Rollback
