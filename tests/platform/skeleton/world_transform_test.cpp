// Bone world transforms: shear, the five transform modes under a turned, scaled or mirrored parent,
// and the mirror a y-down world or a negative skeleton scale makes of every bone, constraints and all.
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cmath>
#include <string>

namespace VH_UNITY_ID {

namespace {

class WorldTransform : public ::testing::Test {
protected:
    void TearDown() override { spBone_setYDown(0); }
};

double AxisAngle(float x, float y) { return std::atan2(double(y), double(x)) * 180 / M_PI; }

TEST_F(WorldTransform, ShearTurnsTheAxesApartAndAppliedValuesRebuildTheSameMatrix) {
    LoadedSkeleton s(R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"},
        {"name": "b", "parent": "root", "shearY": 30}, {"name": "c", "parent": "root", "rotation": 20, "scaleX": 2,
         "scaleY": 0.5, "shearX": 10, "shearY": -25}]})");
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    const spBone* b = s.Bone("b");
    EXPECT_NEAR(AxisAngle(b->b, b->d) - AxisAngle(b->a, b->c), 120, 1e-3);
    EXPECT_NEAR(b->a * b->d - b->b * b->c, std::cos(30 * M_PI / 180), 1e-5);
    // World back to applied values and forward again: the same matrix (shear folded into y).
    spBone* c = s.Bone("c");
    const float m[4] = {c->a, c->b, c->c, c->d};
    spBone_updateAppliedTransform(c);
    EXPECT_NEAR(c->ashearX, 0, 1e-5);
    spBone_updateWorldTransformWith(c, c->ax, c->ay, c->arotation, c->ascaleX, c->ascaleY, c->ashearX, c->ashearY);
    const float again[4] = {c->a, c->b, c->c, c->d};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(again[i], m[i], 1e-5) << i;
}

TEST_F(WorldTransform, EachModeTakesWhatItShouldOfATurnedScaledOrMirroredParent) {
    const struct {
        const char* mode;
        float parentScaleY;
        float a, c, b, d;  // the child's world x axis, then its y axis
    } cases[] = {
        {"normal", 2, 0, 2, -2, 0},
        {"onlyTranslation", 2, 1, 0, 0, 1},
        {"noRotationOrReflection", 2, 2, 0, 0, 2},
        {"noScale", 2, 0, 1, -1, 0},
        {"noScaleOrReflection", 2, 0, 1, -1, 0},
        {"normal", -2, 0, 2, 2, 0},
        {"onlyTranslation", -2, 1, 0, 0, 1},
        {"noRotationOrReflection", -2, 2, 0, 0, 2},
        {"noScale", -2, 0, 1, 1, 0},
        {"noScaleOrReflection", -2, 0, 1, -1, 0},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"skeleton": {"spine": "4.0.64"}, "bones": [
            {"name": "root", "rotation": 90, "scaleX": 2, "scaleY": )") +
                                 std::to_string(c.parentScaleY) +
                                 R"(}, {"name": "child", "parent": "root", "x": 10, "transform": ")" + c.mode + R"("}]})";
        LoadedSkeleton s(text);
        ASSERT_NE(s.data, nullptr) << s.error;
        spSkeleton_updateWorldTransform(s.skeleton);
        const spBone* child = s.Bone("child");
        const std::string what = std::string(c.mode) + " under scaleY " + std::to_string(c.parentScaleY);
        EXPECT_NEAR(child->worldX, 0, 1e-4) << what;
        EXPECT_NEAR(child->worldY, 20, 1e-4) << what;
        EXPECT_NEAR(child->a, c.a, 1e-5) << what;
        EXPECT_NEAR(child->c, c.c, 1e-5) << what;
        EXPECT_NEAR(child->b, c.b, 1e-5) << what;
        EXPECT_NEAR(child->d, c.d, 1e-5) << what;
    }
}

// Every mode and every constraint kind at once, over a root that is turned, unevenly scaled and
// sheared: the y-down pose (or the pose of a skeleton scaled by -1 in x) is the mirror of the
// plain one.
const char* const kEverything = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [
    {"name": "root", "rotation": 17, "scaleX": 1.3, "scaleY": 0.8, "shearX": 4, "shearY": -7},
    {"name": "a", "parent": "root", "x": 12, "y": 3, "rotation": 25, "length": 30, "shearY": 11},
    {"name": "b", "parent": "a", "x": 30, "rotation": -40, "length": 25},
    {"name": "t1", "parent": "root", "x": 40, "y": 25},
    {"name": "free", "parent": "a", "x": 5, "y": -4, "rotation": 33, "scaleX": 1.4, "transform": "noRotationOrReflection"},
    {"name": "flat", "parent": "free", "x": 6, "rotation": -12, "scaleY": 1.7, "shearX": 9, "transform": "noScale"},
    {"name": "flat2", "parent": "free", "x": -3, "y": 2, "rotation": 71, "transform": "noScaleOrReflection"},
    {"name": "still", "parent": "flat", "x": 4, "y": 4, "rotation": 14, "transform": "onlyTranslation"},
    {"name": "one", "parent": "root", "x": -10, "length": 15, "rotation": 120},
    {"name": "copy", "parent": "root", "y": -20, "rotation": 5},
    {"name": "add", "parent": "root", "y": -30},
    {"name": "loc", "parent": "root", "x": -5, "y": -5},
    {"name": "p1", "parent": "root", "length": 8},
    {"name": "p2", "parent": "p1", "length": 12}
  ],
  "slots": [{"name": "track", "bone": "root", "attachment": "track"}],
  "ik": [{"name": "legs", "order": 0, "bones": ["a", "b"], "target": "t1", "bendPositive": false},
         {"name": "arm", "order": 1, "bones": ["one"], "target": "t1", "stretch": true}],
  "transform": [
    {"name": "w", "order": 2, "bones": ["copy"], "target": "b", "rotation": 15, "x": 3, "y": 4, "shearY": 6,
     "mixRotate": 0.7, "mixX": 0.6, "mixScaleX": 0.5, "mixShearY": 0.8},
    {"name": "r", "order": 3, "bones": ["add"], "target": "t1", "relative": true, "rotation": 10, "shearY": 5,
     "scaleX": 0.2, "mixRotate": 0, "mixX": 0.3, "mixShearY": 0},
    {"name": "l", "order": 4, "bones": ["loc"], "target": "one", "local": true, "rotation": 8, "mixScaleX": 0.5}],
  "path": [{"name": "p", "order": 5, "bones": ["p1", "p2"], "target": "track", "rotateMode": "chainScale",
            "spacingMode": "proportional", "spacing": 1, "rotation": 12}],
  "skins": [{"name": "default", "attachments": {"track": {"track": {"type": "path", "vertexCount": 9,
    "vertices": [-10, 0, 0, 0, 10, 15, 20, 30, 40, 35, 60, 40, 70, 30, 80, 20, 90, 10], "lengths": [50, 100, 100]}}}}]
})";

// The relative constraint "r" mixes no rotation or shear: those add the target's world angles as they
// stand, as the editor's runtime does, and a mirrored skeleton does not mirror them.
TEST_F(WorldTransform, AYDownWorldAndANegativeSkeletonScaleMirrorEveryBoneWithConstraintsApplied) {
    LoadedSkeleton s(kEverything);
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    std::vector<spBone> up;
    for (const spBone* b : s.skeleton->bones) up.push_back(*b);
    // The constraints did move things: the legs' tip reached the target.
    const spBone* b = s.Bone("b");
    EXPECT_NEAR(b->worldX + b->a * 25, s.Bone("t1")->worldX, 1e-3);

    for (int mirror = 0; mirror < 2; ++mirror) {
        spBone_setYDown(mirror == 0);
        s.skeleton->scaleX = mirror == 0 ? 1 : -1;
        spSkeleton_updateWorldTransform(s.skeleton);
        const float fx = mirror == 0 ? 1 : -1, fy = mirror == 0 ? -1 : 1;
        for (size_t i = 0; i < up.size(); ++i) {
            const spBone* m = s.skeleton->bones[i];
            const std::string what = m->data->name + (mirror == 0 ? " y-down" : " scaleX -1");
            EXPECT_NEAR(m->a, fx * up[i].a, 1e-4) << what;
            EXPECT_NEAR(m->b, fx * up[i].b, 1e-4) << what;
            EXPECT_NEAR(m->c, fy * up[i].c, 1e-4) << what;
            EXPECT_NEAR(m->d, fy * up[i].d, 1e-4) << what;
            EXPECT_NEAR(m->worldX, fx * up[i].worldX, 1e-3) << what;
            EXPECT_NEAR(m->worldY, fy * up[i].worldY, 1e-3) << what;
        }
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
