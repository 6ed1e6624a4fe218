#pragma once
// The rollback game step, installed in place of the runner's own while a session exists: it updates
// the back end, and once the game runs sends the start event, makes the player objects and advances
// one frame per step (the sync test simulates frames again inside the frame's end). Main thread only.
#include <cstdint>
#include <map>

#include "runner/core/base/random.h"

class QBObjectBase;
class SessionListener;

struct RollbackStepState {
    bool firstFrame = true;  // the next frame is play's first: the player objects are made before it
    bool startSent = false;  // the start event (Other 77) went to the game
    bool resetRequested = false;  // the next step tears the session down (rollback reset)
    bool lateJoining = false;  // this machine joined a running game: its players come with the loaded state
    int32_t seed = 0;  // the generator seed every machine starts play (and a late join) from
    std::map<int32_t, int32_t> playerObjects;  // player id -> instance id, -1 while it has none
    int64_t waitUntil = 0;                     // Timing_GetTime microseconds; 0: no wait
    RandomState random{};                      // the rollback game's own generator
};
RollbackStepState& Rollback_StepState();

void Rollback_Step(void* context);
// Simulates one frame; false when the back end gave no inputs, a reset was asked for, a room change
// was refused or the game ended.
bool Rollback_AdvanceFrame();
// The next step resets all rollback state (running goes off at once).
void Rollback_RequestReset();
// On-screen display of a rollback message: nothing is shown on this runner.
void Rollback_DisplayEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
SessionListener* Rollback_GetListener();
// Rollback handling of managed instances (RollbackActive): collision trees leave them out and the
// managed checks of variable writes are on.
void Rollback_SetActive(bool on);

// The last rollback event game code reads; the parameter struct is kept alive while it is held.
void Rollback_SetEvent(int64_t id, QBObjectBase* param);
// What the start event tells the game.
struct RollbackStart {
    bool firstStart = false;  // the session's first start, not a restart after a room change
    bool lateJoin = false;    // this machine joined a game already running
};
// Other event 77 on every instance with {num_players, player_id, first_start, late_join}.
void Rollback_SendStartEvent(RollbackStart start);
