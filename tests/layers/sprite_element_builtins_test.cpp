// The sprite-element built-ins on a started room, and the animation the frame loop gives them.
#include "runner/shell/game_clock.h"
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// Sprite elements are made in the Props layer through the built-ins, then read back, changed,
// animated by real steps and destroyed. SetUp gives sprite 4 four frames before the room starts,
// and the wrapping test depends on that number. Each test keeps the id returned by
// layer_sprite_create and passes it to the later calls. The two animation tests set the shared
// game clock before they run steps, since its speed decides how elements advance.
struct SpriteElementBuiltins : LayerBuiltins {
    void SetUp() override {
        TestSprite four;
        four.numFrames = 4;
        SpriteFacts_Set(4, four);
        Start();
    }
};

TEST_F(SpriteElementBuiltins, CreatedElementsReadBackTheirStartingValues) {
    const double id = Real("layer_sprite_create", {S("props"), N(10), N(20), N(4)});
    // The layer may be given by name or by number: 6 is the id of the layer called "props" above.
    EXPECT_EQ(Real("layer_sprite_exists", {N(6), N(id)}), 1);
    struct Case {
        const char* getter;
        // The answers for a new sprite and for an element of another kind. The fallbacks differ:
        // -1 for the sprite and the index, 1 for the two scales and 0 for the rest, so alpha falls
        // back to 0 although a new sprite has 1.
        double fresh, notSprite;
    } cases[] = {
        {"layer_sprite_get_sprite", 4, -1}, {"layer_sprite_get_x", 10, 0},       {"layer_sprite_get_y", 20, 0},
        {"layer_sprite_get_index", 0, -1},  {"layer_sprite_get_speed", 1, 0},    {"layer_sprite_get_xscale", 1, 1},
        {"layer_sprite_get_yscale", 1, 1},  {"layer_sprite_get_angle", 0, 0},   {"layer_sprite_get_alpha", 1, 0},
        {"layer_sprite_get_blend", 4294967295.0, 0},
    };
    const double text = OfKind("Props", eLayerElement_Text)->id;
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.getter, {N(id)}), c.fresh) << c.getter;
        EXPECT_EQ(Real(c.getter, {N(text)}), c.notSprite) << c.getter;
    }
    // The room-data sprite by its name (any case); the created one has none.
    const CRoomLayerElement* lamp =
        RoomLayerManager::GetElementFromID(Current(), int32_t(Real("layer_sprite_get_id", {S("props"), S("LAMP")})));
    // The lookup answers -1 when it finds nothing, and no element would then be found for that id.
    // Stop here before the name is read.
    ASSERT_NE(lamp, nullptr);
    EXPECT_STREQ(lamp->name, "lamp");
    EXPECT_EQ(Real("layer_sprite_get_id", {S("props"), S("sign")}), -1);  // a text element
    EXPECT_EQ(Call("layer_sprite_create", {S("nowhere"), N(0), N(0), N(4)}).error,
              "layer_sprite_create() - could not find specified layer in current room\n");
    EXPECT_EQ(Call("layer_sprite_alpha", {N(id)}).error, "layer_sprite_alpha() - wrong number of arguments");
}

TEST_F(SpriteElementBuiltins, TheIndexIsStoredAsGivenAndTheNextStepWrapsIt) {
    const double id = Real("layer_sprite_create", {S("props"), N(0), N(0), N(4)});
    // With speed 0 the step adds nothing to the index, so the wrap is the only thing that can
    // change it.
    EXPECT_EQ(Real("layer_sprite_speed", {N(id), N(0)}), -1);
    // This setter answers 0, unlike the speed setter above. It takes 7.5 although the sprite's
    // frames are 0 to 3.
    EXPECT_EQ(Real("layer_sprite_index", {N(id), N(7.5)}), 0);
    EXPECT_EQ(Real("layer_sprite_get_index", {N(id)}), 7.5);
    GameClock::SetFPS(60);
    w.RunSteps(1);
    // One length is taken off and the fraction is kept: 7.5 - 4 = 3.5.
    EXPECT_EQ(Real("layer_sprite_get_index", {N(id)}), 3.5);
}

// Game speed 0 runs frames back to back, not a stopped game: a sprite counting per game frame moves
// a frame each step, one counting per second by the clock's measured rate.
TEST_F(SpriteElementBuiltins, AtGameSpeedZeroSpriteElementsStillAnimate) {
    TestSprite perSecond;
    // Long enough that two steps should not bring the index round to 0 again, which the check for
    // progress below would misread.
    perSecond.numFrames = 1000;
    perSecond.playbackSpeed = 30;
    perSecond.playbackSpeedType = 0;
    SpriteFacts_Set(5, perSecond);
    const double perFrame = Real("layer_sprite_create", {S("props"), N(0), N(0), N(4)});
    const double timed = Real("layer_sprite_create", {S("props"), N(0), N(0), N(5)});
    GameClock::SetFPS(0);
    w.RunSteps(2);
    // One frame for each step: 0 + 1 + 1 = 2, still below the four frames, so nothing wraps.
    EXPECT_EQ(Real("layer_sprite_get_index", {N(perFrame)}), 2);
    // The measured rate depends on how fast the steps run on the machine, so only progress can be
    // checked, not an exact index.
    EXPECT_GT(Real("layer_sprite_get_index", {N(timed)}), 0);
    // The clock is shared by all tests in the process, so the speed is put back.
    GameClock::SetFPS(60);
}

TEST_F(SpriteElementBuiltins, SettersStoreWithoutLimits) {
    const double id = Real("layer_sprite_create", {S("props"), N(0), N(0), N(4)});
    struct Case {
        const char* setter;
        const char* getter;
        double value, readBack;
    } cases[] = {
        {"layer_sprite_change", "layer_sprite_get_sprite", 77, 77}, {"layer_sprite_x", "layer_sprite_get_x", -5, -5},
        {"layer_sprite_y", "layer_sprite_get_y", 8, 8},             {"layer_sprite_angle", "layer_sprite_get_angle", 720, 720},
        {"layer_sprite_xscale", "layer_sprite_get_xscale", -1, -1}, {"layer_sprite_yscale", "layer_sprite_get_yscale", 3, 3},
        {"layer_sprite_alpha", "layer_sprite_get_alpha", 2, 2},     {"layer_sprite_blend", "layer_sprite_get_blend", -1, 4294967295.0},
    };
    // Values are neither limited nor reduced: the angle stays 720, alpha stays 2, and sprite 77 is
    // accepted although this test sets up no such sprite. The blend is kept as 32 unsigned bits,
    // so -1 reads back as 4294967295.
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.setter, {N(id), N(c.value)}), -1) << c.setter;
        EXPECT_EQ(Real(c.getter, {N(id)}), c.readBack) << c.setter;
    }
    EXPECT_EQ(Real("layer_sprite_destroy", {N(id)}), -1);
    // The id no longer names an element once it is destroyed, and asking about it gives 0.
    EXPECT_EQ(Real("layer_sprite_exists", {N(6), N(id)}), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
