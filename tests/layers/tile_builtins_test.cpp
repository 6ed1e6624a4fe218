// The legacy tile built-ins on a started room.
#include "runner/core/rvalue_array.h"
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// Starts the room before a test body runs, so the tests work on the elements that room has loaded.
// Sprite() gives the id of a sprite element on "Props": an id that exists but does not belong to a
// tile.
struct TileBuiltins : LayerBuiltins {
    void SetUp() override { Start(); }
    double Sprite() { return OfKind("Props", eLayerElement_Sprite)->id; }
};

// The arguments after the layer name are x, y, sprite, then the region's left, top, width and
// height. "PROPS" finds the layer "Props", so the name lookup ignores case.
TEST_F(TileBuiltins, ANewTileReadsBackWhatItWasGiven) {
    const double id = Real("layer_tile_create", {S("PROPS"), N(5), N(6), N(2), N(1), N(2), N(16), N(8)});
    ASSERT_GE(id, 0);
    // The blend that was not given reads back as 4294967295 (0xFFFFFFFF), unsigned. As a signed
    // word it would be -1 and look the same as the answer for an id that is not a tile.
    struct Case {
        const char* getter;
        double value;
    } cases[] = {{"layer_tile_get_sprite", 2}, {"layer_tile_get_x", 5},      {"layer_tile_get_y", 6},
                 {"layer_tile_get_xscale", 1}, {"layer_tile_get_yscale", 1}, {"layer_tile_get_alpha", 1},
                 {"layer_tile_get_visible", 1}, {"layer_tile_get_blend", 4294967295.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.getter, {N(id)}), c.value) << c.getter;
        EXPECT_EQ(Real(c.getter, {N(Sprite())}), -1) << c.getter;  // not a tile: the default
    }
    EXPECT_EQ(Call("layer_tile_get_region", {N(id)}).Items(), (std::vector<double>{1, 2, 16, 8}));
    const Called missing = Call("layer_tile_create", {S("nowhere"), N(0), N(0), N(0), N(0), N(0), N(1), N(1)});
    EXPECT_EQ(missing.Real(), -1);
    EXPECT_EQ(missing.console, "layer_tile_create() - could not find specified layer in current room\n");
}

// The setters answer -1 even when they succeed, so the getter is what proves the change. value and
// readBack differ for visible: 0.0001 reads back as 1, so a small non-zero number counts as true
// and is not rounded to 0.
TEST_F(TileBuiltins, SettersAndTheirCountErrors) {
    const double id = Real("layer_tile_create", {S("props"), N(0), N(0), N(2), N(0), N(0), N(16), N(16)});
    struct Case {
        const char* setter;
        const char* getter;
        double value, readBack;
    } cases[] = {
        {"layer_tile_change", "layer_tile_get_sprite", 9, 9},   {"layer_tile_x", "layer_tile_get_x", -4, -4},
        {"layer_tile_y", "layer_tile_get_y", 3.5, 3.5},         {"layer_tile_xscale", "layer_tile_get_xscale", 2, 2},
        {"layer_tile_yscale", "layer_tile_get_yscale", -1, -1}, {"layer_tile_alpha", "layer_tile_get_alpha", 0.25, 0.25},
        {"layer_tile_blend", "layer_tile_get_blend", 255, 255}, {"layer_tile_visible", "layer_tile_get_visible", 0, 0},
        {"layer_tile_visible", "layer_tile_get_visible", 0.0001, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.setter, {N(id), N(c.value)}), -1) << c.setter;
        EXPECT_EQ(Real(c.getter, {N(id)}), c.readBack) << c.setter << " " << c.value;
    }
    Call("layer_tile_region", {N(id), N(4), N(5), N(6), N(7)});
    EXPECT_EQ(Call("layer_tile_get_region", {N(id)}).Items(), (std::vector<double>{4, 5, 6, 7}));
    // The two texts differ on purpose in the test: layer_tile_x puts its name in quotes,
    // layer_tile_region does not.
    EXPECT_EQ(Call("layer_tile_x", {N(id)}).error, "\"layer_tile_x\"() - wrong number of arguments");
    EXPECT_EQ(Call("layer_tile_region", {N(id)}).error, "layer_tile_region() - wrong number of arguments");
    const Called three = Call("layer_tile_exists", {N(1), N(2), N(3)});
    EXPECT_EQ(three.error, "layer_tile_exists() - takes one or two parameters");
    EXPECT_EQ(three.Real(), 0);
}

TEST_F(TileBuiltins, ExistsAndDestroy) {
    const double tile = OfKind("Props", eLayerElement_Tile)->id;  // the room data's tile
    EXPECT_EQ(Real("layer_tile_exists", {N(tile)}), 1);
    EXPECT_EQ(Real("layer_tile_exists", {S("props"), N(tile)}), 1);
    EXPECT_EQ(Real("layer_tile_exists", {N(Sprite())}), 1);  // any element
    // The sprite is on "Props", yet the form with a layer name gives 0, because that form also
    // wants the element to be a tile.
    EXPECT_EQ(Real("layer_tile_exists", {S("props"), N(Sprite())}), 0);
    EXPECT_EQ(Real("layer_tile_exists", {S("nowhere"), N(tile)}), 0);
    // Destroy takes a background's id as well. The one-argument exists accepts other kinds of
    // element, so its 0 afterwards shows that the background is gone, not merely that it is no
    // tile.
    const double background = Named("background")->firstElement->id;
    EXPECT_EQ(Real("layer_tile_destroy", {N(background)}), -1);
    EXPECT_EQ(Real("layer_tile_exists", {N(background)}), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
