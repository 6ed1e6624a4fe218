// Timelines posing a skeleton through the animation state, as the frame loop drives it.
#include "tests/platform/skeleton/skeleton_fixture.h"

namespace VH_UNITY_ID {

namespace {

const char* const kPosed = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 10, "x": 5, "scaleX": 2}],
  "slots": [{"name": "back", "bone": "root"},
            {"name": "hand", "bone": "arm", "attachment": "fist", "colour": [1, 1, 1, 1], "dark": [0, 0, 0]}],
  "skins": [{"name": "default", "attachments": [
      {"slot": "hand", "name": "fist", "width": 8, "height": 8},
      {"slot": "hand", "name": "open", "width": 8, "height": 8}]}],
  "animations": [
    {"name": "turn", "timelines": [{"kind": "rotate", "bone": "arm", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]},
    {"name": "jump", "timelines": [
      {"kind": "translate", "bone": "arm", "keys": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 10, "y": 20}]},
      {"kind": "scale", "bone": "arm", "keys": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 1}]}]},
    {"name": "grab", "timelines": [
      {"kind": "attachment", "slot": "hand", "keys": [{"time": 0.5, "name": "open"}, {"time": 0.75}]},
      {"kind": "colour", "slot": "hand", "keys": [{"time": 0, "colour": [1, 1, 1, 1], "dark": [0, 0, 0]},
                                                   {"time": 1, "colour": [0, 0.5, 1, 0], "dark": [1, 0.5, 0]}]},
      {"kind": "draworder", "keys": [{"time": 0.25, "order": ["hand", "back"]}]}]}
  ]
})";

TEST(Timelines, RotateInterpolatesLinearlyFromTheSetupRotation) {
    LoadedSkeleton s(kPosed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("turn", false);
    s.Step(0.5f);
    EXPECT_NEAR(s.Bone("arm")->rotation, 10 + 45, 1e-4);
    EXPECT_NEAR(spBone_getWorldRotationX(s.Bone("arm")), 55, 1e-3);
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
    EXPECT_NEAR(s.Bone("arm")->scaleX, 2 * 2.8f, 1e-4);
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
    s.Step(0.29f);
    EXPECT_EQ(s.Showing("hand"), "fist");
    EXPECT_EQ(s.skeleton->drawOrder[0]->data->name, "hand");
    s.Step(0.01f);  // at the key's time
    EXPECT_EQ(s.Showing("hand"), "open");
    const spSlot* hand = s.Slot("hand");
    EXPECT_NEAR(hand->color.g, 0.75f, 1e-5);
    EXPECT_NEAR(hand->color.a, 0.5f, 1e-5);
    EXPECT_NEAR(hand->darkColor.r, 0.5f, 1e-5);
    s.Step(0.25f);  // a key without a name shows nothing
    EXPECT_EQ(s.Showing("hand"), "");
}

}  // namespace
}  // namespace VH_UNITY_ID
