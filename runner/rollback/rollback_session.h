#pragma once
// A rollback session: the back end that decides when the game starts, hands out each frame's inputs
// and (in the sync test) rolls frames back. The operations forward to the back end; without one
// each answers NoSession (the confirmed frame -1).
#include <cstdint>
#include <memory>

#include "runner/rollback/backend.h"

class SessionListener;

class RollbackSession {
public:
    std::unique_ptr<Backend> backend;  // null until a session starts; the single-player, sync-test or online one
    BackendStats stats;
};

void RollbackSession_Init(RollbackSession* session);
// Installs a new back end, then lets the previous one go.
BackendResult RollbackSession_StartSinglePlayer(RollbackSession* session, SessionListener* listener, bool manualStart,
                                                bool usePlayerPrefs);
BackendResult RollbackSession_StartSyncTest(RollbackSession* session, SessionListener* listener, const char* gameName,
                                            int32_t playerCount, int32_t inputSize, bool manualStart,
                                            bool usePlayerPrefs);
BackendResult RollbackSession_RegisterPlayer(RollbackSession* session, const BackendPlayer& player, int32_t* handle);
BackendResult RollbackSession_SubmitLocalInput(RollbackSession* session, int32_t handle, const uint8_t* bytes,
                                               int32_t size);
BackendResult RollbackSession_ReadFrameInputs(RollbackSession* session, uint8_t* out, int32_t size, int32_t* flags);
BackendResult RollbackSession_FinishFrame(RollbackSession* session);
// Update, then AfterUpdate with the session's statistics; the result is Update's.
BackendResult RollbackSession_Update(RollbackSession* session);
int32_t RollbackSession_GetConfirmedFrame(RollbackSession* session);
BackendResult RollbackSession_SetInputDelay(RollbackSession* session, int32_t frames);
BackendResult RollbackSession_SetExtraLatency(RollbackSession* session, int32_t milliseconds);
BackendResult RollbackSession_SetLocalPlayerPrefs(RollbackSession* session, const uint8_t* bytes, uint32_t size);
BackendResult RollbackSession_SetPlayerPrefs(RollbackSession* session, const uint8_t* bytes, uint32_t size,
                                             int32_t player);
BackendResult RollbackSession_SyncOnFrame(RollbackSession* session, int32_t flag);
BackendResult RollbackSession_SetRandomInput(RollbackSession* session, bool on);
BackendResult RollbackSession_StartGame(RollbackSession* session);
