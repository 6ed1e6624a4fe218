// The single-player and sync-test back ends driven as the session drives them: update, submit the
// local input, read the frame inputs, run the frame, finish it; the sync test re-runs frames through
// the listener over a running room.
#include <gtest/gtest.h>

#include <functional>

#include "runner/rollback/single_player_backend.h"
#include "runner/rollback/sync_test_backend.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using namespace rollbacktest;

// The session's side: events recorded, a frame run again on request.
struct Session : Rollback::VHSessionListener {
    // Logs the confirmed frame before the frame is run again, so each entry in resimulated is the
    // number the back end reported at the moment it asked. The re-run then takes the same path as
    // a first run, including the FinishFrame call.
    bool RunFrame() override {
        resimulated.push_back(backend->GetConfirmedFrame());
        AdvanceFrame();
        return true;
    }
    bool OnEvent(const SessionEvent& e) override {
        events.push_back(e);
        return true;
    }
    bool ArePlayersReady() override { return true; }

    // One frame: the inputs, the game's step, the frame number, the end of the frame.
    void AdvanceFrame() {
        // The inputs have to be in the shared frame buffer before the step runs, because the step
        // and Rollback_StoreFrameInputs take no arguments. The frame number goes up before
        // FinishFrame, so the back end finishes a frame that already carries its new number.
        backend->ReadFrameInputs(Rollback_FrameInputs().Data(), Rollback_InputSize(), nullptr);
        Rollback_StoreFrameInputs();
        // Tests that look only at inputs or frame numbers leave step unset, and calling an empty
        // std::function would throw.
        if (step) step();
        ++Rollback_Config().currentFrame;
        backend->FinishFrame();
    }
    // One game step: update, then while running the local input and a frame.
    void Step(const std::vector<uint8_t>& local = {}) {
        backend->Update();
        // The cast holds because both back ends tested here are LocalBackends. Until the back end
        // is running, a step is only an Update: no input is submitted and no frame is run.
        if (!static_cast<LocalBackend*>(backend)->Running()) return;
        if (!local.empty()) backend->SubmitLocalInput(0, local.data(), int32_t(local.size()));
        AdvanceFrame();
    }

    // Not owned. It points at a back end local to the test, so it must be set before Step is
    // called and set again whenever a loop builds a new one.
    Backend* backend = nullptr;
    std::function<void()> step;
    std::vector<SessionEvent> events;
    std::vector<int32_t> resimulated;
};

// GoogleTest builds a new fixture for each test, so the session starts empty there. Loops inside
// one test share it and clear the recorded lists they compare.
struct Backends : RollbackRoom {
    void Players(int32_t n) {
        Rollback_DefineDefaultInput();
        Rollback_SetupPlayerInputs(n);
    }
    Session session;
};

TEST_F(Backends, SinglePlayerStartsAtOnceAndAccumulatesTheFramesInput) {
    Players(1);
    SinglePlayerBackend backend(&session, false, false);
    session.backend = &backend;
    int32_t handle = -1;
    // Player numbers count from 1 and handles from 0: with one player, number 2 is refused and
    // number 1 gets handle 0.
    EXPECT_EQ(backend.RegisterPlayer({0, 2}, &handle), eBackend_BadPlayerNumber);
    EXPECT_EQ(backend.RegisterPlayer({0, 1}, &handle), eBackend_Ok);
    EXPECT_EQ(handle, 0);
    const uint8_t one = 0x01, two = 0x02;
    EXPECT_EQ(backend.SubmitLocalInput(0, &one, 1), eBackend_NotStarted);
    EXPECT_EQ(backend.GetConfirmedFrame(), -1);
    EXPECT_EQ(backend.Update(), eBackend_Ok);
    ASSERT_EQ(session.events.size(), 1u);
    EXPECT_EQ(session.events[0].type, 1003);

    // Two submissions within one frame combine, 0x01 and 0x02 into 0x03, instead of the second
    // replacing the first.
    EXPECT_EQ(backend.SubmitLocalInput(0, &one, 1), eBackend_Ok);
    EXPECT_EQ(backend.SubmitLocalInput(0, &two, 1), eBackend_Ok);
    uint8_t read[2] = {0xAA, 0xAA};
    int32_t flags = -1;
    backend.ReadFrameInputs(read, 2, &flags);
    EXPECT_EQ(read[0], 0x03);
    EXPECT_EQ(flags, 0);
    // The confirmed frame starts at -1 and each FinishFrame moves it on by one. Finishing also
    // drops the collected input, which is why the read after this loop gives 0.
    for (int32_t confirmed : {0, 1, 2}) {
        backend.FinishFrame();
        EXPECT_EQ(backend.GetConfirmedFrame(), confirmed);
    }
    backend.ReadFrameInputs(read, 2, &flags);
    EXPECT_EQ(read[0], 0);
    backend.Update();
    EXPECT_EQ(session.events.size(), 1u);
    EXPECT_EQ(backend.SetInputDelay(2), eBackend_NotSupported);
    EXPECT_EQ(backend.SyncOnFrame(0), eBackend_Ok);
}

TEST_F(Backends, PreferencesGateTheStartAndMustFitTheirRecord) {
    for (bool syncTest : {false, true}) {
        // Both passes record into the same session, and the checks below count events from zero.
        session.events.clear();
        std::unique_ptr<LocalBackend> backend;
        if (syncTest) backend = std::make_unique<SyncTestBackend>(&session, "game", 2, 2, false, true);
        else backend = std::make_unique<SinglePlayerBackend>(&session, false, true);
        EXPECT_EQ(backend->StartGame(), eBackend_Refused);
        backend->Update();
        EXPECT_FALSE(backend->Running());
        // One byte more than the record holds, so the same buffer serves for the refused length of
        // 801 and the accepted one of 800.
        std::vector<uint8_t> prefs(801, 7);
        EXPECT_EQ(backend->SetLocalPlayerPrefs(prefs.data(), 801), eBackend_DataTooLong);
        EXPECT_EQ(backend->SetLocalPlayerPrefs(prefs.data(), 800), eBackend_Ok);
        ASSERT_EQ(session.events.size(), 1u);
        EXPECT_EQ(session.events[0].type, 1014);
        EXPECT_EQ(session.events[0].first, 0);
        EXPECT_EQ(session.events[0].second, 800);
        EXPECT_EQ(session.events[0].payload[799], 7);
        // Only the sync test has other players whose preferences could be set.
        EXPECT_EQ(backend->SetPlayerPrefs(prefs.data(), 4, 1), syncTest ? eBackend_Ok : eBackend_NotSupported);
        // Having the preferences is not enough: the game runs only after StartGame has been
        // accepted and a further Update has come. From then on preferences are refused.
        backend->Update();
        EXPECT_FALSE(backend->Running());
        EXPECT_EQ(backend->StartGame(), eBackend_Ok);
        backend->Update();
        EXPECT_TRUE(backend->Running());
        EXPECT_EQ(session.events.back().type, 1003);
        EXPECT_EQ(backend->SetLocalPlayerPrefs(prefs.data(), 4), eBackend_Refused);
    }
}

TEST_F(Backends, TheSyncTestMakesUpTheOtherPlayersInputUnlessTold) {
    Players(2);
    for (bool random : {true, false}) {
        SyncTestBackend backend(&session, "game", 2, Rollback_InputSize(), false, false);
        session.backend = &backend;
        EXPECT_EQ(backend.SetRandomInput(random), eBackend_Ok);
        std::vector<std::vector<uint8_t>> seen;
        for (int f = 0; f < 6; ++f) {
            session.Step({0x01});
            const std::vector<uint8_t>& frame = Rollback_FrameInputs().bytes;
            EXPECT_EQ(frame[0], 0x01);
            // Each player has two input bytes, so the second player's begin at offset 2.
            seen.emplace_back(frame.begin() + 2, frame.end());
        }
        if (random) {
            int changes = 0;
            for (size_t f = 1; f < seen.size(); ++f) changes += seen[f] != seen[f - 1];
            // Six frames give five comparisons; one chance repeat of the random bytes is
            // tolerated.
            EXPECT_GE(changes, 4);
        } else {
            for (const auto& bytes : seen) EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0}));
        }
    }
}

TEST_F(Backends, TheSyncTestReportsAStepThatDependsOnMoreThanItsInputs) {
    Players(1);
    CInstance* player = Create(0);
    for (bool deterministic : {true, false}) {
        SyncTestBackend backend(&session, "game", 1, Rollback_InputSize(), false, false);
        session.backend = &backend;
        session.resimulated.clear();
        // Static, so it keeps counting through re-runs, which no loaded state can wind back. A
        // first run may add 1 + 1 to "steps" and its re-run 1 + 2, and the checksums then differ.
        static int clock = 0;
        session.step = [&] {
            const RValue* x = player->FindMember("steps");
            RValue v = N((x ? x->real : 0) + 1 + (deterministic ? 0 : ++clock));
            player->SetMemberValue("steps", &v, 0);
        };
        vhtest::ConsoleCapture console;
        testing::internal::CaptureStderr();
        for (int f = 0; f < 3; ++f) session.Step();
        const std::string errors = testing::internal::GetCapturedStderr();
        // The first step has nothing earlier to check against; the second and third each run one
        // frame again.
        EXPECT_EQ(session.resimulated, (std::vector<int32_t>{1, 2}));
        auto count = [&](const char* text) {
            size_t n = 0;
            // Moving one past each hit is what ends the search; without it the same match would be
            // found forever.
            for (size_t at = 0; (at = console.Text().find(text, at)) != std::string::npos; ++at) ++n;
            return n;
        };
        if (deterministic) {
            EXPECT_EQ(errors, "");
            EXPECT_EQ(count("============= Diff ="), 0u);
            continue;
        }
        // Comparing rfind at position 0 with 0 tests that the text starts with this message.
        EXPECT_EQ(errors.rfind("Checksum for frame 2 does not match saved (", 0), 0u) << errors;
        // Frames 2 and 3 each: both states dumped, then their difference.
        EXPECT_EQ(count("** state summary **"), 4u);
        EXPECT_EQ(count("============= Diff ="), 2u);
        EXPECT_EQ(count("Instance 0 (obj_player) diff in varMap.steps: "), 2u) << console.Text();
    }
}

TEST_F(Backends, SyncOnFrameLeavesThatFrameAndTheNextUnchecked) {
    Players(1);
    SyncTestBackend backend(&session, "game", 1, Rollback_InputSize(), false, false);
    session.backend = &backend;
    for (int f = 0; f < 14; ++f) {
        // The call comes before step 10, and the entries 10 and 11 are the ones absent from the
        // list below; checking resumes with 12.
        if (f == 10) backend.SyncOnFrame(0);
        session.Step();
    }
    EXPECT_EQ(session.resimulated, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13}));
}

}  // namespace
}  // namespace VH_UNITY_ID
