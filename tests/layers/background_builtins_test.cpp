// The background-element built-ins on a started room.
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// Exercises the background-element built-ins by name on a started room whose "Props" layer also
// holds a sprite element. A test creates a background there, reads or changes it through its id,
// and uses the sprite's id to see what happens when the element is of another kind. Sprite 3 is
// given four frames before the room starts, because index wrapping depends on the frame count.
struct BackgroundBuiltins : LayerBuiltins {
    void SetUp() override {
        TestSprite four;
        four.numFrames = 4;
        SpriteFacts_Set(3, four);
        Start();
    }
    int32_t Sprite() { return OfKind("Props", eLayerElement_Sprite)->id; }
};

TEST_F(BackgroundBuiltins, ANewBackgroundReadsBackItsStartingValues) {
    // The layer is called "Props"; finding it as "props" shows that layer names ignore case.
    const double id = Real("layer_background_create", {S("props"), N(3)});
    ASSERT_GE(id, 0);
    EXPECT_EQ(Real("layer_background_exists", {S("Props"), N(id)}), 1);
    // The sprite is on the same layer, but existence also asks for the element's kind.
    EXPECT_EQ(Real("layer_background_exists", {S("Props"), N(Sprite())}), 0);
    // The room's own background is found by its layer's name; the new one has no name.
    EXPECT_EQ(Real("layer_background_get_id", {S("background")}), Named("background")->firstElement->id);
    EXPECT_EQ(Real("layer_background_get_id", {S("Props")}), -1);
    // Each getter is tried on a new background and on the sprite. The second answer is a fixed
    // fallback that differs by getter: 1 for visible and the scales, -1 for sprite and index, 0
    // for the rest.
    struct Case {
        const char* getter;
        double fresh, notBackground;
    } cases[] = {
        {"layer_background_get_visible", 1, 1}, {"layer_background_get_sprite", 3, -1},
        {"layer_background_get_htiled", 0, 0},  {"layer_background_get_vtiled", 0, 0},
        {"layer_background_get_xscale", 1, 1},  {"layer_background_get_yscale", 1, 1},
        {"layer_background_get_stretch", 0, 0}, {"layer_background_get_blend", 4294967295.0, 0},
        {"layer_background_get_alpha", 1, 0},   {"layer_background_get_index", 0, -1},
        {"layer_background_get_speed", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.getter, {N(id)}), c.fresh) << c.getter;
        EXPECT_EQ(Real(c.getter, {N(Sprite())}), c.notBackground) << c.getter;
        // A call without arguments gives -1 whatever the getter's fallback is.
        EXPECT_EQ(Call(c.getter, {}).Real(), -1) << c.getter;
    }
    EXPECT_EQ(Call("layer_background_create", {S("nowhere"), N(3)}).error,
              "layer_background_create() - could not find specified layer in current room");
}

TEST_F(BackgroundBuiltins, SettersStoreAndTheIndexWrapsIntoTheFrames) {
    const double id = Real("layer_background_create", {S("props"), N(3)});
    // The rows share one background, so their order counts. With four frames, index -1 wraps to 3
    // and 9.5 to 1.5. After the change to sprite 99 there is no frame count to wrap by, and 9.5
    // stays. Alpha 3 is stored without clamping.
    struct Case {
        const char* setter;
        const char* getter;
        double value, readBack;
    } cases[] = {
        {"layer_background_visible", "layer_background_get_visible", 0, 0},
        {"layer_background_htiled", "layer_background_get_htiled", 1, 1},
        {"layer_background_vtiled", "layer_background_get_vtiled", 1, 1},
        {"layer_background_stretch", "layer_background_get_stretch", 1, 1},
        {"layer_background_xscale", "layer_background_get_xscale", -2.5, -2.5},
        {"layer_background_alpha", "layer_background_get_alpha", 3, 3},
        {"layer_background_blend", "layer_background_get_blend", 16777215, 16777215},
        {"layer_background_speed", "layer_background_get_speed", 0, 0},
        {"layer_background_index", "layer_background_get_index", -1, 3},
        {"layer_background_index", "layer_background_get_index", 9.5, 1.5},
        {"layer_background_index", "layer_background_get_index", 2.25, 2.25},
        {"layer_background_change", "layer_background_get_sprite", 99, 99},
        {"layer_background_index", "layer_background_get_index", 9.5, 9.5},  // sprite 99 does not exist
    };
    for (const Case& c : cases) {
        // Setters return -1 even when they succeed, so the getter is what proves the store.
        EXPECT_EQ(Real(c.setter, {N(id), N(c.value)}), -1) << c.setter;
        EXPECT_EQ(Real(c.getter, {N(id)}), c.readBack) << c.setter << " " << c.value;
    }
}

TEST_F(BackgroundBuiltins, DestroyRemovesAnElementOfAnyKind) {
    const int32_t sprite = Sprite();
    // The background built-in is handed a sprite's id on purpose: destroying does not check the
    // kind.
    EXPECT_EQ(Real("layer_background_destroy", {N(sprite)}), -1);
    EXPECT_EQ(RoomLayerManager::GetElementFromID(Current(), sprite), nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
