// The clipboard built-ins through the call gate, over SDL's clipboard.
#include "platform/window/messages.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {
using systest::Str;
using systest::TextOf;

class ClipboardBuiltins : public systest::SystemRowsTest {
protected:
    void SetUp() override {
        // SDL's clipboard belongs to its video subsystem, so that has to be up before a test calls
        // a built-in.
        ASSERT_TRUE(Platform_InitVideo());
        SystemRowsTest::SetUp();
    }
    static void Set(const char* text) { Call("clipboard_set_text", {*Str(text).get()}); }
    static double HasText() { return Call("clipboard_has_text").real; }
    static std::string Get() {
        RValue v = Call("clipboard_get_text");
        // The text is copied out before the release, since the value may hold the last reference
        // to its string.
        std::string text = TextOf(&v);
        RValue_Release(&v);
        return text;
    }
};

TEST_F(ClipboardBuiltins, TextSurvivesASetAndGetAndAnEmptyTextEmptiesIt) {
    // The characters take one to four bytes each in UTF-8, so any narrowing on the way would show.
    Set("añ€ and \xF0\x9F\x98\x80");
    EXPECT_EQ(HasText(), 1);
    EXPECT_EQ(Get(), "añ€ and \xF0\x9F\x98\x80");
    Set("");
    EXPECT_EQ(HasText(), 0);
    EXPECT_EQ(Get(), "");
}
}  // namespace
}  // namespace VH_UNITY_ID
