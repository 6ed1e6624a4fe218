// The debugger's event messages as the game queues them through the call gate, drained into a
// status reply, and the console capture beside them.
#include <string>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/debug/event_messages.h"
#include "tests/sys/sys_test_util.h"
#include "tests/support/event_reply.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {
using systest::Str;
using systest::TableBuffer;

using vhtest::ReadCounted;
using Message = vhtest::EventMessageRead;
std::vector<Message> Drain() { return vhtest::DrainEventMessages(); }

class EventMessagesTest : public systest::SystemRowsTest {
protected:
    // The message list and the console switch outlive a test, so both are put back in TearDown.
    // Standard output is off because one test alone prints more than four thousand lines.
    void SetUp() override {
        SystemRowsTest::SetUp();
        Debug_FreeEventMessages();
        Console_SetStdoutOutput(false);
    }
    void TearDown() override {
        Debug_FreeEventMessages();
        Console_SetStdoutOutput(true);
        SystemRowsTest::TearDown();
    }
};

TEST_F(EventMessagesTest, DebugTextsQueueAsKindOneInOrderAndADrainEmptiesTheList) {
    Call("show_debug_message", {*Str("first %d")});
    Call("show_debug_message", {*Str("{0} and {1}"), *Str("a"), *Str("b")});
    // A debug_event text that is not one of the known commands is queued like a message.
    Call("debug_event", {*Str("Marker")});
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, kEventMessageText);
    EXPECT_EQ(got[0].text, "first %d");  // the game's text is never a format
    EXPECT_EQ(got[1].text, "a and b");
    EXPECT_EQ(got[2].text, "Marker");
    EXPECT_TRUE(Drain().empty());  // count 0, nothing after it
}

TEST_F(EventMessagesTest, TheListHoldsAtMost4096AndKeepsMessagesAgainAfterADrain) {
    // Filling the list exactly to the limit is not yet an overflow. The flag is set by the next
    // message, which is dropped.
    for (int i = 0; i < kEventMessageLimit; ++i) Call("show_debug_message", {*Str("m")});
    EXPECT_FALSE(Debug_EventMessagesOverflowed());
    Call("show_debug_message", {*Str("dropped")});
    EXPECT_EQ(Debug_EventMessageCount(), kEventMessageLimit);
    EXPECT_TRUE(Debug_EventMessagesOverflowed());
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), size_t(kEventMessageLimit));
    // The last entry is still an m, so the newest message is lost and not an older one. The drain
    // has also cleared the overflow flag, checked next.
    EXPECT_EQ(got.back().text, "m");
    EXPECT_FALSE(Debug_EventMessagesOverflowed());
    Call("show_debug_message", {*Str("kept")});
    const std::vector<Message> again = Drain();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text, "kept");
}

TEST_F(EventMessagesTest, ALongMessageIsCutTo511Characters) {
    std::string text(600, 'x');
    // Index 510 is the last character kept when 511 remain, so the y shows that the cut falls
    // neither earlier nor later.
    text[510] = 'y';
    Call("show_debug_message", {*Str(text.c_str())});
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, text.substr(0, 511));
}

TEST_F(EventMessagesTest, ConsoleCaptureKeepsLinesInOrderAndDropsOnlyWhatDoesNotFit) {
    // Printed while capture is off, so it must be missing from the reply, which starts with the
    // line after the switch.
    Console_Printf("before capture\n");
    Debug_SetConsoleCapture(true);
    Console_Printf("one\n");
    Console_Printf("two %d\n", 2);
    // Each block is 4000 bytes with its newline. Together with the 4 and 6 bytes of the first two
    // lines, eight of them make 4 + 6 + 32,000 = 32,010.
    const std::string block(3999, 'z');
    for (int i = 0; i < 8; ++i) Console_Printf("%s\n", block.c_str());  // 32,010 bytes in all
    const std::string tooLong(800, 'y');
    Console_Printf("%s\n", tooLong.c_str());  // 32,811: past 32,766, dropped
    Console_Printf("three\n");              // 32,016: still fits
    TableBuffer reply(16, eBuffer_Grow);
    Debug_WriteConsoleCapture(reply.get());
    reply->Rewind();
    const std::string got = ReadCounted(reply.get());
    EXPECT_EQ(got.size(), 32016u);
    EXPECT_EQ(got.rfind("one\ntwo 2\nzzz", 0), 0u);
    // The long line is missing as a whole instead of being cut to fit, and dropping it does not
    // stop the shorter line after it from being kept.
    EXPECT_EQ(got.find('y'), std::string::npos);
    EXPECT_EQ(got.substr(got.size() - 8), "z\nthree\n");

    // The reply emptied the capture.
    Console_Printf("four\n");
    // Goes back to the start so the second reply overwrites the first. Otherwise it would be
    // appended, and the read after the rewind would return the old text.
    reply->Seek(eSeek_Start, 0);
    Debug_WriteConsoleCapture(reply.get());
    reply->Rewind();
    EXPECT_EQ(ReadCounted(reply.get()), "four\n");
    // Capture is a global switch, and the next test expects it to be off.
    Debug_SetConsoleCapture(false);
}

TEST_F(EventMessagesTest, WithoutCaptureTheReplyCarriesAnEmptyString) {
    Console_Printf("not captured\n");
    TableBuffer reply(16, eBuffer_Grow);
    Debug_WriteConsoleCapture(reply.get());
    reply->Rewind();
    // The reader still finds a counted string, so a reply has the same layout whether capture is
    // on or off.
    EXPECT_EQ(ReadCounted(reply.get()), "");
}
}  // namespace
}  // namespace VH_UNITY_ID
