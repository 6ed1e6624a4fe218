// The debug-view built-ins through the call gate in the drawing area alone: their argument errors,
// the globals buttons keep their callables in, the glyph queue and the overlay queries.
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
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::Num;

LocalValue Text(const char* s) {
    LocalValue v;
    RValue_AssignString(v.get(), s);
    return v;
}

// Elements go in at indexes 0, 1, 2 and so on. With no items the loop does not run, and the result
// is a default LocalValue, not an array of length 0.
LocalValue List(const std::vector<LocalValue>& items) {
    LocalValue a;
    for (size_t i = 0; i < items.size(); ++i) RValue_SetArrayElement(a.get(), items[i].get(), nullptr, int32_t(i));
    return a;
}

// The drawing area alone: the overlay that keeps views and references is not linked, so the
// built-ins check their arguments and make nothing (the overlay's tests cover what they make).
class DebugViews : public vhdraw::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        GC_InitGlobals();
        // The flags live in the shared core state, so they are cleared here and again in TearDown
        // to keep one test's flags out of the next.
        Core_State().options.debugFlags = 0;
        owner_ = LocalValue();
        Struct_NewInto(owner_.get());
    }
    void TearDown() override {
        Core_State().options.debugFlags = 0;
        DrawTest::TearDown();
    }
    // A new struct for each test, used as the owner that ref_create takes.
    LocalValue owner_;
};

TEST_F(DebugViews, ArgumentErrorsAreRaisedBeforeAnythingIsMade) {
    const LocalValue hp = Call("ref_create", {owner_, Text("hp")}).value;
    EXPECT_EQ(RValue_Kind(hp.get()), uint32_t(KIND_UNDEFINED)) << "no reference table without the overlay";
    EXPECT_EQ(DebugRef_Count(), 0);

    LocalValue sprite;
    // The message names the kind of reference it was given, so this one has to carry the sprite
    // kind to get "got sprite".
    BuiltinVar_OutRef(sprite.get(), 0x1000001, 0);
    EXPECT_EQ(Call("ref_create", {sprite, Text("x")}).error, "argument 0 invalid handle, expecting dbgref got sprite");
    // Numbers are accepted as owners, but these two lead to none, so the call ends in the general
    // error and not in the handle one.
    for (double noOwner : {-4.0, 123456.0})
        EXPECT_EQ(Call("ref_create", {Num(noOwner), Text("x"), Num(2)}).error, "Unable to create a ref") << noOwner;

    LocalValue bad;
    // The kind is right this time, but no reference 999 exists, so the lookup is what fails.
    BuiltinVar_OutRef(bad.get(), 0x4000002, 999);
    EXPECT_NE(Call("dbg_watch", {bad}).error.find("invalid reference to (dbgref)"), std::string::npos);
    EXPECT_EQ(Call("dbg_button", {Text("four"), Text("not a function")}).error, "argument 1 needs to be function");
    // The reference is the same dead one that dbg_watch refused, yet the error is about the
    // arrays: that check comes first.
    EXPECT_EQ(Call("dbg_drop_down", {bad, Text("red,green"), List({Text("a")})}).error,
              "dbg_drop_down :: when value array is not provided, label array is not supported.");
    EXPECT_EQ(RValue_Kind(Call("dbg_view_exists", {Num(5)}).value.get()), uint32_t(KIND_BOOL));
    EXPECT_EQ(Call("dbg_view_exists", {Num(5)}).value->real, 0);
}

TEST_F(DebugViews, ButtonsKeepTheirCallablesInNumberedGlobals) {
    // The two dbg_button calls take numbers 0 and 1, and dbg_sprite_button starts again at 0. All
    // three pass the same callable, so the check on number 0 holds whichever builder wrote it
    // last.
    const LocalValue fn = Num(vhgfx::BuiltinIndexOf("draw_clear"));
    Call("dbg_button", {Text("one"), fn});
    Call("dbg_button", {Text("two"), fn, Num(80)});
    Call("dbg_sprite_button", {Text("three"), fn, Num(0), Num(0)});
    // Each builder counts from 0.
    for (const char* name : {"@@DbgRef0@@", "@@DbgRef1@@"}) {
        RValue held{};
        // Looking up the name adds it if needed, so only the result of the read shows that a
        // button stored something.
        ASSERT_TRUE(Variable_GetFromObject(Variable_GlobalObject(), Variable_FindOrAddName(name), ARRAY_INDEX_WHOLE, &held))
            << name;
        EXPECT_EQ(RValue_ToReal(&held), fn.get()->real) << name;
        // A bare RValue does not release what it holds, unlike LocalValue. The check above is an
        // EXPECT so that this line is still reached when it fails.
        RValue_Destroy(&held);
    }
}

TEST_F(DebugViews, GlyphFilesAreQueuedWholeAndMissingOnesIgnored) {
    vhdraw::ScratchSaveArea saves("debug_glyphs");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the built-in reads them.
    std::ofstream(saves.Folder() / "glyphs.ttf", std::ios::binary) << "FONTDATA";
    EXPECT_EQ(Call("dbg_add_font_glyphs", {Text("no_such_font.ttf"), Num(12)}).error, "");
    EXPECT_TRUE(DebugView_FontGlyphs().empty());
    Call("dbg_add_font_glyphs", {Text("glyphs.ttf"), Num(12)});
    // Stops the test before the index below would read from an empty queue.
    ASSERT_EQ(DebugView_FontGlyphs().size(), 1u);
    const DebugFontGlyphs& queued = DebugView_FontGlyphs()[0];
    // These eight bytes are no real font: the queue takes the file's content as it is, without
    // parsing it.
    EXPECT_EQ(std::string(queued.data.begin(), queued.data.end()), "FONTDATA");
    EXPECT_EQ(queued.size, 12);
    // The call gave no range, and -1 records that.
    EXPECT_EQ(queued.range, -1);
}

TEST_F(DebugViews, TheOverlayNeverTakesTheMouseOrTheKeyboard) {
    for (const char* query : {"is_mouse_over_debug_overlay", "is_keyboard_used_debug_overlay"}) {
        const auto r = Call(query);
        // The kind is checked as well as the value, since a plain number 0 would pass the second
        // check alone.
        EXPECT_EQ(RValue_Kind(r.value.get()), uint32_t(KIND_BOOL)) << query;
        EXPECT_EQ(r.value.get()->real, 0) << query;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
