// Transform constraints in their four variants, checked channel by channel against the target, and
// the update order that decides which constraint sees the other's result.
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cmath>
#include <string>

namespace VH_UNITY_ID {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The target t hangs from a turned parent and is itself turned, unevenly scaled, sheared and
// mirrored; the constrained bone b hangs from another parent and has a child bc.
std::string Rig(const std::string& constraint, const std::string& target = "") {
    return R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"},
        {"name": "tp", "parent": "root", "x": 20, "y": 5, "rotation": 30},
        {"name": "t", "parent": "tp", "x": 8, "y": -3)" +
           (target.empty() ? R"(, "rotation": 25, "scaleX": 1.6, "scaleY": -0.7, "shearY": 12)" : target) + R"(},
        {"name": "bp", "parent": "root", "x": -15, "rotation": -50, "scaleX": 0.7, "scaleY": 0.7},
        {"name": "b", "parent": "bp", "x": 6, "y": 2, "rotation": 10, "scaleX": 1.2},
        {"name": "bc", "parent": "b", "x": 10, "y": 1}],
      "transform": [{"name": "k", "bones": ["b"], "target": "t")" +
           constraint + "}]}";
}

struct Pose {
    float a, b, c, d, x, y;
};
Pose Of(const spBone* b) { return {b->a, b->b, b->c, b->d, b->worldX, b->worldY}; }

double Angle(float x, float y) { return std::atan2(double(y), double(x)); }
double Length(float x, float y) { return std::hypot(double(x), double(y)); }
double AxesApart(const Pose& p) { return std::remainder(Angle(p.b, p.d) - Angle(p.a, p.c), 2 * kPi); }

void ExpectSame(const Pose& got, const Pose& want, const std::string& what) {
    EXPECT_NEAR(got.a, want.a, 1e-4) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4) << what;
    EXPECT_NEAR(got.c, want.c, 1e-4) << what;
    EXPECT_NEAR(got.d, want.d, 1e-4) << what;
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

TEST(TransformConstraint, WorldAbsoluteWithEveryMixCopiesTheTargetAndTheChildFollows) {
    LoadedSkeleton s(Rig(""));
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    const Pose t = Of(s.Bone("t"));
    ExpectSame(Of(s.Bone("b")), t, "bone");
    // The child hangs from the copied matrix: (10, 1) through it.
    ExpectSame(Of(s.Bone("bc")), {t.a, t.b, t.c, t.d, t.a * 10 + t.b * 1 + t.x, t.c * 10 + t.d * 1 + t.y}, "child");
}

TEST(TransformConstraint, EachMixAloneChangesOnlyItsChannel) {
    const char* mixes[] = {"mixRotate", "mixX", "mixY", "mixScaleX", "mixScaleY", "mixShearY"};
    LoadedSkeleton free(Rig(R"(, "mixRotate": 0, "mixX": 0, "mixY": 0, "mixScaleX": 0, "mixScaleY": 0, "mixShearY": 0)"));
    ASSERT_NE(free.data, nullptr) << free.error;
    spSkeleton_updateWorldTransform(free.skeleton);
    const Pose before = Of(free.Bone("b")), t = Of(free.Bone("t"));
    for (int m = 0; m < 6; ++m) {
        std::string fields;
        for (int i = 0; i < 6; ++i) fields += std::string(", \"") + mixes[i] + "\": " + (i == m ? "1" : "0");
        LoadedSkeleton s(Rig(fields));
        ASSERT_NE(s.data, nullptr) << s.error;
        spSkeleton_updateWorldTransform(s.skeleton);
        const Pose p = Of(s.Bone("b"));
        const std::string what = mixes[m];
        // Position: only its own axis; the matrix alone for the other channels.
        EXPECT_NEAR(p.x, m == 1 ? t.x : before.x, 1e-3) << what;
        EXPECT_NEAR(p.y, m == 2 ? t.y : before.y, 1e-3) << what;
        EXPECT_NEAR(std::remainder(Angle(p.a, p.c) - Angle(m == 0 ? t.a : before.a, m == 0 ? t.c : before.c), 2 * kPi),
                    0, 1e-4)
            << what;
        EXPECT_NEAR(Length(p.a, p.c), Length(m == 3 ? t.a : before.a, m == 3 ? t.c : before.c), 1e-4) << what;
        EXPECT_NEAR(Length(p.b, p.d), Length(m == 4 ? t.b : before.b, m == 4 ? t.d : before.d), 1e-4) << what;
        EXPECT_NEAR(AxesApart(p), AxesApart(m == 5 ? t : before), 1e-4) << what;
    }
}

TEST(TransformConstraint, AWorldOffsetIsAPointInTheTargetsSpace) {
    LoadedSkeleton s(Rig(R"(, "x": 10, "rotation": 15, "mixScaleX": 0, "mixScaleY": 0, "mixShearY": 0)",
                         R"(, "rotation": 60)"));
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    const spBone* t = s.Bone("t");
    const spBone* b = s.Bone("b");
    // The target's world rotation is 90: its x axis points up, so (10, 0) in its space is 10 above it.
    EXPECT_NEAR(b->worldX, t->worldX, 1e-3);
    EXPECT_NEAR(b->worldY, t->worldY + 10, 1e-3);
    EXPECT_NEAR(Angle(b->a, b->c) * 180 / kPi, 105, 1e-3);
}

TEST(TransformConstraint, RelativeAndLocalVariantsAddOrCopyWhatTheyShould) {
    const struct {
        const char* constraint;
        const char* target;
        float rotation, x, y, scaleX, scaleY, shearY;  // b's applied values afterwards
    } cases[] = {
        // Relative with a target at its identity changes nothing, whatever the mixes.
        {R"(, "local": true, "relative": true, "mixRotate": 0.3)", R"(, "x": 0, "y": 0)", 10, 6, 2, 1.2f, 1, 0},
        // Local, relative: the target's values added (scales multiplied), with the offsets.
        {R"(, "local": true, "relative": true, "rotation": 5, "x": 1, "scaleX": 0.5)",
         R"(, "x": 4, "y": -3, "rotation": 20, "scaleX": 2, "scaleY": 3, "shearY": 7)", 35, 11, -1, 1.2f * 2.5f, 3, 7},
        // Local, absolute: the target's values with the offsets; halfway at mix 0.5. Scales, as the
        // editor's runtime has them, are then divided by the bone's own (1.2 for x, 1 for y).
        {R"(, "local": true, "rotation": 5, "y": 2, "scaleY": 1)",
         R"(, "x": 4, "y": -3, "rotation": 20, "scaleX": 2, "scaleY": 3, "shearY": 7)", 25, 4, -1, 2 / 1.2f, 4, 7},
        {R"(, "local": true, "mixRotate": 0.5, "mixX": 0.5, "mixScaleX": 0.5, "mixShearY": 0.5)",
         R"(, "x": 4, "y": -3, "rotation": 20, "scaleX": 2, "scaleY": 3, "shearY": 7)", 15, 5, -0.5f, 1.6f / 1.2f, 2,
         3.5f},
    };
    for (const auto& k : cases) {
        // The target's own parent is left out of local values: put it at the identity too.
        std::string text = Rig(k.constraint, k.target);
        LoadedSkeleton s(text);
        ASSERT_NE(s.data, nullptr) << s.error;
        spSkeleton_updateWorldTransform(s.skeleton);
        const spBone* b = s.Bone("b");
        const std::string what = std::string(k.constraint) + k.target;
        EXPECT_NEAR(b->arotation, k.rotation, 1e-3) << what;
        EXPECT_NEAR(b->ax, k.x, 1e-3) << what;
        EXPECT_NEAR(b->ay, k.y, 1e-3) << what;
        EXPECT_NEAR(b->ascaleX, k.scaleX, 1e-4) << what;
        EXPECT_NEAR(b->ascaleY, k.scaleY, 1e-4) << what;
        EXPECT_NEAR(b->ashearY, k.shearY, 1e-3) << what;
    }
    // World, relative: a target at the origin, unturned and unscaled, adds nothing; one turned by 30
    // and placed at (5, 0) turns the bone by 30 and moves it by (5, 0).
    LoadedSkeleton plain(Rig(R"(, "mixRotate": 0, "mixX": 0, "mixY": 0, "mixScaleX": 0, "mixScaleY": 0, "mixShearY": 0)"));
    ASSERT_NE(plain.data, nullptr) << plain.error;
    spSkeleton_updateWorldTransform(plain.skeleton);
    const Pose before = Of(plain.Bone("b"));
    for (const bool moved : {false, true}) {
        LoadedSkeleton s(R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"},
            {"name": "t", "parent": "root")" + std::string(moved ? R"(, "x": 5, "rotation": 30)" : "") + R"(},
            {"name": "bp", "parent": "root", "x": -15, "rotation": -50, "scaleX": 0.7, "scaleY": 0.7},
            {"name": "b", "parent": "bp", "x": 6, "y": 2, "rotation": 10, "scaleX": 1.2}],
            "transform": [{"name": "k", "bones": ["b"], "target": "t", "relative": true}]})");
        ASSERT_NE(s.data, nullptr) << s.error;
        spSkeleton_updateWorldTransform(s.skeleton);
        const Pose p = Of(s.Bone("b"));
        const double turn = moved ? 30 * kPi / 180 : 0;
        const float cr = float(std::cos(turn)), sr = float(std::sin(turn));
        ExpectSame(p,
                   {cr * before.a - sr * before.c, cr * before.b - sr * before.d, sr * before.a + cr * before.c,
                    sr * before.b + cr * before.d, before.x + (moved ? 5 : 0), before.y},
                   moved ? "moved target" : "identity target");
    }
}

// A transform constraint copies bone "a", which an ik turns toward the target: it sees the ik's
// result only when the ik comes first.
TEST(TransformConstraint, ItSeesAnIkResultOnlyWhenTheIkComesFirstInTheOrder) {
    for (const int ikOrder : {0, 1}) {
        LoadedSkeleton s(R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"},
            {"name": "a", "parent": "root", "length": 10}, {"name": "target", "parent": "root", "x": 0, "y": 20},
            {"name": "b", "parent": "root", "x": 30}],
            "ik": [{"name": "aim", "order": )" + std::to_string(ikOrder) + R"(, "bones": ["a"], "target": "target"}],
            "transform": [{"name": "copy", "order": )" + std::to_string(1 - ikOrder) +
                         R"(, "bones": ["b"], "target": "a", "mixX": 0, "mixScaleX": 0, "mixScaleY": 0, "mixShearY": 0}]})");
        ASSERT_NE(s.data, nullptr) << s.error;
        spSkeleton_updateWorldTransform(s.skeleton);
        EXPECT_NEAR(spBone_getWorldRotationX(s.Bone("a")), 90, 1e-3);
        EXPECT_NEAR(spBone_getWorldRotationX(s.Bone("b")), ikOrder == 0 ? 90 : 0, 1e-3) << "ik order " << ikOrder;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
