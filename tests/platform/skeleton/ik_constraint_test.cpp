// IK constraints checked against plain geometry: where the tip lands, which side the joint bends
// to, how far softness eases and stretch reaches, and what a mix leaves of the pose.
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cmath>
#include <string>

namespace VH_UNITY_ID {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The bone's tip in the world: its origin plus its x axis times its length.
void Tip(const spBone* b, float* x, float* y) {
    *x = b->worldX + b->a * b->data->length;
    *y = b->worldY + b->c * b->data->length;
}

double Distance(float x0, float y0, float x1, float y1) { return std::hypot(double(x1 - x0), double(y1 - y0)); }

// A skeleton whose root holds the chain's parent bone "p" (under "g"), its child "c" and a free
// target bone "t"; ik is the constraint's fields after "bones" and "target".
std::string Chain(const std::string& g, const std::string& p, const std::string& c, const std::string& ik,
                  bool twoBones = true) {
    return R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"},
        {"name": "g", "parent": "root")" + g + R"(}, {"name": "p", "parent": "g")" + p + R"(},
        {"name": "c", "parent": "p")" + c + R"(}, {"name": "t", "parent": "root"}],
        "ik": [{"name": "k", "bones": )" + (twoBones ? R"(["p", "c"])" : R"(["p"])") + R"(, "target": "t")" + ik + "}]}";
}

void PlaceTarget(LoadedSkeleton& s, float x, float y) {
    s.Bone("t")->x = x;
    s.Bone("t")->y = y;
    spSkeleton_updateWorldTransform(s.skeleton);
}

TEST(IkConstraint, OneBonePointsAtTargetsAllRoundAndStretchOrCompressPutsItsTipOnThem) {
    // The grandparent turned and uniformly scaled; the bone itself turned away.
    for (const char* flags : {"", R"(, "stretch": true, "compress": true)", R"(, "stretch": true, "uniform": true)"}) {
        LoadedSkeleton s(Chain(R"(, "x": 5, "rotation": 40, "scaleX": 1.5, "scaleY": 1.5)",
                               R"(, "x": 3, "rotation": 70, "length": 20, "scaleY": 2)", "", flags, false));
        ASSERT_NE(s.data, nullptr) << s.error;
        const bool reach = std::string(flags).find("stretch") != std::string::npos;
        const bool uniform = std::string(flags).find("uniform") != std::string::npos;
        for (int i = 0; i < 12; ++i) {
            // Nearer than the bone's 30-unit world length and farther.
            const double angle = i * 30 * kPi / 180, r = i % 2 ? 12 : 55;
            PlaceTarget(s, float(10 + r * std::cos(angle)), float(-4 + r * std::sin(angle)));
            const spBone* p = s.Bone("p");
            const spBone* t = s.Bone("t");
            const std::string what = std::string(flags) + " target " + std::to_string(i);
            const double wanted = std::atan2(t->worldY - p->worldY, t->worldX - p->worldX);
            EXPECT_NEAR(std::remainder(std::atan2(p->c, p->a) - wanted, 2 * kPi), 0, 1e-4) << what;
            float tx, ty;
            Tip(p, &tx, &ty);
            // Only compress shrinks the bone; stretch alone leaves a near target short of the tip.
            const bool compress = std::string(flags).find("compress") != std::string::npos;
            if (reach && (r > 30 || compress)) {
                EXPECT_NEAR(Distance(tx, ty, t->worldX, t->worldY), 0, 1e-3) << what;
            } else {
                EXPECT_NEAR(Distance(p->worldX, p->worldY, tx, ty), 30, 1e-3) << what;
            }
            // The y axis keeps its 2:1 ratio to the x axis when nothing stretches, or with uniform.
            const double ratio = std::hypot(p->b, p->d) / std::hypot(p->a, p->c);
            if (uniform || !reach) {
                EXPECT_NEAR(ratio, 2, 1e-4) << what;
            }
        }
    }
}

TEST(IkConstraint, TwoBonesPutTheTipOnReachableTargetsWithTheJointOnTheBendSide) {
    // Parent 30 long, child 20 (world lengths 45 and 30 under the 1.5 scale); the child sits off the
    // parent's axis.
    for (const char* bend : {"true", "false"}) {
        LoadedSkeleton s(Chain(R"(, "rotation": -20, "scaleX": 1.5, "scaleY": 1.5)", R"(, "length": 30, "rotation": 10)",
                               R"(, "x": 30, "y": 2, "length": 20, "rotation": 35)",
                               std::string(R"(, "bendPositive": )") + bend));
        ASSERT_NE(s.data, nullptr) << s.error;
        for (int i = 0; i < 8; ++i) {
            const double angle = (i * 45 + 10) * kPi / 180, r = 20 + i * 7;  // 20 .. 69, inside (15, 75)
            PlaceTarget(s, float(r * std::cos(angle)), float(r * std::sin(angle)));
            const spBone* p = s.Bone("p");
            const spBone* c = s.Bone("c");
            const spBone* t = s.Bone("t");
            float tx, ty;
            Tip(c, &tx, &ty);
            const std::string what = std::string("bend ") + bend + " target " + std::to_string(i);
            EXPECT_NEAR(Distance(tx, ty, t->worldX, t->worldY), 0, 2e-3) << what;
            // The joint lies right of the line to the target for a positive bend, left otherwise.
            const double side = (t->worldX - p->worldX) * (c->worldY - p->worldY) -
                                (t->worldY - p->worldY) * (c->worldX - p->worldX);
            if (std::string(bend) == "true")
                EXPECT_LT(side, 0) << what;
            else
                EXPECT_GT(side, 0) << what;
        }
    }
}

TEST(IkConstraint, TwoBonesReachUnderNegativeAndUnevenScales) {
    const struct {
        const char *p, *c;
    } cases[] = {
        {R"(, "length": 30, "scaleX": -1)", R"(, "x": -30, "length": 20)"},
        {R"(, "length": 30, "scaleY": 2)", R"(, "x": 30, "length": 20, "rotation": 50)"},
        {R"(, "length": 30, "scaleX": 1.5, "scaleY": 0.6)", R"(, "x": 30, "length": 20, "rotation": -30)"},
        {R"(, "length": 30)", R"(, "x": 30, "length": 20, "scaleX": -1)"},
        {R"(, "length": 30, "scaleY": -1)", R"(, "x": 30, "length": 20, "rotation": 20)"},
    };
    for (const auto& k : cases) {
        LoadedSkeleton s(Chain("", k.p, k.c, ""));
        ASSERT_NE(s.data, nullptr) << s.error;
        for (int i = 0; i < 6; ++i) {
            const double angle = (i * 60 + 15) * kPi / 180;
            PlaceTarget(s, float(35 * std::cos(angle)), float(35 * std::sin(angle)));
            const spBone* c = s.Bone("c");
            float tx, ty;
            Tip(c, &tx, &ty);
            // A child of negative x scale points back along its axis: its tip is its origin minus the axis.
            if (c->data->scaleX < 0) tx = c->worldX - c->a * -20, ty = c->worldY - c->c * -20;
            EXPECT_NEAR(Distance(tx, ty, s.Bone("t")->worldX, s.Bone("t")->worldY), 0, 2e-3)
                << k.p << k.c << " target " << i;
        }
    }
}

TEST(IkConstraint, TooFarATwoBoneChainAimsStraightOrStretchesItsParentToReach) {
    for (const bool stretch : {false, true}) {
        LoadedSkeleton s(Chain("", R"(, "length": 30, "rotation": 40)", R"(, "x": 30, "length": 20, "rotation": 60)",
                               stretch ? R"(, "stretch": true)" : ""));
        ASSERT_NE(s.data, nullptr) << s.error;
        PlaceTarget(s, 48, 64);  // 80 away: beyond 30 + 20
        const spBone* p = s.Bone("p");
        const spBone* c = s.Bone("c");
        const double aim = std::atan2(64.0, 48.0);
        EXPECT_NEAR(std::atan2(p->c, p->a), aim, 1e-4);
        EXPECT_NEAR(std::atan2(c->c, c->a), aim, 1e-4);
        float tx, ty;
        Tip(c, &tx, &ty);
        EXPECT_NEAR(Distance(0, 0, tx, ty), stretch ? 80 : 50, 2e-3);
        EXPECT_NEAR(std::hypot(p->a, p->c), stretch ? 80.0 / 50 : 1, 1e-4);
    }
}

TEST(IkConstraint, SoftnessEasesTheChainStraightOverTwiceItsDistance) {
    // R = 50, s = 8: targets at R - s, R, R + s, R + 2s put the tip at R - s, R - s/4, R, R.
    LoadedSkeleton s(Chain("", R"(, "length": 30)", R"(, "x": 30, "length": 20)", R"(, "softness": 8)"));
    ASSERT_NE(s.data, nullptr) << s.error;
    const struct {
        float target, tip;
    } cases[] = {{42, 42}, {50, 48}, {58, 50}, {66, 50}, {20, 20}};
    for (const auto& k : cases) {
        PlaceTarget(s, k.target * 0.6f, k.target * 0.8f);
        float tx, ty;
        Tip(s.Bone("c"), &tx, &ty);
        EXPECT_NEAR(Distance(0, 0, tx, ty), k.tip, 2e-3) << k.target;
        // Always on the line to the target.
        EXPECT_NEAR(std::atan2(ty, tx), std::atan2(0.8, 0.6), 1e-4) << k.target;
    }
}

TEST(IkConstraint, MixZeroLeavesThePoseAndHalfAMixTurnsHalfwayTheShortWay) {
    const std::string p = R"(, "length": 30, "rotation": 170)", c = R"(, "x": 30, "length": 20, "rotation": 20)";
    LoadedSkeleton plain(R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}, {"name": "g", "parent": "root"},
        {"name": "p", "parent": "g")" + p + R"(}, {"name": "c", "parent": "p")" + c + R"(}, {"name": "t", "parent": "root"}]})");
    LoadedSkeleton none(Chain("", p, c, R"(, "mix": 0)"));
    LoadedSkeleton full(Chain("", p, c, ""));
    LoadedSkeleton half(Chain("", p, c, R"(, "mix": 0.5)"));
    for (LoadedSkeleton* s : {&plain, &none, &full, &half}) {
        ASSERT_NE(s->data, nullptr) << s->error;
        PlaceTarget(*s, 10, -35);
    }
    for (const char* name : {"p", "c"}) {
        const spBone* a = plain.Bone(name);
        const spBone* b = none.Bone(name);
        const float pa[6] = {a->a, a->b, a->c, a->d, a->worldX, a->worldY};
        const float pb[6] = {b->a, b->b, b->c, b->d, b->worldX, b->worldY};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(pa[i], pb[i]) << name << " " << i;
        const float setup = full.Bone(name)->data->rotation, solved = full.Bone(name)->arotation;
        const float delta = float(std::remainder(double(solved - setup), 360.0));
        EXPECT_NEAR(std::remainder(double(half.Bone(name)->arotation - (setup + delta / 2)), 360.0), 0, 1e-3) << name;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
