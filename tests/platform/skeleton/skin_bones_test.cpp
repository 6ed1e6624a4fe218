// Skin-only bones and constraints switch with the skin; constraint keys set constraint values.
#include "platform/skeleton/skeleton_bounds.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <algorithm>
#include <string>

namespace VH_UNITY_ID {

namespace {

// "sword" (and "tip" under it) only with the skin "armed", which also switches on the constraint
// "grip"; "aim" targets the sword, so it counts only while the sword does.
const char* const kArmed = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "x": 10},
            {"name": "sword", "parent": "root", "x": 40, "skin": true}, {"name": "tip", "parent": "sword", "x": 5},
            {"name": "eye", "parent": "root", "length": 4}],
  "slots": [{"name": "blade", "bone": "sword", "attachment": "box"}],
  "transform": [{"name": "grip", "skin": true, "bones": ["hand"], "target": "sword", "mixRotate": 0, "mixY": 0}],
  "ik": [{"name": "aim", "order": 1, "bones": ["eye"], "target": "tip"}],
  "skins": [{"name": "default", "attachments": {"blade": {"box": {"type": "boundingbox", "vertexCount": 3,
              "vertices": [0, 0, 4, 0, 0, 4]}}}},
            {"name": "armed", "bones": ["sword"], "transform": ["grip"]}],
  "animations": {"swing": {"bones": {"sword": {"rotate": [{"value": 90}]}},
                           "transform": {"grip": [{"mixX": 0.5}]}}}
})";

bool InCache(const spSkeleton* s, const void* item) {
    return std::any_of(s->updateCache.begin(), s->updateCache.end(),
                       [&](const spUpdateItem& i) { return i.item == item; });
}

TEST(SkinBones, ASkinOnlyBoneItsSlotAndTheConstraintsOnItSwitchWithTheSkin) {
    LoadedSkeleton s(kArmed);
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeletonBounds* bounds = spSkeletonBounds_create();
    spTransformConstraint* grip = spSkeleton_findTransformConstraint(s.skeleton, "grip");
    spIkConstraint* aim = spSkeleton_findIkConstraint(s.skeleton, "aim");
    s.Play("swing", true);
    for (const char* skin : {"default", "armed", "default"}) {
        ASSERT_EQ(spSkeleton_setSkinByName(s.skeleton, skin), 1);
        spSkeleton_setBonesToSetupPose(s.skeleton);
        s.Step(0.1f);
        spSkeletonBounds_update(bounds, s.skeleton, 1);
        const bool armed = std::string(skin) == "armed";
        EXPECT_EQ(s.Bone("sword")->active, armed) << skin;
        EXPECT_EQ(s.Bone("tip")->active, armed) << skin;
        EXPECT_EQ(InCache(s.skeleton, s.Bone("sword")), armed) << skin;
        EXPECT_EQ(grip->active, armed) << skin;
        EXPECT_EQ(aim->active, armed) << skin;
        EXPECT_EQ(bounds->count, armed ? 1 : 0) << skin;
        // Keys aimed at what is switched off are skipped.
        EXPECT_FLOAT_EQ(s.Bone("sword")->rotation, armed ? 90 : 0) << skin;
        EXPECT_FLOAT_EQ(grip->mixX, armed ? 0.5f : 1) << skin;
        // The constraint applies only while active: the hand goes halfway to the sword.
        EXPECT_FLOAT_EQ(s.Bone("hand")->worldX, armed ? 25 : 10) << skin;
        // With the sword the eye looks at its tip, 5 above it after the swing.
        EXPECT_NEAR(spBone_getWorldRotationX(s.Bone("eye")), armed ? 180 / 3.14159265 * std::atan2(5.0, 40.0) : 0, 1e-3)
            << skin;
    }
    spSkeletonBounds_dispose(bounds);
}

const char* const kKeyed = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "p", "parent": "root", "length": 10}, {"name": "c", "parent": "p", "x": 10, "length": 10},
            {"name": "t", "parent": "root", "x": 12}, {"name": "rider", "parent": "root", "length": 5}],
  "slots": [{"name": "track", "bone": "root", "attachment": "track"}],
  "ik": [{"name": "leg", "bones": ["p", "c"], "target": "t", "mix": 0.2, "softness": 3}],
  "path": [{"name": "ride", "order": 1, "bones": ["rider"], "target": "track", "positionMode": "fixed"}],
  "skins": [{"name": "default", "attachments": {"track": {"track": {"type": "path", "vertexCount": 6,
    "vertices": [-30, 0, 0, 0, 30, 0, 60, 0, 90, 0, 120, 0], "lengths": [90, 90]}}}}],
  "animations": {"walk": {
    "ik": {"leg": [{"mix": 0, "softness": 1, "bendPositive": false, "stretch": true},
                   {"time": 1, "mix": 1, "softness": 5, "compress": true}]},
    "path": {"ride": {"position": [{"value": 10}, {"time": 1, "value": 50}],
                      "mix": [{"mixRotate": 0, "mixX": 0.5}]}}}}
})";

TEST(ConstraintKeys, ValuesAreInterpolatedAndSwitchesHeldUntilTheNextKey) {
    LoadedSkeleton s(kKeyed);
    ASSERT_NE(s.data, nullptr) << s.error;
    spIkConstraint* leg = spSkeleton_findIkConstraint(s.skeleton, "leg");
    spPathConstraint* ride = spSkeleton_findPathConstraint(s.skeleton, "ride");
    s.Play("walk", false);
    s.Step(0.5f);
    EXPECT_FLOAT_EQ(leg->mix, 0.5f);
    EXPECT_FLOAT_EQ(leg->softness, 3);
    EXPECT_EQ(leg->bendDirection, -1);
    EXPECT_TRUE(leg->stretch);
    EXPECT_FALSE(leg->compress);
    EXPECT_FLOAT_EQ(ride->position, 30);
    EXPECT_FLOAT_EQ(ride->mixX, 0.5f);
    EXPECT_FLOAT_EQ(ride->mixY, 0.5f);  // defaults to the key's mixX
    // The rider went halfway from its origin to 30 along the path; its rotation is untouched.
    EXPECT_FLOAT_EQ(s.Bone("rider")->worldX, 15);
    EXPECT_FLOAT_EQ(spBone_getWorldRotationX(s.Bone("rider")), 0);
    s.Step(0.5f);
    EXPECT_EQ(leg->bendDirection, 1);
    EXPECT_FALSE(leg->stretch);
    EXPECT_TRUE(leg->compress);
    EXPECT_FLOAT_EQ(s.Bone("rider")->worldX, 25);
    // Mixing out to the empty animation gives the setup values back.
    spAnimationState_setEmptyAnimation(s.state, 0, 0.5f);
    s.Step(1);
    EXPECT_FLOAT_EQ(leg->mix, 0.2f);
    EXPECT_FLOAT_EQ(leg->softness, 3);
    EXPECT_FLOAT_EQ(ride->position, 0);
    EXPECT_FLOAT_EQ(ride->mixX, 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
