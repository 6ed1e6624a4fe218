/*
 * Puts one replaceable back end behind a set of free functions, so the frame step need not know
 * which kind is running. A start call builds a back end and installs it in the session; the other
 * operations look it up on each call and pass their arguments on. In a running frame the step
 * calls Update, submits the local input, reads the frame's inputs, runs the game step and then
 * finishes the frame.
 */
#include "runner/rollback/rollback_session.h"

#include <utility>

#include "runner/rollback/single_player_backend.h"
#include "runner/rollback/sync_test_backend.h"

namespace {

// A null session is treated like one without a back end.
Backend* BackendOf(RollbackSession* session) { return session ? session->backend.get() : nullptr; }

// Runs op only when there is a back end. Without one op is never called, so output arguments such
// as handle or flags keep what the caller put in them.
template <class Op>
BackendResult Forward(RollbackSession* session, Op&& op) {
    Backend* b = BackendOf(session);
    return b ? op(b) : eBackend_NoSession;
}

// Takes ownership of the new back end. The session must not be null, and its stats carry over from
// the previous back end.
BackendResult Install(RollbackSession* session, std::unique_ptr<Backend> backend) {
    // The new back end is in place before the old one goes, so whatever the old one's destructor reaches already
    // finds the new one.
    std::unique_ptr<Backend> previous = std::exchange(session->backend, std::move(backend));
    // Destroys the old back end now; on a first start there is none and this does nothing.
    previous.reset();
    return eBackend_Ok;
}

}  // namespace

// Drops the back end but leaves stats as they are; unlike the forwarded calls, it needs a non-null
// session.
void RollbackSession_Init(RollbackSession* session) { session->backend.reset(); }

BackendResult RollbackSession_StartSinglePlayer(RollbackSession* session, SessionListener* listener, bool manualStart,
                                                bool usePlayerPrefs) {
    // The new back end is constructed before Install runs, so the previous one is still in place
    // during its constructor.
    return Install(session, std::make_unique<SinglePlayerBackend>(listener, manualStart, usePlayerPrefs));
}

BackendResult RollbackSession_StartSyncTest(RollbackSession* session, SessionListener* listener, const char* gameName,
                                            int32_t playerCount, int32_t inputSize, bool manualStart,
                                            bool usePlayerPrefs) {
    return Install(session, std::make_unique<SyncTestBackend>(listener, gameName, playerCount, inputSize, manualStart,
                                                              usePlayerPrefs));
}

BackendResult RollbackSession_RegisterPlayer(RollbackSession* session, const BackendPlayer& player, int32_t* handle) {
    return Forward(session, [&](Backend* b) { return b->RegisterPlayer(player, handle); });
}

BackendResult RollbackSession_SubmitLocalInput(RollbackSession* session, int32_t handle, const uint8_t* bytes,
                                               int32_t size) {
    return Forward(session, [&](Backend* b) { return b->SubmitLocalInput(handle, bytes, size); });
}

// Rollback_AdvanceFrame calls this before it steps the game, and gives the frame up on any result
// but eBackend_Ok.
BackendResult RollbackSession_ReadFrameInputs(RollbackSession* session, uint8_t* out, int32_t size, int32_t* flags) {
    return Forward(session, [&](Backend* b) { return b->ReadFrameInputs(out, size, flags); });
}

BackendResult RollbackSession_FinishFrame(RollbackSession* session) {
    return Forward(session, [](Backend* b) { return b->FinishFrame(); });
}

BackendResult RollbackSession_Update(RollbackSession* session) {
    return Forward(session, [&](Backend* b) {
        const BackendResult result = b->Update();
        // Runs even when Update did not return eBackend_Ok, so the statistics are passed on after
        // a failed update too.
        b->AfterUpdate(&session->stats);
        return result;
    });
}

// Doesn't use Forward, which could only answer with a BackendResult; here a missing back end must
// give a frame number, -1.
int32_t RollbackSession_GetConfirmedFrame(RollbackSession* session) {
    Backend* b = BackendOf(session);
    return b ? b->GetConfirmedFrame() : -1;
}

BackendResult RollbackSession_SetInputDelay(RollbackSession* session, int32_t frames) {
    return Forward(session, [&](Backend* b) { return b->SetInputDelay(frames); });
}

BackendResult RollbackSession_SetExtraLatency(RollbackSession* session, int32_t milliseconds) {
    return Forward(session, [&](Backend* b) { return b->SetExtraLatency(milliseconds); });
}

BackendResult RollbackSession_SetLocalPlayerPrefs(RollbackSession* session, const uint8_t* bytes, uint32_t size) {
    return Forward(session, [&](Backend* b) { return b->SetLocalPlayerPrefs(bytes, size); });
}

BackendResult RollbackSession_SetPlayerPrefs(RollbackSession* session, const uint8_t* bytes, uint32_t size,
                                             int32_t player) {
    return Forward(session, [&](Backend* b) { return b->SetPlayerPrefs(bytes, size, player); });
}

// Rollback_AdvanceFrame asks for this before a room change; any result but eBackend_Ok cancels the
// change and leaves the frame uncounted.
BackendResult RollbackSession_SyncOnFrame(RollbackSession* session, int32_t flag) {
    return Forward(session, [&](Backend* b) { return b->SyncOnFrame(flag); });
}

BackendResult RollbackSession_SetRandomInput(RollbackSession* session, bool on) {
    return Forward(session, [&](Backend* b) { return b->SetRandomInput(on); });
}

BackendResult RollbackSession_StartGame(RollbackSession* session) {
    return Forward(session, [](Backend* b) { return b->StartGame(); });
}
