// The in-window form takes the window's keys, characters and clicks through input's handlers while it
// is open; the game sees none of them, and clicks outside the form still reach the game.
#include <gtest/gtest.h>

#include "runner/input/dialog_form.h"
#include "tests/input/input_fixture.h"

namespace VH_UNITY_ID {

namespace {

class WindowForm : public inputtest::InputTest {
protected:
    void TearDown() override {
        WindowForm_Close();
        InputTest::TearDown();
    }
    static void Open(DialogKind kind, const char* defaultText = "", const char* password = "") {
        DialogForm f;
        f.kind = kind;
        f.text = "prompt";
        f.defaultText = defaultText;
        f.password = password;
        WindowForm_Open(f);
    }
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c) IO_HandleChar(uint32_t(uint8_t(*c)));
    }
    static void Press(int key) {
        IO_HandleKeyDown(key, false);
        IO_HandleKeyUp(key);
    }
    static DialogAnswer Answer() {
        DialogAnswer a;
        EXPECT_TRUE(WindowForm_TakeAnswer(&a));
        return a;
    }
};

TEST_F(WindowForm, TypingReplacesTheSelectedDefaultAndReturnAnswersWithoutTheGameSeeingKeys) {
    Open(DialogKind::Input, "42");
    Type("7");
    IO_HandleChar(0xE9);  // é: two bytes, erased as one character
    Press(8);
    IO_HandleChar(0x20AC);
    Press(13);
    Step();
    EXPECT_FALSE(IO_KeyCheckPressed(13));
    EXPECT_EQ(IO_GetLastChar(), 0u);
    EXPECT_EQ(WindowForm_Current(), nullptr);
    const DialogAnswer a = Answer();
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, "7\xE2\x82\xAC");
}

TEST_F(WindowForm, TabMovesToThePasswordAndEscapeCancels) {
    Open(DialogKind::Login, "me", "old");
    Press(9);
    Type("pw");
    Press(13);
    DialogAnswer a = Answer();
    EXPECT_EQ(a.text, "me");
    EXPECT_EQ(a.password, "pw");
    Open(DialogKind::Input, "x");
    Press(27);
    a = Answer();
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.text, "");
    Open(DialogKind::Message);
    Press(27);
    EXPECT_TRUE(Answer().ok);  // a message has only OK
}

TEST_F(WindowForm, ClicksOnTheButtonsAnswerAndClicksOutsideReachTheGame) {
    Open(DialogKind::Question);
    WindowForm_SetLayout({100, 100, 200, 100}, {110, 160, 50, 20}, {200, 160, 50, 20});
    IO_HandleMouseDown(1, 10, 10);  // outside
    IO_HandleMouseUp(1, 10, 10);
    IO_HandleMouseDown(1, 150, 120);  // inside, on no button
    ASSERT_NE(WindowForm_Current(), nullptr);
    IO_HandleMouseDown(1, 210, 165);  // No
    const DialogAnswer a = Answer();
    EXPECT_FALSE(a.ok);
    // The click outside reaches the game: pressed in this step, released in the next.
    Step();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
    Step();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
}

}  // namespace
}  // namespace VH_UNITY_ID
