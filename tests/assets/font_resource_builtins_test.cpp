// The font resource built-ins through the call gate: a tool-written font's properties, sprite fonts
// added, replaced and deleted at run time, and the anti-aliasing switch of fonts added from files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/assets/resource_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/game_header.h"
#include "runner/shell/font_texture_page_size.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/sprite_data.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using restest::CallBuiltin;
using restest::Ref;

namespace {

// The type part of a font reference: Ref pairs it with a table index to make an argument, and a
// reference returned by font_add_sprite is checked to carry the same type.
constexpr uint32_t kFontRef = 0x1000006;

// A three-frame sprite to make sprite fonts from, and one rendered font.
constexpr const char* kFonts = R"(, "tpes": [{"x": 0, "y": 0, "w": 2, "h": 1, "texture": 0}],
  "sprites": [{"name": "spr_digits", "frames": [0, 0, 0]}],
  "fonts": [{"name": "fnt_menu", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "size": 12,
             "bold": true, "characters": {"ranges": [[65, 70]]}}])";

// Loads one sprite and one rendered font into the tables, then lets each test call the built-ins
// by name. The rendered font takes index 0, so the first font a test adds is expected at index 1.
class FontResourceBuiltins : public spritetest::SpriteData<vhgfx::NullDisplayTest> {
protected:
    void SetUp() override {
        SpriteData::SetUp();
        // The tests provoke errors on purpose and read their text from the call result, so dialogs
        // stay off until TearDown turns them on again.
        Core_State().errors.showDialogs = false;
        // The table is emptied before the resource functions go in, and again in TearDown, so
        // entries from another test do not mix with these.
        Builtin_FreeTable();
        ResourceFunctions_Init();
        Font_SetTexturePageSize(1024);
        // The page is one row of two opaque pixels, just what the 2 x 1 page entry in kFonts
        // covers.
        Load({"##"}, kFonts);
        ASSERT_TRUE(Font_Exists(0));
    }
    void TearDown() override {
        // One test turns anti-aliasing off and another leaves errors suppressed. Both switches
        // outlive a test, so they are put back here even when the test stopped at a failed
        // assertion.
        Font_SetAddAntiAlias(true);
        Core_State().errors.suppressed = false;
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        SpriteData::TearDown();
    }
    // Whether the font has a glyph of its own for the character.
    static bool Has(int32_t font, uint32_t code) {
        // A non-null glyph is not enough, because GetGlyph may answer a missing code with the
        // fallback rectangle; the code of the returned glyph has to match. Passing false looks the
        // glyph up without rendering it into a cache.
        CFontVH* f = Font_Get(font);
        const FontGlyph* g = f ? f->GetGlyph(code, false) : nullptr;
        return g && g->ch == code;
    }
};

TEST_F(FontResourceBuiltins, PropertiesOfAFontAndOfNone) {
    const LocalValue font = Ref(kFontRef, 0);
    EXPECT_EQ(CallBuiltin("font_get_name", {font}).Text(), "fnt_menu");
    // font_get_name gives the resource name, while this one gives the face name stored in the
    // font.
    EXPECT_EQ(CallBuiltin("font_get_fontname", {font}).Text(), Font_Get(0)->name);
    EXPECT_EQ(CallBuiltin("font_get_size", {font}).Real(), 12);
    EXPECT_EQ(CallBuiltin("font_get_bold", {font}).Real(), 1);
    EXPECT_EQ(CallBuiltin("font_get_italic", {font}).Real(), 0);
    EXPECT_EQ(CallBuiltin("font_get_first", {font}).Real(), 65);
    EXPECT_EQ(CallBuiltin("font_get_last", {font}).Real(), 70);

    // The number after "max is" is the count of fonts in the table: one is loaded and index 7 is
    // asked for.
    const std::string range = "invalid reference to (font) - requested 7 max is 1";
    // The reported flag is compared both ways below, so a getter that stays silent fails as surely
    // as a font_exists that raises the range error.
    const struct {
        const char* name;
        double result;
        bool reported;
    } missing[] = {{"font_get_first", -1, true}, {"font_get_last", -1, true}, {"font_get_size", 0, true},
                   {"font_get_bold", 0, true},   {"font_exists", 0, false}};
    for (const auto& m : missing) {
        const restest::Call c = CallBuiltin(m.name, {7.0});
        EXPECT_EQ(c.Real(), m.result) << m.name;
        EXPECT_EQ(c.error.find(range) != std::string::npos, m.reported) << m.name << ": " << c.error;
    }
    // The two name getters answer a bad index quietly, with "<undefined>" and an empty string.
    const restest::Call name = CallBuiltin("font_get_name", {7.0});
    EXPECT_EQ(name.Text(), "<undefined>");
    EXPECT_EQ(name.error, "");
    EXPECT_EQ(CallBuiltin("font_get_fontname", {7.0}).Text(), "");
    EXPECT_EQ(CallBuiltin("font_set_cache_size", {0.0, 100.0}).Real(), 0);
}

TEST_F(FontResourceBuiltins, SpriteFontsAreAddedReplacedAndDeleted) {
    // Sprite 0 has three frames and the first character is 48, so the frames become '0', '1' and
    // '2', and '3' has no glyph.
    const restest::Call added = CallBuiltin("font_add_sprite", {0.0, 48.0, 1.0, 1.0});
    ASSERT_EQ(added.error, "");
    EXPECT_EQ(added.RefType(), kFontRef);
    ASSERT_EQ(added.RefIndex(), 1);
    const LocalValue font = Ref(kFontRef, 1);
    EXPECT_EQ(CallBuiltin("font_get_name", {font}).Text(), "__newfont1");
    EXPECT_TRUE(Has(1, '0') && Has(1, '1') && Has(1, '2')) << "one character per frame";
    EXPECT_FALSE(Has(1, '3'));
    // With a string map the frame number picks the character: frame 0 is 'x', frame 1 'y' and
    // frame 2 'z'.
    const restest::Call mapped = CallBuiltin("font_add_sprite_ext", {0.0, "xyz", 0.0, 2.0});
    EXPECT_EQ(mapped.RefIndex(), 2);
    EXPECT_TRUE(Has(2, 'x') && Has(2, 'z'));

    // Adding from a missing sprite leaves the result undefined, unlike the replace calls below,
    // which give 0 when they fail.
    const restest::Call noSprite = CallBuiltin("font_add_sprite", {999999.0, 32.0, 1.0, 1.0});
    EXPECT_EQ(noSprite.error, "Trying to create font from non-existing sprite.");
    EXPECT_EQ(RValue_Kind(noSprite.value.get()), uint32_t(KIND_UNDEFINED)) << "no result";
    EXPECT_EQ(CallBuiltin("font_add_sprite_ext", {999999.0, "a", 1.0, 1.0}).error,
              "Trying to create font from non-existing sprite.");
    EXPECT_EQ(Font_Count(), 3) << "nothing added";

    const restest::Call badReplace = CallBuiltin("font_replace_sprite", {font, 999999.0, 65.0, 1.0, 1.0});
    EXPECT_EQ(badReplace.error, "Trying to replace font from non-existing sprite.");
    EXPECT_EQ(badReplace.Real(), 0);
    EXPECT_EQ(CallBuiltin("font_replace_sprite", {font, 0.0, 65.0, 1.0, 1.0}).Real(), 1);
    // The frames now stand for 'A', 'B' and 'C', so the old digits must be gone: replacing
    // rebuilds the glyph table rather than adding to it.
    EXPECT_TRUE(Has(1, 'A') && !Has(1, '0'));
    EXPECT_EQ(CallBuiltin("font_get_name", {font}).Text(), "__newfont1") << "the slot keeps its name";
    EXPECT_EQ(CallBuiltin("font_replace_sprite_ext", {font, 0.0, "pqr", 1.0, 1.0}).Real(), 1);
    EXPECT_TRUE(Has(1, 'p') && !Has(1, 'A'));

    EXPECT_EQ(CallBuiltin("font_delete", {font}).Real(), 1);
    const restest::Call again = CallBuiltin("font_delete", {font});
    EXPECT_EQ(again.error, "Trying to delete non-existing font.");
    EXPECT_EQ(again.Real(), 0);

    // A deleted font is not replaced; while errors are suppressed the call goes on into its slot.
    const restest::Call deleted = CallBuiltin("font_replace_sprite", {font, 0.0, 65.0, 1.0, 1.0});
    EXPECT_EQ(deleted.error, "Trying to replace non-existing font.");
    EXPECT_EQ(deleted.Real(), 0);
    EXPECT_FALSE(Font_Exists(1));
    // With errors suppressed the existence check no longer ends the call, so the later steps must
    // cope by themselves with a missing sprite in an emptied slot and with index 99, which has no
    // slot at all.
    Core_State().errors.suppressed = true;
    EXPECT_EQ(CallBuiltin("font_replace_sprite", {font, 999999.0, 65.0, 1.0, 1.0}).Real(), 0);
    EXPECT_EQ(CallBuiltin("font_replace_sprite", {99.0, 0.0, 65.0, 1.0, 1.0}).Real(), 0) << "outside the table";
}

TEST_F(FontResourceBuiltins, TheAntiAliasingSwitchIsWhatFontAddReads) {
    EXPECT_EQ(CallBuiltin("font_add_get_enable_aa", {}).Real(), 1);
    CallBuiltin("font_add_enable_aa", {0.0});
    EXPECT_EQ(CallBuiltin("font_add_get_enable_aa", {}).Real(), 0);
    setenv("XDG_DATA_DIRS", "/usr/share", 1);  // where the face name is looked up
    // The arguments are name, size, bold, italic, first and last character, so this font is italic
    // and not bold.
    const restest::Call added = CallBuiltin("font_add", {"DejaVuSans", 10.0, 0.0, 1.0, 32.0, 127.0});
    ASSERT_EQ(added.RefIndex(), 1);
    // The level is fixed when the font is added, from the switch as it stands then.
    EXPECT_EQ(Font_Get(1)->antiAlias, 0);
    EXPECT_EQ(CallBuiltin("font_get_italic", {Ref(kFontRef, 1)}).Real(), 1);
    EXPECT_EQ(CallBuiltin("font_add", {"no_such_font.ttf", 10.0, 0.0, 0.0, 32.0, 127.0}).RefIndex(), -1);
}

// A font file beside the game is read whole and handed to FreeType.
TEST_F(FontResourceBuiltins, FontAddLoadsAFontFileFromTheGameFolder) {
    const std::filesystem::path face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(face)) GTEST_SKIP() << face << " is not installed";
    // Without overwrite_existing, copy_file throws if a copy from an earlier run is still in the
    // folder.
    std::filesystem::copy_file(face, std::filesystem::path(Runner_GetGameFolder()) / "beside.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    const restest::Call added = CallBuiltin("font_add", {"beside.ttf", 10.0, 0.0, 0.0, 32.0, 127.0});
    EXPECT_EQ(added.error, "");
    // Index 0 is the font of the loaded data, and -1 would mean that the file was not found or not
    // read.
    ASSERT_GE(added.RefIndex(), 1);
    EXPECT_TRUE(Has(int32_t(added.RefIndex()), 'A'));
}

}  // namespace
}  // namespace VH_UNITY_ID
