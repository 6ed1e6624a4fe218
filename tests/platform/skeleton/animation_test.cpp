// Timelines posing a skeleton through the animation state, as the frame loop drives it.
#include "tests/platform/skeleton/skeleton_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Bone keys are relative to the setup pose: rotate and translate add to it, scale multiplies it,
// while colour keys replace the slot's colour. A key that leaves its value out is neutral, 0 for
// rotate and translate and 1 for scale. The arm's setup rotation 10, x 5 and scaleX 2 are not
// neutral, so a timeline that ignored the setup pose would give different numbers.
const char* const kPosed = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 10, "x": 5, "scaleX": 2}],
  "slots": [{"name": "back", "bone": "root"},
            {"name": "hand", "bone": "arm", "attachment": "fist", "color": "ffffffff", "dark": "000000"}],
  "skins": [{"name": "default", "attachments": {"hand": {"fist": {"width": 8, "height": 8}, "open": {"width": 8, "height": 8}}}}],
  "animations": {
    "turn": {"bones": {"arm": {"rotate": [{}, {"time": 1, "value": 90}]}}},
    "jump": {"bones": {"arm": {"translate": [{"curve": "stepped"}, {"time": 1, "x": 10, "y": 20}],
                               "scale": [{}, {"time": 1, "x": 3}]}}},
    "grab": {"slots": {"hand": {"attachment": [{"time": 0.5, "name": "open"}, {"time": 0.75, "name": null}],
                                "rgba2": [{"light": "ffffffff", "dark": "000000"},
                                          {"time": 1, "light": "0080ff00", "dark": "ff8000"}]}},
             "drawOrder": [{"time": 0.25, "offsets": [{"slot": "hand", "offset": -1}]}]},
    "axes": {"bones": {"arm": {"translatey": [{"value": 2}, {"time": 1, "value": 4}],
                               "scalex": [{"curve": [0.25, 1, 0.75, 3]}, {"time": 1, "value": 3}]}},
             "slots": {"hand": {"rgb": [{"color": "000000"}, {"time": 1, "color": "ff0000"}],
                                "alpha": [{"value": 1}, {"time": 1, "value": 0}]}}}
  }
})";

TEST(Timelines, RotateInterpolatesLinearlyFromTheSetupRotation) {
    LoadedSkeleton s(kPosed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("turn", false);
    s.Step(0.5f);
    EXPECT_NEAR(s.Bone("arm")->rotation, 10 + 45, 1e-4);
    // The root is not rotated, so the arm's world rotation equals its local one.
    EXPECT_NEAR(spBone_getWorldRotationX(s.Bone("arm")), 55, 1e-3);
    // Track time is now 2.5 against a duration of 1; as the entry does not loop, the pose stays at
    // 10 + 90.
    s.Step(2.0f);  // past the end: the last key holds
    EXPECT_NEAR(s.Bone("arm")->rotation, 100, 1e-4);
}

TEST(Timelines, SteppedKeysHoldUntilTheNextKeyAndScaleMultipliesSetup) {
    LoadedSkeleton s(kPosed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("jump", false);
    s.Step(0.9f);
    EXPECT_FLOAT_EQ(s.Bone("arm")->x, 5);
    EXPECT_FLOAT_EQ(s.Bone("arm")->y, 0);
    // Scale has no stepped curve: at 0.9 the key value is 1 + 0.9 * 2 = 2.8, times the setup 2.
    EXPECT_NEAR(s.Bone("arm")->scaleX, 2 * 2.8f, 1e-4);
    // The two steps have to reach the key's time of 1, since just short of it the stepped
    // translate would still leave x at 5.
    s.Step(0.1f);
    EXPECT_FLOAT_EQ(s.Bone("arm")->x, 15);
    EXPECT_FLOAT_EQ(s.Bone("arm")->y, 20);
    EXPECT_NEAR(s.Bone("arm")->scaleX, 6, 1e-4);
}

TEST(Timelines, AttachmentColourAndDrawOrderKeys) {
    LoadedSkeleton s(kPosed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("grab", false);
    s.Step(0.2f);
    EXPECT_EQ(s.Showing("hand"), "fist");
    EXPECT_EQ(s.skeleton->drawOrder[0]->data->name, "back");
    // Time 0.49 lies between the draw order key at 0.25, which moves "hand" one place forward to
    // index 0, and the attachment key at 0.5.
    s.Step(0.29f);
    EXPECT_EQ(s.Showing("hand"), "fist");
    EXPECT_EQ(s.skeleton->drawOrder[0]->data->name, "hand");
    s.Step(0.01f);  // at the key's time
    EXPECT_EQ(s.Showing("hand"), "open");
    const spSlot* hand = s.Slot("hand");
    // Green runs from ff to 80, that is from 1 to 128 / 255, and is read halfway.
    EXPECT_NEAR(hand->color.g, (1 + 128 / 255.0f) / 2, 1e-5);
    EXPECT_NEAR(hand->color.a, 0.5f, 1e-5);
    EXPECT_NEAR(hand->darkColor.r, 0.5f, 1e-5);
    s.Step(0.25f);  // a key without a name shows nothing
    EXPECT_EQ(s.Showing("hand"), "");
}

// One axis of translate and scale, colour without alpha and alpha alone each leave the rest as it is.
TEST(Timelines, SingleAxisAndSingleChannelKeys) {
    LoadedSkeleton s(kPosed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("axes", false);
    s.Step(0.5f);
    EXPECT_FLOAT_EQ(s.Bone("arm")->x, 5);
    // Setup y is 0, so this is the key value alone, halfway from 2 to 4.
    EXPECT_NEAR(s.Bone("arm")->y, 3, 1e-5);
    // The Bézier (0, 1) (0.25, 1) (0.75, 3) (1, 3) is symmetric about its middle: 2 at half time.
    EXPECT_NEAR(s.Bone("arm")->scaleX, 2 * 2, 1e-4);
    EXPECT_FLOAT_EQ(s.Bone("arm")->scaleY, 1);
    const spSlot* hand = s.Slot("hand");
    EXPECT_NEAR(hand->color.r, 0.5f, 1e-5);
    // Both rgb keys have green 0, which replaces the slot's white from setup.
    EXPECT_NEAR(hand->color.g, 0, 1e-5);
    // Only the alpha timeline moves this, from 1 to 0; the rgb keys carry no alpha.
    EXPECT_NEAR(hand->color.a, 0.5f, 1e-5);
}

}  // namespace
}  // namespace VH_UNITY_ID
