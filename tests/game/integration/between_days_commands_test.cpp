// The harness's commands for the rooms between days, run as script lines: the game booted from its
// first room, rooms reached through the fade, input forms answered, the network's status given, the
// letters drawn without a glyph listed; and each recorded by the input recorder, so that a recorded
// run replays the same.
#include <fstream>
#include <iterator>

#include "runner/shell/input_recorder.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/input/scripted_dialog_host.h"

namespace VH_UNITY_ID {

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Commands : public KitchenTest {
protected:
    void Run(const std::string& script) {
        std::string error;
        ASSERT_TRUE(K().RunScript(script, &error)) << error;
    }
    // The rooms entered, in order, as "room N" words.
    std::string Rooms() {
        std::string rooms;
        for (const std::string& l : K().Lines(" room ")) rooms += l.substr(l.find(" room ") + 6) + " ";
        return rooms;
    }
    // The save-reset button, made in the menu through the call gate as the settings tests make it
    // (one only: every instance hears the form's answer).
    CInstance* SaveResetButton() {
        if (CInstance* gear = Newest(asset::obj_settings_gear)) K().SetVar(gear, "yy", 0);
        K().Call("instance_create_depth", {400, 300, -1, double(asset::obj_save_reset)});
        K().Step();
        return One(asset::obj_save_reset);
    }
    void Ask(CInstance* b) {
        K().Press(0, K().Var(b, "x") + 20, K().Var(b, "y") + 20);
        K().Step();
        K().Release(0);
        K().Step(2);
    }
    size_t Played(double sound) { return K().Lines(" sound " + std::to_string(int(sound)) + " ").size(); }
};

TEST_F(Commands, BootStartsAtTheFlagsAndGotoGoesThroughTheLoadingRoom) {
    K().NullDevice(true);
    Run("boot\nstep 120\ngoto 3\ngoto 3\ngoto 2\n");
    const std::string loading = std::to_string(asset::room_loading) + " ";
    EXPECT_EQ(Rooms(), std::to_string(asset::room_start) + " " + loading + std::to_string(asset::room_flags) + " " +
                           loading + std::to_string(asset::room_board) + " " + loading +
                           std::to_string(asset::room_board) + " " + loading + std::to_string(asset::room_mm) + " ");
    std::string error;
    for (const char* bad : {"goto 6", "goto", "network maybe", "answer", "glyphs 1", "boot 1"})
        EXPECT_FALSE(K().RunScript(bad, &error)) << bad;
}

TEST_F(Commands, AnswerTakesTheRestOfTheLineOrCancelsTheNextForm) {
    K().NullDevice(true);
    Run("boot\nstep 120\ngoto 2\nstep 60\n");
    K().SetGlobal("day", 4);
    K().Call("script_execute", {K().CallReal("asset_get_index", {"scr_game_save"})});
    CInstance* b = SaveResetButton();
    ASSERT_NE(b, nullptr);
    // Given before the next form opens, and while one is open.
    Run("answer 2024");
    Ask(b);
    K().Step(2);
    EXPECT_EQ(Played(asset::snd_save_wrong), 1u);
    Ask(b);
    EXPECT_EQ(K().Var(b, "showing_question"), 1) << "the form waits for its answer";
    Run("answer cancel\nstep 2");
    EXPECT_EQ(K().Global("day"), 4);
    EXPECT_EQ(K().Var(b, "showing_question"), 0);
    // The text is the rest of the line, its leading space kept: " 2025" passes as the game reads it.
    Run("answer  2025");
    Ask(b);
    K().Step(2);
    EXPECT_EQ(Played(asset::snd_save_done), 1u);
    EXPECT_EQ(K().Global("day"), 1) << "the save was reset";
}

TEST_F(Commands, NetworkOverridesTheConnectionAndGlyphsListsMissingLettersOnce) {
    K().NullDevice(true);
    Run("boot\nnetwork off");
    EXPECT_EQ(K().CallReal("os_is_network_connected", {}), 0);
    Run("network on");
    EXPECT_EQ(K().CallReal("os_is_network_connected", {}), 1);

    K().Call("draw_set_font", {K().CallReal("asset_get_index", {"fnt_latin"})});
    K().Call("draw_text", {100, 100, "Aé\xe4\xb8\xad\xe4\xb8\xad"});  // two of U+4E2D
    Run("glyphs");
    EXPECT_EQ(K().Lines("glyph-miss"), std::vector<std::string>{"0 glyph-miss fnt_latin U+4E2D"});
    EXPECT_TRUE(K().Glyphs().empty()) << "a miss is listed once";
}

TEST_F(Commands, TheRecorderWritesTheCommandsAndTheirReplayMakesTheSameRecord) {
    const std::filesystem::path file = Scratch() / "commands.txt";
    K().NullDevice(true);
    K().Window(320, 156);
    K().Boot();
    std::string error;
    ASSERT_TRUE(InputRecorder_Start(file.string(), "device null\nwindow 320 156\nboot\n", &error)) << error;
    K().Step(100);
    ASSERT_TRUE(K().Goto(3));
    K().Network(false);
    K().Step(30);
    K().Answer(std::nullopt);
    K().Step(5);
    InputRecorder_Stop();
    const std::vector<std::string> played = K().Record();
    Restart();

    const std::string script = Read(file);
    for (const char* line : {"\ngoto 3\nnetwork off\nstep 30\nanswer cancel\nstep 5\n"})
        EXPECT_NE(script.find(line), std::string::npos) << script;
    kitchen::Harness replay(Scratch() / "replay");
    ASSERT_TRUE(replay.RunScript(script, &error)) << error;
    EXPECT_EQ(replay.Record(), played);
}

TEST_F(Commands, ARecordedRunsAnswerIsWrittenWhereTheReplayDeliversItInTheSameStep) {
    // Both runs come to the same open question; a real run's form goes to its own host (a scripted
    // one here, answered while the form is open), the replay's to `answer` given where the recorder
    // wrote it.
    auto question = [&](kitchen::Harness& k) {
        k.Step(100);
        k.Goto(2);
        k.Step(60);
        k.SetGlobal("day", 4);
        CInstance* b = SaveResetButton();
        Ask(b);
    };
    auto delivered = [](kitchen::Harness& k) {
        for (int n = 0; n < 10; ++n) {
            if (!k.Lines(" sound " + std::to_string(int(asset::snd_save_wrong)) + " ").empty()) return k.Steps();
            k.Step();
        }
        return -1;
    };
    const std::filesystem::path file = Scratch() / "played.txt";
    int answered = 0, recorded = 0;
    {
        dialogtest::ScriptedHost person;
        K().NullDevice(true);
        K().Boot();
        std::string error;
        ASSERT_TRUE(InputRecorder_Start(file.string(), "boot\n", &error)) << error;
        InputRecorder_WatchRun();
        question(K());
        ASSERT_TRUE(person.open.has_value());
        person.Answer({true, "2024", ""});
        answered = K().Steps();
        K().Step();
        EXPECT_EQ(Read(file).find("answer"), std::string::npos) << "the answer is held until the next step's input";
        recorded = delivered(K());
        InputRecorder_Stop();
    }
    const std::string script = Read(file);
    EXPECT_NE(script.find("\nanswer 2024\n"), std::string::npos) << script;
    EXPECT_TRUE(script.find("\nnetwork on\n") != std::string::npos || script.find("\nnetwork off\n") != std::string::npos)
        << script;
    Restart();

    K().NullDevice(true);
    K().AwaitAnswers();  // as the replay of a script with an answer line does
    question(K());
    ASSERT_EQ(K().Steps(), answered);
    K().Step();
    K().Answer(std::string("2024"));
    EXPECT_EQ(delivered(K()), recorded);
}

}  // namespace
}  // namespace VH_UNITY_ID
