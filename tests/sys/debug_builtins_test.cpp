// Debug switches, debug messages, the overlay flags and the pause-event lines.
#include "runner/builtins/array_storage.h"
#include "runner/builtins/mp_grid.h"
#include "runner/core/stack_trace.h"
#include "runner/core/struct_members.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/error_dialog.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/shell/game_options.h"
#include "runner/sys/pause_event.h"
#include "tests/support/console_capture.h"
#include "tests/support/reported.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using systest::Num;
using systest::Str;

class DebugBuiltinsTest : public systest::SystemRowsTest {
protected:
    void SetUp() override {
        SystemRowsTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        SystemRowsTest::TearDown();
    }
    // These switches are global to the process. Resetting before and after each test keeps one
    // test from inheriting or leaving behind a setting.
    static void Reset() {
        Core_State().options.debugFlags = 0;
        DebugOverlay_Settings() = DebugOverlaySettings{};
        ErrorDialog_SetBreakOnError(false);
        VM_SetBadRefsIgnored(false);
        PauseEvent_Reset();
    }
};

TEST_F(DebugBuiltinsTest, DebugEventSwitchesBreakOnErrorAndBadReferenceTolerance) {
    // An unknown text must leave both switches alone.
    Call("debug_event", {*Str("SomethingElse")});
    EXPECT_FALSE(ErrorDialog_BreakOnError());
    EXPECT_FALSE(VM_BadRefsIgnored());
    Call("debug_event", {*Str("BreakOnError")});
    EXPECT_TRUE(ErrorDialog_BreakOnError());
    Call("debug_event", {*Str("VMBadRefsIgnore")});
    EXPECT_TRUE(VM_BadRefsIgnored());
    Call("debug_event", {*Str("VMBadRefsCrash")});
    EXPECT_FALSE(VM_BadRefsIgnored());
    // The two switches are independent: turning the tolerance off again does not touch
    // break-on-error.
    EXPECT_TRUE(ErrorDialog_BreakOnError());
}

TEST_F(DebugBuiltinsTest, ResourceCountsPrintTheStructureTables) {
    // The tables are emptied before the lists are made, so the numbers below count this test's
    // structures and none left by another.
    GC_InitGlobals();
    Ds_FreeTables();
    for (int i = 0; i < 3; ++i) DsList_Create();
    // Removing the middle list leaves slots 0 and 2: a count of 2, a highest index of 2 and 3
    // slots still allocated.
    Ds_DestroyAt(DS_KIND_LIST, 1);
    for (int i = 0; i < 3; ++i) MpGrid_Create(0, 0, 2, 2, 16, 16);
    // Removing the last grid instead lowers the highest index to 1, while the allocated size stays
    // 3. The two cases together tell the three numbers apart.
    MpGrid_Destroy(2);
    vhtest::ConsoleCapture console;
    const RValue counts = Call("debug_event", {*Str("ResourceCounts")});
    const std::vector<std::string> lines = console.Taken();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "DS Lists: 2 (Max Index 2 Allocated Size 3)\n");
    // A table never used reports -1 as its highest index, which keeps it distinct from one whose
    // slot 0 is taken.
    EXPECT_EQ(lines[1], "DS Maps: 0 (Max Index -1 Allocated Size 0)\n");
    EXPECT_EQ(lines[5], "DS Stacks: 0 (Max Index -1 Allocated Size 0)\n");
    EXPECT_EQ(lines[6], "Fonts: 0\n");
    // The call also returns a struct with counts, so a game can read them without parsing the
    // console.
    ASSERT_EQ(counts.kind, KIND_OBJECT);
    struct Member {
        const char* name;
        double value;
    };
    for (const Member m : {Member{"mpGridCount", 2}, Member{"mpGridMaxIndex", 1}, Member{"mpGridArrayAllocatedSize", 3},
                           Member{"fontCount", 0}}) {
        const RValue* v = Struct_GetMember(counts.obj, m.name);
        ASSERT_NE(v, nullptr) << m.name;
        EXPECT_EQ(v->real, m.value) << m.name;
    }
    MpGrid_FreeAll();
    Ds_FreeTables();
}

TEST_F(DebugBuiltinsTest, ShowDebugMessageFormsItsText) {
    vhtest::ConsoleCapture console;
    Call("show_debug_message", {*Str("plain")});
    Call("show_debug_message", {Num(2.5)});
    // Placeholders count from the first value after the format: {1} is 7 and {0} is a. There is no
    // third value, so {2} stays in the text as written.
    Call("show_debug_message", {*Str("{1} then {0}, {2}"), *Str("a"), Num(7)});
    LocalValue values;
    LocalValue x = Str("x");
    const RValue elements[] = {*x, Num(3)};
    // The _ext form takes its values from one array instead of separate arguments.
    Array_FillResult(values.get(), elements, 2);
    Call("show_debug_message_ext", {*Str("{0}/{1}"), *values});
    EXPECT_EQ(console.Taken(), (std::vector<std::string>{"plain\n", "2.50\n", "7 then a, {2}\n", "x/3\n"}));
    console.Clear();
    // Each wrong argument is reported with its own index. The console was cleared just before, so
    // the last check can tell that neither call printed the earlier text again.
    EXPECT_EQ(vhtest::Reported([&] { Call("show_debug_message_ext", {*Str("{0}"), Num(1)}); }),
              "show_debug_message_ext :: argument 1 is not an array");
    EXPECT_EQ(vhtest::Reported([&] { Call("show_debug_message_ext", {Num(1), *values}); }),
              "show_debug_message_ext :: argument 0 is not a string");
    EXPECT_FALSE(console.Contains("x/3"));
}

TEST_F(DebugBuiltinsTest, LogAndOverlayFlags) {
    Core_State().options.debugFlags = 0x10;  // the audio window stays open throughout
    // Opening the log adds 0x4 and 0x40000000 to the 0x10 already set, giving 0x40000014. Closing
    // it removes both again, since no overlay needs the high bit.
    Call("show_debug_log", {Num(1)});
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000014u);
    EXPECT_EQ(Call("is_debug_overlay_open").real, 1.0);
    Call("show_debug_log", {Num(0)});
    EXPECT_EQ(Core_State().options.debugFlags, 0x10u);
    EXPECT_EQ(Call("is_debug_overlay_open").real, 0.0);

    // The arguments are visible, collapsed, scale and alpha. Scale 9 is cut to the upper limit 4
    // and alpha -2 is raised to 0.
    Call("show_debug_overlay", {Num(1), Num(0), Num(9), Num(-2)});
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000012u);
    // A reference to the live settings, so the checks after later calls see the new values without
    // fetching them again.
    const DebugOverlaySettings& s = DebugOverlay_Settings();
    EXPECT_EQ(s.collapsed, 0x40000000u);  // set with the overlay, then the collapsed argument clears 0x2
    EXPECT_EQ(s.scale, 4.0f);
    EXPECT_EQ(s.alpha, 0.0f);
    // Here 0.1 is below the smallest scale and becomes 0.5. Hiding clears 0x40000000 from the
    // flags and leaves 0x12.
    Call("show_debug_overlay", {Num(0), Num(1), Num(0.1), Num(0.5)});
    EXPECT_EQ(Core_State().options.debugFlags, 0x12u);  // hidden: the open-window bits stay
    EXPECT_EQ(s.collapsed, 0x40000002u);
    EXPECT_EQ(s.scale, 0.5f);
    EXPECT_EQ(s.alpha, 0.5f);
    // With one argument the overlay is shown again and the remaining settings are left as they
    // were.
    Call("show_debug_overlay", {Num(1)});
    EXPECT_EQ(Call("is_debug_overlay_open").kind, KIND_BOOL);
    EXPECT_EQ(Call("is_debug_overlay_open").real, 1.0);
    EXPECT_EQ(s.scale, 0.5f);  // not given: kept
}

TEST_F(DebugBuiltinsTest, PauseEventIsRegisteredForOneFrameThenUnregistered) {
    vhtest::ConsoleCapture console;
    // Without a request an update neither registers nor prints.
    PauseEvent_Update();
    EXPECT_TRUE(console.Taken().empty());
    // One request covers two updates: the first registers the event, the second unregisters it.
    // The third finds nothing to do, so two lines are printed in total.
    PauseEvent_Request();
    PauseEvent_Update();
    EXPECT_TRUE(PauseEvent_IsRegistered());
    PauseEvent_Update();
    EXPECT_FALSE(PauseEvent_IsRegistered());
    PauseEvent_Update();
    EXPECT_EQ(console.Taken(), (std::vector<std::string>{"Pause event has been registered for this frame\n",
                                                         "Pause event has been unregistered\n"}));
}
}  // namespace

namespace {
std::vector<std::string> Texts(const RValue& v) {
    std::vector<std::string> texts;
    // A value that is no array, or an array value without storage, gives an empty list instead of
    // being dereferenced.
    if (RValue_Kind(&v) != KIND_ARRAY || !v.arr) return texts;
    for (int32_t i = 0; i < v.arr->length; ++i) texts.push_back(systest::TextOf(&v.arr->elements[i]));
    return texts;
}
}  // namespace

TEST_F(DebugBuiltinsTest, DebugGetCallstackListsTheInnermostTraceFramesFirst) {
    std::vector<StackTraceFrame> frames(150);
    std::vector<std::string> names;
    // The names are completed before any c_str() is taken below. Growing the vector moves its
    // strings, which could leave earlier pointers dangling. The frames are sized up front for the
    // same reason, as they are pushed by address.
    for (int i = 0; i < 150; ++i) names.push_back("fn" + std::to_string(i));
    for (int i = 0; i < 150; ++i) {
        StackTraceFrame::Push(&frames[size_t(i)], names[size_t(i)].c_str());
        frames[size_t(i)].line = i;
    }
    // Marks one frame, second from the top, as having no known line.
    frames[148].line = -1;
    RValue all = Call("debug_get_callstack");
    RValue three = Call("debug_get_callstack", {Num(3)});
    // The frames are popped in reverse order, and before the first ASSERT. A failing ASSERT leaves
    // the test at once and would otherwise keep pointers to destroyed frames on the trace stack.
    for (int i = 149; i >= 0; --i) StackTraceFrame::Pop(&frames[size_t(i)]);

    const std::vector<std::string> texts = Texts(all);
    ASSERT_EQ(texts.size(), 100u);
    EXPECT_EQ(texts[0], "fn149:150");
    EXPECT_EQ(texts[1], "fn148") << "a frame without a line gives its name alone";
    EXPECT_EQ(texts[99], "fn50:51");
    EXPECT_EQ(Texts(three), (std::vector<std::string>{"fn149:150", "fn148", "fn147:148"}));
    RValue_Destroy(&all);
    RValue_Destroy(&three);

    // All frames are popped by now, so this call sees an empty trace.
    RValue none = Call("debug_get_callstack");
    EXPECT_EQ(RValue_Kind(&none), uint32_t(KIND_ARRAY)) << "no frames: an empty array";
    EXPECT_TRUE(Texts(none).empty());
    RValue_Destroy(&none);
}
}  // namespace VH_UNITY_ID
