// The text-element built-ins on a started room.
#include "runner/layers/text_element_builtins.h"
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// Text elements are created, read, changed, found by name and destroyed through the built-ins on a
// started room. Font arguments are checked against an installed count function, which SetUp puts
// in place before the room starts and TearDown takes away. Create makes the element that the first
// two tests work on, while the last test uses the text that the room data supplies. Setters and
// getters are paired in tables, and the packed alignment word is also read from the element
// itself.
struct TextElementBuiltins : LayerBuiltins {
    void SetUp() override {
        // Two fonts make 0 and 1 the valid indexes. Create uses 1, and the refusal of font 5
        // further on reports this count as its maximum.
        LayerText_InstallFontCount([] { return int32_t(2); });
        Start();
    }
    // The count function is global, so it is removed before the next test. This override replaces
    // the fixture's own TearDown, which therefore has to be called by hand.
    void TearDown() override {
        LayerText_InstallFontCount(nullptr);
        LayerBuiltins::TearDown();
    }
    // The capitals rely on the layer lookup ignoring case. The font is passed as a typed reference
    // here, while other calls pass a plain number.
    double Create() { return Real("layer_text_create", {S("PROPS"), N(3), N(4), Ref(kFontRef, 1), S("hot soup")}); }
};

TEST_F(TextElementBuiltins, ANewTextReadsBackItsValuesAndAMissingOneTheSameDefaults) {
    const double id = Create();
    // Stop if creation failed. Most getters give a missing element the same values as a new one,
    // so the table below would hardly show it.
    ASSERT_GE(id, 0);
    EXPECT_EQ(Real("layer_text_exists", {S("props"), N(id)}), 1);
    struct Case {
        const char* getter;
        // Only x and y differ between the two columns: a missing element answers 0 there, and for
        // the rest the same default as a new text.
        double fresh, missing;
    } cases[] = {
        {"layer_text_get_x", 3, 0},          {"layer_text_get_y", 4, 0},           {"layer_text_get_xscale", 1, 1},
        {"layer_text_get_yscale", 1, 1},     {"layer_text_get_angle", 0, 0},       {"layer_text_get_alpha", 1, 1},
        {"layer_text_get_blend", 16777215, 16777215}, {"layer_text_get_xorigin", 0, 0}, {"layer_text_get_yorigin", 0, 0},
        {"layer_text_get_charspacing", 0, 0}, {"layer_text_get_linespacing", 0, 0}, {"layer_text_get_framew", -1, -1},
        {"layer_text_get_frameh", -1, -1},   {"layer_text_get_wrap", 0, 0},        {"layer_text_get_halign", 0, 0},
        {"layer_text_get_valign", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.getter, {N(id)}), c.fresh) << c.getter;
        // -9 stands for an id that no element has.
        EXPECT_EQ(Real(c.getter, {N(-9)}), c.missing) << c.getter;
    }
    const Called font = Call("layer_text_get_font", {N(id)});
    EXPECT_TRUE(font.IsRef(kFontRef));
    EXPECT_EQ(font.RefIndex(), 1);
    EXPECT_EQ(Call("layer_text_get_text", {N(id)}).Text(), "hot soup");
    // A missing element gives a number here, not an empty string, so a caller has to look at the
    // kind first.
    EXPECT_EQ(Call("layer_text_get_text", {N(-9)}).Kind(), uint32_t(KIND_NUMBER));
    // Count errors: -1 from most getters, 0 from the four that answer 0 for a missing element.
    EXPECT_EQ(Real("layer_text_get_alpha", {}), -1);
    EXPECT_EQ(Real("layer_text_get_font", {}), 0);
    // Messages are compared whole. The count and layer errors name layer_textitem_create, while
    // the font error below names layer_text_create.
    EXPECT_EQ(Call("layer_text_create", {S("props")}).error, "layer_textitem_create() - wrong number of arguments");
    EXPECT_EQ(Call("layer_text_create", {S("nowhere"), N(0), N(0), N(0), S("x")}).error,
              "layer_textitem_create() - could not find specified layer in current room\n");
    // The font is the fourth argument counting from 1, which is the number in the message. The
    // layer exists in this call, so the font is what gets refused.
    EXPECT_EQ(Call("layer_text_create", {S("props"), N(0), N(0), N(5), S("x")}).error,
              "layer_text_create argument 4 invalid reference to (font) - requested 5 max is 2");
}

TEST_F(TextElementBuiltins, SettersStoreAsGiven) {
    const double id = Create();
    struct Case {
        const char* setter;
        const char* getter;
        double value, readBack;
    } cases[] = {
        {"layer_text_x", "layer_text_get_x", -2, -2},
        {"layer_text_xscale", "layer_text_get_xscale", -1, -1},
        {"layer_text_angle", "layer_text_get_angle", 90, 90},
        {"layer_text_alpha", "layer_text_get_alpha", 3, 3},
        {"layer_text_blend", "layer_text_get_blend", -1, 4294967295.0},
        {"layer_text_yorigin", "layer_text_get_yorigin", 7, 7},
        {"layer_text_linespacing", "layer_text_get_linespacing", 1.5, 1.5},
        {"layer_text_framew", "layer_text_get_framew", 200, 200},
        {"layer_text_wrap", "layer_text_get_wrap", 1, 1},
        {"layer_text_halign", "layer_text_get_halign", 2, 2},
        {"layer_text_valign", "layer_text_get_valign", 1, 1},
        {"layer_text_halign", "layer_text_get_halign", 258, 2},
        {"layer_text_valign", "layer_text_get_valign", 0x1FF, 255},
        {"layer_text_font", "layer_text_get_font", 0, 0},
    };
    // The rows run in order on one element, and the checks after the loop build on what they
    // leave. An alignment keeps only its low byte: 258 = 0x102 reads back as 2, and 0x1FF as 255.
    for (const Case& c : cases) {
        Call(c.setter, {N(id), N(c.value)});
        const Called r = Call(c.getter, {N(id)});
        // The font getter answers with a reference, so its index is compared. The other getters
        // give plain numbers.
        EXPECT_EQ(r.Kind() == KIND_REF ? r.RefIndex() : r.Real(), c.readBack) << c.setter << " " << c.value;
    }
    // The two alignments come back as 32-bit integers, not as the usual number kind, which the
    // comparison above would not notice.
    for (const char* getter : {"layer_text_get_halign", "layer_text_get_valign"})
        EXPECT_EQ(Call(getter, {N(id)}).Kind(), uint32_t(KIND_INT32)) << getter;
    // Replaces only the horizontal part. The vertical 255 from the last table row must survive, so
    // the word becomes 255 * 256 + 1 = 0xFF01.
    EXPECT_EQ(Real("layer_text_halign", {N(id), N(1)}), 0);
    const auto* text = static_cast<TextElement*>(RoomLayerManager::GetElementFromID(Current(), int32_t(id)));
    EXPECT_EQ(text->alignment, 0xFF01);  // the horizontal in bits 0-7, the vertical in 8-15
    // A number given as the text is turned into a string: 12 is stored as "12".
    Call("layer_text_text", {N(id), N(12)});
    EXPECT_EQ(Call("layer_text_get_text", {N(id)}).Text(), "12");
    EXPECT_EQ(Call("layer_text_x", {N(id)}).error, "layer_text_x() - wrong number of arguments");
}

TEST_F(TextElementBuiltins, FindingByNameAndDestroyingAnyKind) {
    // Both ids are taken before anything changes, because the sprite is destroyed at the end and
    // its id is still needed to show that it is gone.
    const double sign = OfKind("Props", eLayerElement_Text)->id;
    const double sprite = OfKind("Props", eLayerElement_Sprite)->id;
    EXPECT_EQ(Real("layer_text_get_id", {S("props"), S("SIGN")}), sign);
    EXPECT_EQ(Real("layer_text_get_id", {S("props"), S("lamp")}), -1);  // the sprite of that name
    EXPECT_EQ(Real("layer_text_exists", {S("props"), N(sprite)}), 0);
    // The element exists, but in another layer. The answer depends on the layer given, not just on
    // the id.
    EXPECT_EQ(Real("layer_text_exists", {S("instances"), N(sign)}), 0);
    EXPECT_EQ(Call("layer_text_get_text", {N(sign)}).Text(), "Kavrasto");
    Call("layer_text_text", {N(sign), S("Open")});  // the game data's text is replaced, never freed
    EXPECT_EQ(Call("layer_text_get_text", {N(sign)}).Text(), "Open");
    // Destroying goes by id alone and does not ask for a text element, so the sprite is removed.
    // The -1 comes back although the removal worked.
    EXPECT_EQ(Real("layer_text_destroy", {N(sprite)}), -1);
    EXPECT_EQ(RoomLayerManager::GetElementFromID(Current(), int32_t(sprite)), nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
