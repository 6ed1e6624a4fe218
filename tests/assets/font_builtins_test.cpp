// The font_* built-ins through the call gate over fonts the game data, font_add and sprites make:
// the recording device for the tables and the structs, FreeType fonts for the SDF switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runner/assets/font.h"
#include "runner/assets/font_builtins.h"
#include "runner/assets/font_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_members.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/font_texture_page_size.h"
#include "tests/assets/sprite_data.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"
#include "tests/support/console_capture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::CallBuiltin;
using vhgfx::Num;

// A call's result with its struct members and array elements read as numbers.
struct Result : vhgfx::CallResult {
    // Null both when the result is not a struct and when the struct lacks the member, so a call
    // that returned undefined can be queried without a crash.
    RValue* Member(const char* name) const {
        return RValue_Kind(value.get()) == KIND_OBJECT ? Struct_GetMember(value.get()->obj, name) : nullptr;
    }
    // A missing member reads as -12345, a value no test expects. That keeps it apart from real
    // results such as 0 or the -1 of spriteIndex.
    double Number(const char* name) const {
        const RValue* m = Member(name);
        return m ? RValue_ToReal(m) : -12345;
    }
};

// Result adds only readers to the base type, so the base is filled in directly from what
// CallBuiltin returns.
Result Call(const char* name, std::vector<LocalValue> args = {}) { return {CallBuiltin(name, std::move(args))}; }

// One font page the gamedata tool renders: "A", "B" and "é" (two bytes in UTF-8), then a slot left
// empty.
constexpr const char* kFonts = R"(, "tpes": [{"x": 0, "y": 0, "w": 2, "h": 1, "texture": 0}],
  "sprites": [{"name": "spr_ab", "frames": [0, 0]}],
  "fonts": [{"name": "fnt_menu", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "size": 12,
             "characters": {"ranges": [[65, 66], [233, 233]]}}, null])";

// Every test starts with font 0 loaded from the game data and slot 1 empty. The tests use 1 for a
// font that is missing inside the table and 9 for an index outside it.
class FontBuiltins : public spritetest::SpriteData<vhgfx::NullDisplayTest> {
protected:
    void SetUp() override {
        // Nothing is loaded if the built-ins could not be set up, so the assertions below do not
        // run in that case.
        if (!SetUpBuiltins()) return;
        ASSERT_TRUE(FontBuiltins_RowsInstalled());
        Font_SetTexturePageSize(1024);
        Load({"##"}, kFonts);
        // Stops here if the font did not load, since the tests read through Font_Get(0) without
        // checking it.
        ASSERT_TRUE(Font_Exists(0));
    }
    // The built-ins are ended before the base class takes down the data they work on.
    void TearDown() override {
        EndBuiltins();
        SpriteData::TearDown();
    }
    // A FreeType font as font_add makes it.
    static int32_t AddFreeType() {
        // The face is asked for by name and not by path, so the search must reach the system's
        // shared data directory. The last argument overwrites any value already in the
        // environment, and the change lasts for the rest of the process.
        setenv("XDG_DATA_DIRS", "/usr/share", 1);
        return Font_AddFile("DejaVuSans", 12, false, false, 32, 127);
    }
};

TEST_F(FontBuiltins, InfoNamesGlyphsByTheirUtf8Text) {
    const Result info = Call("font_get_info", {Num(0)});
    ASSERT_EQ(info.error, "");
    CFontVH* f = Font_Get(0);
    const TexturePageEntry* tpe = f->GetTexture();
    // The page checks below add this entry's position, so they cannot run without it.
    ASSERT_NE(tpe, nullptr);
    EXPECT_EQ(info.Number("spriteIndex"), -1);
    EXPECT_EQ(info.Number("texture"), tpe->texture);
    // The kind is checked separately because Number would read a plain number 0 and a false
    // boolean alike.
    EXPECT_EQ(RValue_Kind(info.Member("freetype")), uint32_t(KIND_BOOL));
    EXPECT_EQ(info.Number("freetype"), 0);
    ASSERT_NE(info.Member("effectParams"), nullptr);

    RValue* glyphs = info.Member("glyphs");
    ASSERT_EQ(RValue_Kind(glyphs), uint32_t(KIND_OBJECT));
    // Glyph structs are keyed by the character's UTF-8 text. U+00E9 takes two bytes there, C3 A9,
    // whereas its "char" member holds the plain code 0xE9.
    RValue* e = Struct_GetMember(glyphs->obj, "\xC3\xA9");
    ASSERT_NE(e, nullptr) << "named by the two-byte text";
    const FontGlyph* g = f->GetGlyph(0xE9, false);
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(e->obj, "char")), 0xE9);
    // The font stores x relative to its own texture page entry. The info adds the entry's x, so a
    // script can use the value directly on the whole page.
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(e->obj, "x")), g->x + tpe->x) << "on the page, not in the entry";
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(e->obj, "w")), g->w);
    EXPECT_NE(Struct_GetMember(glyphs->obj, "A"), nullptr);

    // A sprite font's glyphs hold only their character.
    const int32_t sprite = Font_AddSpriteString(0, "ab", 1, 0);
    // The assertion matters because a failed add would give a negative index, and the info would
    // then be asked for a font that does not exist.
    ASSERT_GE(sprite, 0);
    const Result s = Call("font_get_info", {Num(sprite)});
    EXPECT_EQ(s.Number("spriteIndex"), 0);
    RValue* b = Struct_GetMember(s.Member("glyphs")->obj, "b");
    ASSERT_NE(b, nullptr);
    // Exactly one member: a sprite font's glyph struct has no x or w as the game data font's has.
    EXPECT_EQ(b->obj->MemberCount(), 1);
    // The two could be mixed up, as "b" is the second character of the string: its frame would be
    // 1, but the member must hold 98.
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(b->obj, "char")), 'b') << "the character, not the frame";

    EXPECT_EQ(RValue_Kind(Call("font_get_info", {Num(1)}).value.get()), uint32_t(KIND_UNDEFINED)) << "an empty slot";
}

TEST_F(FontBuiltins, TextureUvsAndGlyphPlacesAgreeWithTheTextureBuiltins) {
    const TexturePageEntry* tpe = Font_Get(0)->GetTexture();
    const Result texture = Call("font_get_texture", {Num(0)});
    // The later calls pass this value on as a texture handle, so the test stops if the font did
    // not give a pointer.
    ASSERT_EQ(RValue_Kind(texture.value.get()), uint32_t(KIND_PTR));
    const Result fromTexture = Call("texture_get_uvs", {texture.value});
    const Result fromFont = Call("font_get_uvs", {Num(0)});
    const double pageWidth = Call("texture_get_width", {texture.value}).value->real;
    // This width is the divisor further down, and it also proves that the texture built-ins accept
    // the font's handle.
    ASSERT_GT(pageWidth, 1) << "the handle is the font's entry";
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(fromFont.At(i), fromTexture.At(i)) << i;
    // Element 2 is the right edge as a fraction of the page width. An entry at x 0 that is 256
    // wide on a 1024 page would give 0.25.
    EXPECT_DOUBLE_EQ(fromFont.At(2), (tpe->x + tpe->w) / pageWidth);

    const Result glyph = Call("font_cache_glyph", {Num(0), Num('B')});
    // The same shift as in font_get_info: the glyph's x inside the entry plus the entry's x on the
    // page.
    EXPECT_EQ(glyph.Number("x"), Font_Get(0)->GetGlyph('B', false)->x + tpe->x);
    // A code the font lacks falls back to U+25AF, which it lacks too: nothing.
    EXPECT_EQ(RValue_Kind(Call("font_cache_glyph", {Num(0), Num('Z')}).value.get()), uint32_t(KIND_UNDEFINED));

    // One argument list serves all three names; 65 is the glyph code that font_cache_glyph takes.
    // Slot 1 lies inside the table but is empty, which gives this message and not the one for a
    // bad reference.
    for (const char* name : {"font_get_uvs", "font_get_texture", "font_cache_glyph"})
        EXPECT_EQ(Call(name, {Num(1), Num(65)}).error, "trying to get texture from non-existing font") << name;
    // Only part of the text is matched, because the reader's message holds more than this phrase.
    EXPECT_NE(Call("font_get_uvs", {Num(9)}).error.find("invalid reference to (font)"), std::string::npos)
        << "outside the table: the reader's report";
}

TEST_F(FontBuiltins, SdfSwitchesBelongToFreeTypeFontsAndSpreadsStayInRange) {
    const int32_t ft = AddFreeType();
    ASSERT_GE(ft, 0);
    vhtest::ConsoleCapture console;
    // The values just outside the range of 2 to 32. Each is reported on the console and raises no
    // script error, so the game goes on.
    for (int bad : {1, 33}) {
        EXPECT_EQ(Call("font_sdf_spread", {Num(ft), Num(bad)}).error, "") << "only a console line";
        const std::string line = "font_sdf_spread() - specified spread value " + std::to_string(bad) +
                                 " out of range (must be between 2 and 32)\n";
        EXPECT_TRUE(console.Contains(line.c_str())) << console.Text();
    }
    // Read after both refused calls: the spread is still not 1, so the refused value was not
    // stored.
    const double before = Call("font_get_sdf_spread", {Num(ft)}).value->real;
    EXPECT_NE(before, 1);
    // Both ends of the range are allowed, and each must read back unchanged.
    for (int good : {2, 32}) {
        Call("font_sdf_spread", {Num(ft), Num(good)});
        EXPECT_EQ(Call("font_get_sdf_spread", {Num(ft)}).value->real, good);
    }
    Call("font_enable_sdf", {Num(ft), Num(1)});
    EXPECT_EQ(Call("font_get_sdf_enabled", {Num(ft)}).value->real, 1);

    // Font 0 comes from the game data and not from font_add, so both setters refuse it. Unlike a
    // spread out of range, this is a raised error.
    EXPECT_EQ(Call("font_sdf_spread", {Num(0), Num(8)}).error,
              "font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using font_add()");
    EXPECT_EQ(Call("font_enable_sdf", {Num(0), Num(1)}).error,
              "font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for freetype fonts "
              "added using font_add()");
    struct Missing {
        const char* name;
        const char* message;
    };
    // Slot 1 is empty, and each built-in must name itself in its message. The 4 is only there to
    // fill the second argument; the font lookup fails first.
    for (const Missing m : {Missing{"font_sdf_spread", "font_sdf_spread() - font not found"},
                            Missing{"font_get_sdf_spread", "font_get_sdf_spread() - font not found"},
                            Missing{"font_enable_sdf", "font_enable_sdf() - font not found"},
                            Missing{"font_get_sdf_enabled", "font_get_sdf_enabled() - font not found"},
                            Missing{"font_enable_effects", "font_enable_effects() - font not found"}})
        EXPECT_EQ(Call(m.name, {Num(1), Num(4)}).error, m.message) << m.name;
}

TEST_F(FontBuiltins, EffectsSwitchAndSettingsShowInTheInfo) {
    LocalValue params;
    // p points at the struct that params holds, so it is usable only while params keeps it.
    QBObjectBase* p = Struct_NewInto(params.get());
    p->SetMemberBool("glowEnable", true, 0);
    p->SetMemberReal("outlineDistance", 3, 0);
    // The second argument is the switch and the third carries the settings. Only two members are
    // set.
    EXPECT_EQ(Call("font_enable_effects", {Num(0), Num(1), params}).error, "");
    const Result info = Call("font_get_info", {Num(0)});
    // Reads the state back through the script's own view of the font, which shows that the switch
    // and the settings both reached it.
    EXPECT_EQ(info.Number("effectsEnabled"), 1);
    RValue* effects = info.Member("effectParams");
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(effects->obj, "glowEnable")), 1);
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(effects->obj, "outlineDistance")), 3);
    // Switching off keeps the settings; a third argument that is no struct is not read.
    Call("font_enable_effects", {Num(0), Num(0), Num(7)});
    // Checked on the font itself, where the script member "glowEnable" is kept as glowEnabled. It
    // is still true from the first call, since switching off changes only the enabled flag here.
    EXPECT_FALSE(Font_Get(0)->effects.enabled);
    EXPECT_TRUE(Font_Get(0)->effects.glowEnabled);
}

}  // namespace
}  // namespace VH_UNITY_ID
