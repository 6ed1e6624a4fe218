// The views game code builds: references made by ref_create, controls added by the dbg_* built-ins
// through the call gate, drawn by the overlay in the frame loop and worked with SDL input.
#include <imgui.h>
#include <imgui_internal.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_members.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/debug/overlay/debug_ref.h"
#include "runner/debug/overlay/debug_view_window.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/async_pass.h"
#include "tests/debug/overlay_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using overlaytest::OverlayLoop;

// Builds debug views the way game code does, by calling the built-ins by name, then works the
// controls with simulated mouse, keyboard and clipboard input. A struct owned by the fixture holds
// the variables; ref_create turns one of them into a reference, a control is made from that
// reference, and a click in a later frame writes through it back into the struct. Controls must be
// drawn before a test can aim at their rectangles, which is why frames are ticked before each
// first click. Button routines do not run while drawing but in the asynchronous pass, which the
// fixture runs during the step.
LocalValue Num(double d) {
    LocalValue v;
    RValue_AssignReal(v.get(), d);
    return v;
}
LocalValue Text(const char* s) {
    LocalValue v;
    RValue_AssignString(v.get(), s);
    return v;
}
// Sets the kind by hand, since checks on a written value tell a boolean from a number; the truth
// value itself is stored as 1 or 0 in the real field.
LocalValue Bool(bool b) {
    LocalValue v;
    v->kind = KIND_BOOL;
    v->real = b ? 1 : 0;
    return v;
}

// Where the button's routine ran: "async" while the asynchronous pass runs, else "elsewhere".
const char* g_phase = "elsewhere";
std::vector<std::string> g_calls;
// Records the phase it was called in, so a test sees both how often and when a button's routine
// ran.
RValue* Pressed(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    g_calls.push_back(g_phase);
    return result;
}

// Gives each test a fresh owner struct and no views, and drives the asynchronous queue from the
// step callback. The helpers hide the call gate and the variable lookup, so that a test reads like
// the game code it imitates.
class DebugViewsLoop : public OverlayLoop {
protected:
    void SetUp() override {
        OverlayLoop::SetUp();
        Graphics_RegisterBuiltins();  // the dbg_* rows, and a run without views
        GC_InitGlobals();
        GC_Enable(true);
        g_calls.clear();
        Core_State().options.debugFlags = 0;
        // The frame's asynchronous pass runs in the step, as the update runs it.
        DuringStep() = [] {
            // The phase is set only around the queue, so a routine called from anywhere else, such
            // as the overlay's drawing, records "elsewhere".
            g_phase = "async";
            HandleAsyncQueue();
            g_phase = "elsewhere";
        };
        owner_ = LocalValue();
        Struct_NewInto(owner_.get());
        // Rooted because tests run full collections while the struct is needed; TearDown takes the
        // same root away again.
        GC_AddRoot(owner_->obj);
    }
    void TearDown() override {
        // The kind is checked first because a SetUp that stopped early can leave no object here.
        if (RValue_Kind(owner_.get()) == KIND_OBJECT) GC_RemoveRoot(owner_->obj);
        owner_ = LocalValue();
        DebugView_Reset();
        // The clipboard outlives the test, so copied section values are not left in it.
        SDL_SetClipboardText("");
        OverlayLoop::TearDown();
    }

    // A built-in through the call gate, with the struct owner as self.
    LocalValue Call(const char* name, std::vector<LocalValue> args) {
        LocalValue result;
        // A linear search by name; the row's position is the index that the call gate takes.
        for (int i = 0; i < Builtin_Count(); ++i) {
            if (std::strcmp(Builtin_EntryAt(i)->name, name) != 0) continue;
            std::vector<RValue*> pointers;
            // Points into args, which is a by-value parameter and so lives until the call has
            // returned.
            for (LocalValue& a : args) pointers.push_back(a.get());
            Builtin_CallByIndex(nullptr, nullptr, result.get(), int(args.size()), i, pointers.data());
            return result;
        }
        // A misspelt or unregistered name fails the test here instead of passing on an unset
        // result in silence.
        ADD_FAILURE() << "no row " << name;
        return result;
    }
    LocalValue Ref(const char* member) { return Call("ref_create", {owner_, Text(member)}); }
    // A reference carries its table index in the low 32 bits of its 64-bit value; the casts drop
    // the upper half.
    static int32_t Index(const LocalValue& ref) { return int32_t(uint32_t(uint64_t(ref.get()->i64))); }

    void Set(const char* member, const LocalValue& v) {
        ASSERT_TRUE(Variable_SetOnObject(owner_->obj, Variable_FindOrAddName(member), ARRAY_INDEX_WHOLE, v.get()));
    }
    LocalValue Get(const char* member) {
        LocalValue v;
        // The outcome is not checked: a member that does not exist shows up as a wrong kind or
        // value in the caller.
        Variable_GetFromObject(owner_->obj, Variable_FindOrAddName(member), ARRAY_INDEX_WHOLE, v.get());
        return v;
    }

    // The section that new controls go into, which is not always the first one of the view.
    static DBGSection* Section(int view = 0) { return DebugViews_At(view)->CurrentSection(); }
    // Walks the section's linked list in order of creation; a number past the end gives null.
    static DBGControl* Control(int n, int view = 0) {
        DBGControl* c = Section(view)->controls.first;
        for (int i = 0; c && i < n; ++i) c = c->next;
        return c;
    }

    // The rectangle holds two corners, x and y for the top left and z and w for the bottom right,
    // so the centre is their mean.
    void ClickCentre(const ImVec4& r) { Click((r.x + r.z) / 2, (r.y + r.w) / 2); }
    // A slider's position k of `last` steps, by the library's layout of its grab.
    void ClickSliderStep(const ImVec4& r, int k, int last) {
        const float pad = 2, size = r.z - r.x - 2 * pad;
        // The grab takes one position's share of the track, but no less than the style's minimum
        // and no more than the track.
        const float grab = std::min(std::max(size / float(last + 1), ImGui::GetStyle().GrabMinSize), size);
        // The grab's centre travels over size - grab. For a rectangle 104 wide with last = 4 the
        // track is 100 and the grab 20 (if the minimum allows), so step 3 lies at 2 + 10 + 80 * 3
        // / 4 = 72 from the left edge.
        Click(r.x + pad + grab / 2 + (size - grab) * float(k) / float(last), (r.y + r.w) / 2);
    }

    LocalValue owner_;
};

TEST_F(DebugViewsLoop, FirstCheckboxMakesTheDefaultViewAndTickingItWritesTrue) {
    Set("flag", Bool(false));
    Call("dbg_checkbox", {Ref("flag")});
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000100u) << "the overlay and its views' window are shown";
    // No view or section was asked for, so the control had to make both.
    ASSERT_EQ(DebugViews_Count(), 1);
    EXPECT_EQ(DebugViews_At(0)->label, "Default");
    ASSERT_NE(Section(), nullptr);
    EXPECT_EQ(Section()->label, "Default");
    EXPECT_EQ(Control(0)->label, "flag") << "the reference's label without one given";

    Tick(2);
    ClickCentre(Control(0)->rect);
    LocalValue flag = Get("flag");
    // The kind matters as much as the value: ticking must write a boolean, not the number 1.
    EXPECT_EQ(RValue_Kind(flag.get()), uint32_t(KIND_BOOL));
    EXPECT_EQ(flag->real, 1);

    // The "Views" menu, after "Debug" in the menu bar, lists the view with its visible flag.
    ImGuiWindow* bar = ImGui::FindWindowByName("##MainMenuBar");
    ASSERT_NE(bar, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The bar's items start past its padding, each label with half an item spacing on either side.
    const float first = std::max(style.ItemSpacing.x, style.DisplaySafeAreaPadding.x);
    // The 1.5 spacings are three halves: one before "Debug", one after it and one before "Views".
    Click(first + ImGui::CalcTextSize("Debug").x + 1.5f * style.ItemSpacing.x + ImGui::CalcTextSize("Views").x / 2,
          bar->Pos.y + bar->Size.y / 2);
    Tick();
    ImGuiWindow* menu = ImGui::FindWindowByName("##Menu_00");
    ASSERT_NE(menu, nullptr);
    // ImGui keeps a window object after the window closes, so finding it by name does not show
    // that it is open; having been active in the current frame does.
    ASSERT_EQ(menu->LastFrameActive, ImGui::GetFrameCount()) << "a menu is open";
    // Half a line below the padding is the middle of the menu's first item.
    Click(menu->Pos.x + menu->Size.x / 2, menu->Pos.y + style.WindowPadding.y + ImGui::GetFontSize() / 2);
    EXPECT_FALSE(DebugViews_At(0)->visible) << "its item hides the view";
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000100u) << "and opened no other window";
}

TEST_F(DebugViewsLoop, ReferencesJoinTheirLabelsAndReachElementsMembersAndIndices) {
    LocalValue list;
    // The elements are 0, 10, 20 and 30, so a value read back tells which index was used.
    for (int i = 0; i < 4; ++i) RValue_SetArrayElement(list.get(), Num(10 * i).get(), nullptr, i);
    Set("list", list);
    LocalValue inner;
    Struct_NewInto(inner.get());
    Set("inner", inner);
    Set("at", Num(3));

    LocalValue listRef = Ref("list"), atRef = Ref("at");
    // The index can be a number or another reference. With "at" holding 3, an index reference
    // reads element 3, which is 30, and the label takes that reference's name. When the first
    // argument is itself a reference, the last argument is the index and the 9 before it has no
    // effect.
    const struct {
        LocalValue ref;
        const char* label;
        double value;
    } kCases[] = {
        {Call("ref_create", {owner_, Text("list"), Num(2)}), "list@2", 20},
        {Call("ref_create", {listRef, Num(1)}), "list@1", 10},
        {Call("ref_create", {listRef, Num(9), Num(2)}), "list@2", 20},
        {Call("ref_create", {listRef, atRef}), "list@at", 30},
        {Call("ref_create", {owner_, Text("list"), atRef}), "list@at", 30},
    };
    for (const auto& c : kCases) {
        const DebugRef* r = DebugRefs_At(Index(c.ref));
        ASSERT_NE(r, nullptr) << c.label;
        EXPECT_EQ(r->label, c.label);
        LocalValue v;
        ASSERT_TRUE(DebugRef_Get(Index(c.ref), v.get())) << c.label;
        EXPECT_EQ(RValue_ToReal(v.get()), c.value) << c.label;
    }
    // Writes go through the same paths: the element the index reference names, a member of a member.
    ASSERT_TRUE(DebugRef_Set(Index(kCases[3].ref), Num(-3).get()));
    // "at" is still 3, so the write went to the fourth element of the array in the owner, not to a
    // copy.
    EXPECT_EQ(RValue_ToReal(&Get("list")->arr->elements[3]), -3);
    LocalValue member = Call("ref_create", {Ref("inner"), Text("hp")});
    // A member reached through a reference keeps the outer reference's label.
    EXPECT_EQ(DebugRefs_At(Index(member))->label, "inner");
    ASSERT_TRUE(DebugRef_Set(Index(member), Num(7).get()));
    LocalValue hp;
    // Read straight from the inner struct, past the reference code, to show where the write
    // arrived.
    ASSERT_TRUE(Variable_GetFromObject(inner->obj, Variable_FindOrAddName("hp"), ARRAY_INDEX_WHOLE, hp.get()));
    EXPECT_EQ(RValue_ToReal(hp.get()), 7);

    // Unreadable: an element past the end, an element of something that is not an array.
    LocalValue v;
    EXPECT_FALSE(DebugRef_Get(Index(Call("ref_create", {listRef, Num(40)})), v.get()));
    EXPECT_FALSE(DebugRef_Get(Index(Call("ref_create", {atRef, Num(0)})), v.get()));
    // Neither failed read may have touched the output value.
    EXPECT_EQ(RValue_Kind(v.get()), uint32_t(KIND_UNSET));
    // A reference indexed by one not made yet reads its stored index (the whole variable).
    const int32_t next = DebugRef_Count();
    LocalValue ahead;
    // Builds by hand a reference with the index that the next ref_create will hand out, so the
    // reference made below ends up indexed by itself.
    BuiltinVar_OutRef(ahead.get(), 0x4000002, next);
    LocalValue self = Call("ref_create", {owner_, Text("at"), ahead});
    // Without this match the index would name some other reference, and the case would not be the
    // self-referring one.
    ASSERT_EQ(Index(self), next);
    ASSERT_TRUE(DebugRef_Get(next, v.get())) << "an index reference that is the reference itself reads nothing of it";
    EXPECT_EQ(RValue_ToReal(v.get()), 3);
}

TEST_F(DebugViewsLoop, DropDownsShowTheMatchingItemAndWriteTheChosenValue) {
    Set("mode", Num(2));
    Call("dbg_drop_down", {Ref("mode"), Text("a,b,c")});
    Call("dbg_drop_down", {Ref("mode"), Text("low:-1,mid,high:5")});
    Call("dbg_drop_down", {Ref("mode"), Text("a,b:10,c")});
    auto* abc = static_cast<DBGDropDown*>(Control(0));
    auto* levels = static_cast<DBGDropDown*>(Control(1));
    EXPECT_EQ(levels->names, (std::vector<std::string>{"low", "mid", "high"}));
    // An item without a number takes the one before it plus one: "mid" after -1 is 0, and in the
    // third list "c" after 10 is 11. A list that starts without a number starts at 0.
    EXPECT_EQ(levels->numbers, (std::vector<int64_t>{-1, 0, 5}));
    EXPECT_EQ(static_cast<DBGDropDown*>(Control(2))->numbers, (std::vector<int64_t>{0, 10, 11}));
    EXPECT_EQ(abc->Selection(Num(2).get(), true), 2) << "shows c";
    EXPECT_EQ(levels->Selection(Num(7).get(), true), 0) << "no match shows the first item";
    EXPECT_EQ(levels->Selection(Num(5).get(), true), 2);
    EXPECT_EQ(levels->Selection(Num(5).get(), false), 0) << "unreadable";

    Tick(2);
    ClickCentre(abc->rect);
    Tick();  // the list is placed once it has been measured
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->LastFrameActive, ImGui::GetFrameCount()) << "the list is open";
    // A few pixels below the padding lies the first item, "a", whose number 0 replaces the 2.
    Click(popup->Pos.x + popup->Size.x / 2, popup->Pos.y + ImGui::GetStyle().WindowPadding.y + 4);
    LocalValue mode = Get("mode");
    EXPECT_EQ(RValue_Kind(mode.get()), uint32_t(KIND_NUMBER));
    EXPECT_EQ(mode->real, 0);

    // Items from arrays compare by value and write the item's own value.
    LocalValue values, names;
    // There are two values but one name; the item without a name shows its value's text, "cold".
    RValue_SetArrayElement(values.get(), Text("hot").get(), nullptr, 0);
    RValue_SetArrayElement(values.get(), Text("cold").get(), nullptr, 1);
    RValue_SetArrayElement(names.get(), Text("Hot").get(), nullptr, 0);
    Call("dbg_drop_down", {Ref("mode"), values, names, Text("Heat")});
    auto* heat = static_cast<DBGDropDown*>(Control(3));
    EXPECT_EQ(heat->label, "Heat");
    EXPECT_EQ(heat->names, (std::vector<std::string>{"Hot", "cold"}));
    EXPECT_EQ(heat->Selection(Text("cold").get(), true), 1);
}

TEST_F(DebugViewsLoop, SlidersWriteTheStepUnderTheMouse) {
    Set("speed", Num(0));
    Set("count", Num(0));
    // Steps of 0.25 from 0 to 1 make four steps and so five positions.
    Call("dbg_slider", {Ref("speed"), Num(0), Num(1), Text("Speed"), Num(0.25)});
    // Steps of 3 from 0 stop at 9, the last one within the bound of 10, so there are three steps
    // and the maximum itself cannot be chosen.
    Call("dbg_slider_int", {Ref("count"), Num(0), Num(10), Text("Count"), Num(3)});
    // Without bounds, and with a step of 0: continuous sliders over what the widget can hold.
    Call("dbg_slider", {Ref("speed")});
    Call("dbg_slider_int", {Ref("count"), Num(0), Num(10), Text("Zero"), Num(0)});
    Tick(2);
    ClickSliderStep(Control(0)->rect, 3, 4);  // five positions: the fourth
    EXPECT_EQ(Get("speed")->real, 0.75);
    // Starts away from 0, the value already stored, so that every click has to change something to
    // pass.
    for (int k : {3, 1, 2, 0}) {
        ClickSliderStep(Control(1)->rect, k, 3);
        EXPECT_EQ(RValue_Kind(Get("count").get()), uint32_t(KIND_NUMBER));
        EXPECT_EQ(Get("count")->real, 3 * k) << "0, 3, 6 or 9";
    }
}

TEST_F(DebugViewsLoop, TextInputsConvertByTheirTypeLetter) {
    // Underscores are skipped and a 0x prefix is read as hexadecimal: "0x1_0" is 16 and " -1_000"
    // is -1000. Text that is no number gives 0 in the kind the type letter asks for.
    const struct {
        const char* member;
        const char* type;
        const char* typed;
        uint32_t kind;
        double number;
    } kCases[] = {
        {"i", "i", "0x1_0", KIND_INT64, 16},
        {"d", "d", " -1_000", KIND_INT64, -1000},
        {"f", "f", "abc", KIND_NUMBER, 0},
        {"r", "r", "2.5e1", KIND_NUMBER, 25},
        {"s", "s", "hi there", KIND_STRING, 0},
    };
    for (const auto& c : kCases) {
        // An empty string to begin with, so that the field then holds just what is typed.
        Set(c.member, Text(""));
        Call("dbg_text_input", {Ref(c.member), Text(c.member), Text(c.type)});
    }
    Tick(2);
    // Cleared so that the check after the loop sees only errors raised by the conversions.
    Core_State().errors.occurred = false;
    int n = 0;
    for (const auto& c : kCases) {
        // The click gives the field the keyboard. Controls were added in the order of the table,
        // so n follows the rows and ends at 5, the index of the long field added later.
        ClickCentre(Control(n++)->rect);
        TypeText(c.typed);
        Tick(2);
        LocalValue v = Get(c.member);
        ASSERT_EQ(RValue_Kind(v.get()), c.kind) << c.type;
        if (c.kind == KIND_INT64) EXPECT_EQ(v->i64, int64_t(c.number)) << c.type;
        else if (c.kind == KIND_NUMBER) EXPECT_EQ(v->real, c.number) << c.type;
        else EXPECT_STREQ(RValueString_Text(v->str), c.typed);
    }
    EXPECT_EQ(Core_State().errors.occurred, false) << "a text that does not convert is 0, not an error";

    // A value longer than the field is cut to what the field holds.
    Set("long", Text(std::string(3000, 'x').c_str()));
    Call("dbg_text_input", {Ref("long")});
    Tick();
    auto* input = static_cast<DBGTextInput*>(Control(n));
    // 1023 characters and the terminating zero fill the buffer.
    EXPECT_EQ(std::strlen(input->buffer), 1023u);
}

TEST_F(DebugViewsLoop, AButtonsCallRunsOnceInTheNextAsyncPassNotWhileDrawing) {
    LocalValue method;
    Method_CreateFromRoutine(method.get(), Pressed, nullptr);
    Call("dbg_button", {Text("Go"), method});
    // Drops the test's own hold, so that only the button can keep the method through the
    // collection.
    method = LocalValue();
    GC_CollectAll();  // the button's global keeps the method alive
    Tick(2);
    const ImVec4 r = Control(0)->rect;
    int wx = 0, wy = 0;
    // The rectangle is in the overlay's coordinates while mouse events are in window pixels. The
    // click is spelt out here, not left to Click, so that the frames after the release can be
    // counted.
    overlaytest::UiToWindow((r.x + r.z) / 2, (r.y + r.w) / 2, &wx, &wy);
    MouseTo(wx, wy);
    Tick();
    LeftButton(true, wx, wy);
    Tick();
    LeftButton(false, wx, wy);
    Tick(2);  // the release is drawn: the call is queued
    EXPECT_TRUE(g_calls.empty()) << "nothing runs inside the overlay's drawing";
    // More frames than one call needs, so a routine that ran again would show as a second entry.
    Tick(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"async"}));
}

TEST_F(DebugViewsLoop, DeletingSectionsAndViewsTakesWhatTheyHold) {
    LocalValue view = Call("dbg_view", {Text("Kitchen"), Bool(true)});
    LocalValue first = Call("dbg_section", {Text("Stove")});
    LocalValue second = Call("dbg_section", {Text("Oven")});
    EXPECT_EQ(Call("dbg_section_exists", {second})->real, 1);
    Call("dbg_section_delete", {second});
    EXPECT_EQ(Call("dbg_section_exists", {second})->real, 0);
    // Added without naming a section: it lands in "Stove" because deleting "Oven" made that
    // current again.
    Call("dbg_watch", {Ref("heat")});
    EXPECT_EQ(Section(0)->label, "Stove") << "the previous section is current again";
    EXPECT_NE(Section(0)->controls.first, nullptr);

    Call("dbg_view_delete", {view});
    EXPECT_EQ(Call("dbg_view_exists", {view})->real, 0);
    EXPECT_EQ(Call("dbg_section_exists", {first})->real, 0) << "its sections go with it";
    EXPECT_EQ(DebugViews_Count(), 0);
    // The view is already gone, so this must neither fail nor remove anything else.
    Call("dbg_view_delete", {view});  // a stale handle is ignored
    // With no view left, the next control makes the default one anew, as the very first control
    // does.
    Call("dbg_text", {Text("after")});
    ASSERT_EQ(DebugViews_Count(), 1);
    EXPECT_EQ(DebugViews_At(0)->label, "Default");
}

TEST_F(DebugViewsLoop, CopyThenPasteRestoresTheSectionsValues) {
    Set("flag", Bool(true));
    Set("speed", Num(0.5));
    Set("name", Text("soup"));
    Call("dbg_section", {Text("Pot")});
    Call("dbg_checkbox", {Ref("flag")});
    Call("dbg_slider", {Ref("speed"), Num(0), Num(1), Text("Speed")});
    Call("dbg_text_input", {Ref("name")});
    // Refers to the same variable as the slider but under its own label, so the text shows whether
    // a watch was saved.
    Call("dbg_watch", {Ref("speed"), Text("watched")});
    Tick(2);
    ClickCentre(Section()->copyRect);
    char* copied = SDL_GetClipboardText();
    const std::string json = copied;
    // SDL hands out an allocated copy that the caller has to free; the string above has taken its
    // own.
    SDL_free(copied);
    EXPECT_NE(json.find("\"flag\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"speed\""), std::string::npos) << "kept under the reference's label: " << json;
    EXPECT_EQ(json.find("watched"), std::string::npos) << "a watch saves nothing";

    // Each variable gets another value first, so that the old ones can only come back from the
    // clipboard.
    Set("flag", Bool(false));
    Set("speed", Num(0.1));
    Set("name", Text("stew"));
    ClickCentre(Section()->pasteRect);
    EXPECT_EQ(RValue_ToBool(Get("flag").get()), true);
    EXPECT_EQ(Get("speed")->real, 0.5);
    EXPECT_STREQ(RValueString_Text(Get("name")->str), "soup");

    // An array, an object cut off in the middle and text that is no JSON: none of them may change
    // a value.
    for (const char* notAnObject : {"[1, 2]", "{\"flag\": fal", "plain text"}) {
        SDL_SetClipboardText(notAnObject);
        Set("speed", Num(0.2));
        ClickCentre(Section()->pasteRect);
        EXPECT_EQ(Get("speed")->real, 0.2) << notAnObject;
    }
}

TEST_F(DebugViewsLoop, AControlWhoseOwnerWasCollectedIsGreyedAndWritesNothing) {
    // Unlike owner_, this struct is not rooted: this variable alone holds it, and neither the
    // reference nor the checkbox keeps it alive.
    LocalValue gone;
    Struct_NewInto(gone.get());
    Variable_SetOnObject(gone->obj, Variable_FindOrAddName("flag"), ARRAY_INDEX_WHOLE, Bool(false).get());
    LocalValue ref = Call("ref_create", {gone, Text("flag")});
    Set("flag", Bool(false));
    Call("dbg_checkbox", {ref});
    Call("dbg_checkbox", {Ref("flag")});
    Tick(2);
    EXPECT_FALSE(Control(0)->greyed);
    gone = LocalValue();
    GC_CollectAll();
    // The greyed state is worked out while drawing, so it takes a frame to show after the
    // collection.
    Tick();
    EXPECT_TRUE(Control(0)->greyed);
    EXPECT_FALSE(Control(1)->greyed) << "a live owner's control is not";
    LocalValue v;
    EXPECT_FALSE(DebugRef_Get(Index(ref), v.get()));
    // Writing through the dead reference has to report failure, as reading does.
    EXPECT_FALSE(DebugRef_Set(Index(ref), Bool(true).get()));
    ClickCentre(Control(0)->rect);
    EXPECT_FALSE(static_cast<DBGCheckBox*>(Control(0))->state) << "the greyed box does not react";
}

TEST_F(DebugViewsLoop, AColourEditWritesAnInt64WithRedInTheLowByte) {
    LocalValue colour;
    colour->kind = KIND_INT64;
    // The constant is unsigned, so widening it leaves the upper 32 bits zero; a signed one would
    // fill them with ones.
    colour->i64 = int64_t(0xFF204080u);  // red 0x80, green 0x40, blue 0x20, alpha 0xFF
    Set("tint", colour);
    Call("dbg_colour", {Ref("tint")});
    Tick(2);
    // Ctrl and a click make the red field a text field; the typed number goes in with Enter.
    const ImVec4 r = Control(0)->rect;
    Key(SDL_SCANCODE_LCTRL, true);
    // Eight pixels in from the left edge lies within the first field, which is red.
    Click(r.x + 8, (r.y + r.w) / 2);
    Key(SDL_SCANCODE_LCTRL, false);
    TypeText("255");
    Tick(2);
    Key(SDL_SCANCODE_RETURN, true);
    Tick(2);
    Key(SDL_SCANCODE_RETURN, false);
    Tick(2);
    LocalValue written = Get("tint");
    ASSERT_EQ(RValue_Kind(written.get()), uint32_t(KIND_INT64));
    // Only the lowest byte went from 0x80 to 0xFF; green, blue and alpha must come back unchanged.
    EXPECT_EQ(uint64_t(written->i64), 0xFF2040FFu);
}

// The image of a texture the overlay drew in its last frame (within a UI rectangle when one is given):
// the texture coordinates its vertices span.
bool DrawnImage(GRTexture* texture, ImVec2* uvMin, ImVec2* uvMax, const ImVec4* within = nullptr) {
    // Stays false when nothing matches, and then the two outputs are left as they were.
    bool found = false;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& c : list->CmdBuffer) {
            // Commands that carry a callback draw no triangles, so they are passed over along with
            // other textures.
            if (c.UserCallback || c.GetTexID() != static_cast<ImTextureID>(texture)) continue;
            for (unsigned i = 0; i < c.ElemCount; ++i) {
                // Indices count from the command's own vertex offset, so both offsets are needed
                // to reach the vertex in the list.
                const ImDrawVert& v = list->VtxBuffer[int(c.VtxOffset + list->IdxBuffer[int(c.IdxOffset + i)])];
                if (within && (v.pos.x < within->x || v.pos.x > within->z || v.pos.y < within->y || v.pos.y > within->w))
                    continue;
                const ImVec2 uv = v.uv;
                // The first vertex sets both corners; starting from zero would pull the minimum
                // down to 0 for a part that begins further in.
                if (!found) *uvMin = *uvMax = uv;
                uvMin->x = std::min(uvMin->x, uv.x), uvMin->y = std::min(uvMin->y, uv.y);
                uvMax->x = std::max(uvMax->x, uv.x), uvMax->y = std::max(uvMax->y, uv.y);
                found = true;
            }
        }
    }
    return found;
}

TEST_F(DebugViewsLoop, SpriteControlsShowTheirFrameCountingNegativeNumbersFromTheEnd) {
    // Three frames, each a 16 x 16 corner of a 32 x 32 texture of its own.
    const int32_t index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Get(index);
    ASSERT_NE(sprite, nullptr);
    TexturePageEntry entries[3];
    TexturePageEntry* list[3];
    GRTexture* textures[3];
    for (int i = 0; i < 3; ++i) {
        entries[i] = TexturePageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, GR_Texture_Create(32, 32, false, 6)};
        list[i] = &entries[i];
        // Fetched at once, because the drawn commands are matched by this pointer.
        textures[i] = GR_Texture_Fetch(entries[i].texture, {.synchronous = true})->texture;
    }
    sprite->numFrames = sprite->numTPEs = 3;
    // The sprite now points to arrays on the test's stack, which it must not free and which vanish
    // when the test ends.
    sprite->tpes = list;
    // The frames are the test's: the sprite lets go of them before it goes, whatever fails.
    struct Forget {
        int32_t index;
        // Runs on every way out, a failed ASSERT included, and detaches the arrays before
        // Sprite_Delete can reach them.
        ~Forget() {
            CSprite* s = Sprite_Get(index);
            s->numFrames = s->numTPEs = 0;
            s->tpes = nullptr;
            Sprite_Delete(index);
        }
    } forget{index};
    Set("spr", Num(index));
    Set("frame", Num(-1));
    LocalValue method;
    Method_CreateFromRoutine(method.get(), Pressed, nullptr);
    Call("dbg_sprite", {Ref("spr"), Ref("frame")});
    // The part from (4, 4), 100 wide: cut at the frame's right edge.
    Call("dbg_sprite_button", {Text("part"), method, Ref("spr"), Ref("frame"), Num(24), Num(24), Num(4), Num(4),
                               Num(100)});
    Tick(2);
    ImVec2 a, b;
    // Frame numbers wrap around the three frames in both directions: 4 - 3 = 1, -1 + 3 = 2, -4 + 6
    // = 2 and -3 + 3 = 0.
    const struct {
        double frame;
        int shown;
    } kCases[] = {{-1, 2}, {4, 1}, {-4, 2}, {-3, 0}};
    for (const auto& c : kCases) {
        Set("frame", Num(c.frame));
        Tick();
        // All three textures are looked at, so a frame drawn in addition to the right one fails
        // too.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(DrawnImage(textures[i], &a, &b), i == c.shown) << "frame " << c.frame << ", texture " << i;
    }
    // The last case left the frame at -3, so the first texture is showing. The span covers both
    // controls, and the whole sprite sets its ends: 0 to 16 / 32.
    ASSERT_TRUE(DrawnImage(textures[0], &a, &b));
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_FLOAT_EQ(b.x, 0.5f) << "the whole frame: half of its page";
    // The button's part, drawn within its frame padding: its right and bottom edges are the frame's.
    const ImVec4 r = Control(1)->rect;
    EXPECT_FLOAT_EQ(r.z - r.x, 24 + 2 * ImGui::GetStyle().FramePadding.x);
    // Limited to the button's rectangle, since the sprite control draws the same texture
    // elsewhere.
    ASSERT_TRUE(DrawnImage(textures[0], &a, &b, &r));
    // The part starts at 4 of 32 pixels, 0.125. Its width of 100 is cut to the 12 left in the
    // 16-pixel frame, so it ends at 16 / 32 = 0.5.
    EXPECT_FLOAT_EQ(a.x, 4.0f / 32);
    EXPECT_FLOAT_EQ(a.y, 4.0f / 32);
    EXPECT_FLOAT_EQ(b.x, 0.5f) << "cut at the frame's right edge";
    EXPECT_FLOAT_EQ(b.y, 0.5f) << "the frame's height below the part's top";
    // A button with a picture queues its call like a text button: one run, in the asynchronous
    // pass.
    ClickCentre(r);
    Tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"async"}));
}

}  // namespace
}  // namespace VH_UNITY_ID
