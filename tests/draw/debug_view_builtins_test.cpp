// The debug-view built-ins through the call gate: references made by ref_create, views, sections and
// the controls each builder adds to the overlay's tables with its defaults.
#include <cfloat>
#include <fstream>
#include <string>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/game_options_state.h"
#include "runner/core/gc_globals.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/struct_members.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/draw/standins/debug_views.h"
#include "tests/draw/display_save_area.h"
#include "tests/draw/draw_fixture.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::Num;

LocalValue Text(const char* s) {
    LocalValue v;
    RValue_AssignString(v.get(), s);
    return v;
}

LocalValue List(const std::vector<LocalValue>& items) {
    LocalValue a;
    for (size_t i = 0; i < items.size(); ++i) RValue_SetArrayElement(a.get(), items[i].get(), nullptr, int32_t(i));
    return a;
}

int32_t RefIndex(const LocalValue& v) { return int32_t(uint32_t(uint64_t(v.get()->i64))); }

class DebugViews : public vhdraw::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        GC_InitGlobals();
        RunnerDebugFlags = 0;
        owner_ = LocalValue();
        Struct_NewInto(owner_.get());
    }
    void TearDown() override {
        RunnerDebugFlags = 0;
        DrawTest::TearDown();
    }
    // A reference to a member of a struct, made as a game makes it.
    LocalValue Ref(const char* member) {
        const auto r = Call("ref_create", {owner_, Text(member)});
        EXPECT_EQ(r.error, "");
        return r.value;
    }
    static const std::vector<DBGControl>& Controls() { return DebugView_Controls(); }
    LocalValue owner_;
};

TEST_F(DebugViews, RefCreateNamesVariablesMembersAndElements) {
    const LocalValue hp = Ref("hp");
    ASSERT_EQ(RValue_Kind(hp.get()), uint32_t(KIND_REF));
    const DebugRef* r = DebugRef_Get(RefIndex(hp));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "hp");
    EXPECT_EQ(r->variable, Variable_FindOrAddName("hp"));
    EXPECT_EQ(r->owner, owner_->obj);
    EXPECT_EQ(r->index, kDebugNoIndex);

    // On a debug reference: the third argument is the element, not the second.
    const DebugRef* element = DebugRef_Get(RefIndex(Call("ref_create", {hp, Num(3), Num(7)}).value));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->kind, DebugRef::Kind::Element);
    EXPECT_EQ(element->index, 7);
    EXPECT_EQ(element->parent, RefIndex(hp));
    EXPECT_EQ(DebugRef_Get(RefIndex(Call("ref_create", {hp, Num(3), Num(-2)}).value))->index, kDebugNoIndex);
    EXPECT_EQ(DebugRef_Get(RefIndex(Call("ref_create", {hp, Num(4)}).value))->index, 4);
    EXPECT_EQ(DebugRef_Get(RefIndex(Call("ref_create", {hp, Text("max")}).value))->kind, DebugRef::Kind::Member);
    const LocalValue slot = Ref("slot");
    const DebugRef* fromRef = DebugRef_Get(RefIndex(Call("ref_create", {hp, slot}).value));
    EXPECT_EQ(fromRef->kind, DebugRef::Kind::FromRef);
    EXPECT_EQ(fromRef->indexRef, RefIndex(slot));

    LocalValue sprite;
    BuiltinVar_OutRef(sprite.get(), 0x1000001, 0);
    EXPECT_EQ(Call("ref_create", {hp, sprite}).error, "argument 1 invalid handle, expecting dbgref got sprite");
    EXPECT_EQ(Call("ref_create", {sprite, Text("x")}).error, "argument 0 invalid handle, expecting dbgref got sprite");
    const int before = DebugRef_Count();
    for (double noOwner : {-4.0, 123456.0})
        EXPECT_EQ(Call("ref_create", {Num(noOwner), Text("x"), Num(2)}).error, "Unable to create a ref") << noOwner;
    EXPECT_EQ(DebugRef_Count(), before) << "nothing made";
}

TEST_F(DebugViews, ControlsGoToTheCurrentViewAndSectionOncePerReference) {
    const LocalValue view = Call("dbg_view", {Text("Kitchen"), Num(1)}).value;
    ASSERT_EQ(RValue_Kind(view.get()), uint32_t(KIND_PTR));
    const LocalValue section = Call("dbg_section", {Text("Stove")}).value;
    const LocalValue a = Ref("a"), b = Ref("b");
    Call("dbg_checkbox", {List({a, b}), Text("x")});
    ASSERT_EQ(Controls().size(), 2u);
    for (const DBGControl& c : Controls()) {
        EXPECT_EQ(c.kind, DbgControlKind::CheckBox);
        EXPECT_EQ(c.label, "x");
        EXPECT_EQ(c.view, view.get()->ptr);
        EXPECT_EQ(c.section, section.get()->ptr);
    }
    EXPECT_EQ(Controls()[1].ref, RefIndex(b));
    EXPECT_EQ(RunnerDebugFlags & 0x40000100u, 0x40000100u) << "the overlay is shown";

    EXPECT_EQ(Call("dbg_view_exists", {view}).value->real, 1);
    EXPECT_EQ(Call("dbg_section_exists", {section}).value->real, 1);
    Call("dbg_view_delete", {view});
    EXPECT_TRUE(Controls().empty()) << "the view's controls go with it";
    EXPECT_EQ(Call("dbg_view_exists", {view}).value->real, 0);
    EXPECT_EQ(Call("dbg_section_exists", {section}).value->real, 0);
    // A stale pointer or a number is ignored.
    EXPECT_EQ(Call("dbg_view_delete", {view}).error, "");
    EXPECT_EQ(Call("dbg_section_delete", {section}).error, "");
    EXPECT_EQ(RValue_Kind(Call("dbg_view_exists", {Num(5)}).value.get()), uint32_t(KIND_BOOL));
    EXPECT_EQ(Call("dbg_view_exists", {Num(5)}).value->real, 0);
}

TEST_F(DebugViews, BuildersFillTheirDefaults) {
    const LocalValue r = Ref("speed");
    Call("dbg_slider", {r});
    Call("dbg_slider_int", {r, Num(0), Num(10), Text("speed"), Num(2)});
    Call("dbg_text_input", {r});
    Call("dbg_text_separator", {Text("--")});
    Call("dbg_text", {Text("hello")});
    ASSERT_EQ(Controls().size(), 5u);
    const DBGControl& slider = Controls()[0];
    EXPECT_EQ(slider.min, DBL_MIN) << "the smallest positive normal double";
    EXPECT_EQ(slider.max, DBL_MAX);
    EXPECT_EQ(slider.step, -1);
    EXPECT_FALSE(slider.hasLabel);
    EXPECT_EQ(Controls()[1].kind, DbgControlKind::SliderInt);
    EXPECT_EQ(Controls()[1].max, 10);
    EXPECT_EQ(Controls()[1].label, "speed");
    EXPECT_EQ(Controls()[2].text, "s");
    EXPECT_EQ(Controls()[3].text, "--");
    EXPECT_EQ(Controls()[3].ref, -1);
    EXPECT_EQ(Controls()[4].text, "hello");

    LocalValue bad;
    BuiltinVar_OutRef(bad.get(), 0x4000002, 999);
    EXPECT_NE(Call("dbg_watch", {bad}).error.find("invalid reference to (dbgref)"), std::string::npos);
    EXPECT_EQ(Controls().size(), 5u);
}

TEST_F(DebugViews, ButtonsKeepTheirCallablesInNumberedGlobals) {
    const LocalValue fn = Num(vhgfx::BuiltinIndexOf("draw_clear"));
    const LocalValue sprite = Ref("sprite"), frame = Ref("frame");
    Call("dbg_button", {Text("one"), fn});
    Call("dbg_button", {Text("two"), fn, Num(80)});
    Call("dbg_sprite_button", {Text("three"), fn, sprite, frame});
    ASSERT_EQ(Controls().size(), 3u);
    const char* names[] = {"@@DbgRef0@@", "@@DbgRef1@@", "@@DbgRef0@@"};
    for (int i = 0; i < 3; ++i) {
        const DebugRef* ref = DebugRef_Get(Controls()[size_t(i)].ref);
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->name, names[i]) << "each builder counts from 0";
        EXPECT_EQ(ref->owner, Variable_GlobalObject());
        RValue held{};
        ASSERT_TRUE(Variable_GetFromObject(Variable_GlobalObject(), ref->variable, ARRAY_INDEX_WHOLE, &held));
        EXPECT_EQ(RValue_ToReal(&held), fn.get()->real);
        RValue_Destroy(&held);
    }
    EXPECT_EQ(Controls()[1].numbers, (std::vector<int64_t>{80, 25}));
    EXPECT_EQ(Controls()[2].numbers,
              (std::vector<int64_t>{RefIndex(sprite), RefIndex(frame), 0, 0, 0, 0, 0, 0, 0xFF000000, -1}));
    EXPECT_EQ(Call("dbg_button", {Text("four"), Text("not a function")}).error, "argument 1 needs to be function");
    EXPECT_EQ(Controls().size(), 3u);
}

TEST_F(DebugViews, DropDownsTakeAChoicesTextOrValuesWithNames) {
    const LocalValue r = Ref("mode");
    EXPECT_EQ(Call("dbg_drop_down", {r, Text("spec"), List({Text("a")})}).error,
              "dbg_drop_down :: when value array is not provided, label array is not supported.");
    EXPECT_TRUE(Controls().empty());
    Call("dbg_drop_down", {r, Text("Low:1,High:2"), Text("Heat")});
    Call("dbg_drop_down", {r, List({Num(1), Num(2)}), List({Text("one")}), Text("Count")});
    Call("dbg_drop_down", {r, List({Num(5)})});
    ASSERT_EQ(Controls().size(), 3u);
    EXPECT_EQ(Controls()[0].kind, DbgControlKind::DropDown);
    EXPECT_EQ(Controls()[0].text, "Low:1,High:2");
    EXPECT_EQ(Controls()[0].label, "Heat");
    EXPECT_EQ(Controls()[1].names, (std::vector<std::string>{"one", "2"})) << "names past the list are the values";
    EXPECT_EQ(Controls()[1].label, "Count");
    EXPECT_EQ(Controls()[2].names, (std::vector<std::string>{"5"}));
    EXPECT_FALSE(Controls()[2].hasLabel);
}

TEST_F(DebugViews, GlyphFilesAreQueuedWholeAndMissingOnesIgnored) {
    vhdraw::ScratchSaveArea saves("debug_glyphs");
    std::ofstream(saves.Folder() / "glyphs.ttf", std::ios::binary) << "FONTDATA";
    EXPECT_EQ(Call("dbg_add_font_glyphs", {Text("no_such_font.ttf"), Num(12)}).error, "");
    EXPECT_TRUE(DebugView_FontGlyphs().empty());
    Call("dbg_add_font_glyphs", {Text("glyphs.ttf"), Num(12)});
    ASSERT_EQ(DebugView_FontGlyphs().size(), 1u);
    const DebugFontGlyphs& queued = DebugView_FontGlyphs()[0];
    EXPECT_EQ(std::string(queued.data.begin(), queued.data.end()), "FONTDATA");
    EXPECT_EQ(queued.size, 12);
    EXPECT_EQ(queued.range, -1);
}

TEST_F(DebugViews, TheOverlayNeverTakesTheMouseOrTheKeyboard) {
    for (const char* query : {"is_mouse_over_debug_overlay", "is_keyboard_used_debug_overlay"}) {
        const auto r = Call(query);
        EXPECT_EQ(RValue_Kind(r.value.get()), uint32_t(KIND_BOOL)) << query;
        EXPECT_EQ(r.value.get()->real, 0) << query;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
