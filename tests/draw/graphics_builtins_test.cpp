// The "Graphic.." table: its order, counts and shared handlers, and the rows still to come.
#include "runner/core/builtin_table.h"
#include "tests/draw/draw_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace VH_UNITY_ID {

namespace {

using vhdraw::DrawTest;
using GraphicsTable = DrawTest;

// Checks the built-in table by position and by name without running most of its handlers. Row
// turns a name into its index and the index into the table entry, whose handler and argument count
// the tests then compare.
const BuiltinFunctionEntry* Row(const char* name) { return Builtin_EntryAt(vhgfx::BuiltinIndexOf(name)); }

TEST_F(GraphicsTable, HoldsTheNamesInOrderWithTheirCounts) {
    // Rows run from 0 to 306, so the last place listed below is also the end of the table. A wrong
    // count stops the test before the places are looked at.
    ASSERT_EQ(Builtin_Count(), 307);
    // The first and last row of each family, at their places.
    const struct {
        int index;
        const char* name;
        // A count of -1 is no fixed number, as for surface_create, which takes its arguments as a
        // list of varying length.
        int argCount;
    } places[] = {
        {0, "display_get_width", 0},          {8, "draw_enable_drawevent", 1},
        {65, "screen_save_part", 5},          {66, "draw_getpixel", 2},
        {91, "merge_colour", 3},              {92, "draw_clear", 1},
        {96, "draw_clear_ext", -1},           {129, "draw_set_circle_precision", 1},
        {130, "draw_primitive_begin", 1},     {138, "draw_vertex_texture_colour", 6},
        {139, "sprite_get_uvs", 2},           {179, "draw_self", 0},
        {190, "shader_enable_corner_id", 1},  {191, "surface_create", -1},
        {226, "skeleton_animation_set", 1},   {279, "skeleton_find_slot", 3},
        {280, "draw_enable_swf_aa", 1},       {282, "draw_get_swf_aa_level", 0},
        {283, "ref_create", -1},              {306, "is_keyboard_used_debug_overlay", -1},
    };
    // A row added or dropped shifts the ones after it: one more before draw_getpixel would move it
    // from 66 to 67, and the name check at 66 would fail.
    for (const auto& p : places) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(p.index);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, p.name) << "row " << p.index;
        EXPECT_EQ(e->argCount, p.argCount) << p.name;
    }
}

TEST_F(GraphicsTable, SpellingsShareOneHandlerAndKeepTheirOwnCounts) {
    const struct {
        const char *a, *b;
        // Counts belong to the row and not to the handler, so two spellings may differ: the
        // roundrect pair has 9 and 7 on one handler.
        int countA, countB;
    } pairs[] = {
        {"draw_set_color", "draw_set_colour", 1, 1},
        {"make_color_hsv", "make_colour_hsv", 3, 3},
        {"draw_roundrect_color_ext", "draw_roundrect_colour_ext", 9, 7},
        {"skeleton_animation_get", "skeleton_animation_get_ext", 0, 1},
        {"draw_vertex_texture_color", "draw_vertex_texture_colour", 6, 6},
    };
    for (const auto& p : pairs) {
        ASSERT_NE(Row(p.a), nullptr) << p.a;
        ASSERT_NE(Row(p.b), nullptr) << p.b;
        EXPECT_EQ(Row(p.a)->handler, Row(p.b)->handler) << p.a;
        EXPECT_EQ(Row(p.a)->argCount, p.countA) << p.a;
        EXPECT_EQ(Row(p.b)->argCount, p.countB) << p.b;
    }
    // Two unrelated names must differ, or the equal handlers above would prove nothing.
    EXPECT_NE(Row("draw_set_color")->handler, Row("draw_get_color")->handler);
}

// The skeleton rows; the sprite and surface rows the assets area fills are checked on the whole
// runner's table (tests/app/builtin_table_test.cpp).
TEST_F(GraphicsTable, RowsOfLaterSubsystemsSayTheyAreNotAvailable) {
    for (const char* name : {"skeleton_animation_get", "draw_skeleton"}) {
        EXPECT_EQ(Row(name)->handler, &Builtin_Unavailable) << name;
        // One handler serves both rows, so the error has to carry the name that was called.
        EXPECT_EQ(Call(name).error, std::string(name) + "() is not available in this runner yet");
    }
    // These handlers are only compared, not called, so the rows need no arguments here. A name
    // with skeleton or swf in it can still have a working row.
    for (const char* name : {"draw_enable_skeleton_blendmodes", "draw_enable_swf_aa", "draw_getpixel", "draw_path", "surface_create",
                             "surface_copy_part", "window_set_caption", "texture_get_uvs", "dbg_view", "screen_save", "draw_text",
                             "string_width"})
        EXPECT_NE(Row(name)->handler, &Builtin_Unavailable) << name;
}

}  // namespace
}  // namespace VH_UNITY_ID
