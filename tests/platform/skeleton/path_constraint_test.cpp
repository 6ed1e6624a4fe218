// Path constraints: on a straight path every spacing, position and rotate mode has a closed form;
// on curves the chain modes put tips on the next points, and a circle is walked at even steps.
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace VH_UNITY_ID {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x, y;
};

// A path attachment's fields from its points and handles (in, point, out per point).
std::string PathText(const std::vector<Point>& triples, bool closed, bool constantSpeed, double length) {
    std::ostringstream out;
    out << R"({"type": "path", "vertexCount": )" << triples.size() << R"(, "closed": )" << (closed ? "true" : "false")
        << R"(, "constantSpeed": )" << (constantSpeed ? "true" : "false") << R"(, "vertices": [)";
    for (size_t i = 0; i < triples.size(); ++i) out << (i ? ", " : "") << triples[i].x << ", " << triples[i].y;
    out << R"(], "lengths": [)";
    // Straight paths: the exported length of each curve is known; the last entries hold the total.
    for (size_t i = 0; i < triples.size() / 3; ++i) out << (i ? ", " : "") << length * double(i + 1) / double(triples.size() / 3 - (closed ? 0 : 1));
    out << "]}";
    return out.str();
}

// A polygon as a path of straight curves: each point's handles a third of the way to its neighbours,
// so the curve parameter runs evenly with the distance.
std::vector<Point> Straight(const std::vector<Point>& points, bool closed) {
    std::vector<Point> v;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Point p = points[i];
        const Point prev = i > 0 ? points[i - 1] : closed ? points[n - 1] : Point{2 * p.x - points[1].x, 2 * p.y - points[1].y};
        const Point next = i + 1 < n ? points[i + 1] : closed ? points[0] : Point{2 * p.x - points[n - 2].x, 2 * p.y - points[n - 2].y};
        v.push_back({p.x + (prev.x - p.x) / 3, p.y + (prev.y - p.y) / 3});
        v.push_back(p);
        v.push_back({p.x + (next.x - p.x) / 3, p.y + (next.y - p.y) / 3});
    }
    return v;
}

// count bones of length 10 on the root, constrained along the path shown by slot "track".
std::string Skeleton(int count, const std::string& path, const std::string& constraint) {
    std::string bones = R"({"name": "root"})", names;
    for (int i = 0; i < count; ++i) {
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "root", "length": 10, "rotation": 77})";
        names += std::string(i ? ", " : "") + "\"b" + std::to_string(i) + "\"";
    }
    return R"({"skeleton": {"spine": "4.0.64"}, "bones": [)" + bones + R"(],
        "slots": [{"name": "track", "bone": "root", "attachment": "track"}],
        "path": [{"name": "p", "bones": [)" + names + R"(], "target": "track")" + constraint + R"(}],
        "skins": [{"name": "default", "attachments": {"track": {"track": )" + path + "}}}]}";
}

void Tip(const spBone* b, double* x, double* y) {
    *x = b->worldX + b->a * b->data->length;
    *y = b->worldY + b->c * b->data->length;
}

TEST(PathConstraint, OnAStraightPathBonesSitAtTheSpacedDistancesAlongIt) {
    // 120 long at 30 degrees.
    const double angle = 30 * kPi / 180, ux = std::cos(angle), uy = std::sin(angle);
    const std::vector<Point> line = Straight({{0, 0}, {120 * ux, 120 * uy}}, false);
    const struct {
        const char* constraint;
        std::vector<double> at;  // distances of the bones' origins
        std::vector<double> scale;  // chainScale: the x scale each bone takes (empty: 1)
    } cases[] = {
        {R"(, "position": 0.1, "spacing": 5)", {12, 27, 42}, {}},
        {R"(, "positionMode": "fixed", "position": 20, "spacingMode": "fixed", "spacing": 7)", {20, 27, 34}, {}},
        {R"(, "spacingMode": "percent", "position": 0.1, "spacing": 0.2)", {12, 36, 60}, {}},
        {R"(, "spacingMode": "proportional", "spacing": 1)", {0, 60, 120}, {}},
        // Chain scale: one more point, where the last tip goes; each bone stretched to its gap.
        {R"(, "rotateMode": "chainScale", "position": 0.1, "spacing": 5)", {12, 27, 42}, {1.5, 1.5, 1.5}},
        {R"(, "rotateMode": "chainScale", "spacingMode": "proportional", "spacing": 1)", {0, 40, 80}, {4, 4, 4}},
        {R"(, "rotateMode": "chainScale", "spacingMode": "percent", "spacing": 0.25)", {0, 30, 60}, {3, 3, 3}},
        // Chain keeps the bones joined: each starts at the tip of the one before.
        {R"(, "rotateMode": "chain", "position": 0.1, "spacing": 5)", {12, 22, 32}, {}},
    };
    for (const bool constantSpeed : {true, false}) {
        for (const auto& k : cases) {
            LoadedSkeleton s(Skeleton(3, PathText(line, false, constantSpeed, 120), k.constraint));
            ASSERT_NE(s.data, nullptr) << s.error;
            spSkeleton_updateWorldTransform(s.skeleton);
            for (int i = 0; i < 3; ++i) {
                const spBone* b = s.skeleton->bones[size_t(i + 1)];
                const std::string what = std::string(k.constraint) + (constantSpeed ? " constant" : " by curve") +
                                         " bone " + std::to_string(i);
                EXPECT_NEAR(b->worldX, k.at[size_t(i)] * ux, 2e-3) << what;
                EXPECT_NEAR(b->worldY, k.at[size_t(i)] * uy, 2e-3) << what;
                EXPECT_NEAR(std::atan2(b->c, b->a), angle, 1e-4) << what;
                EXPECT_NEAR(std::hypot(b->a, b->c), k.scale.empty() ? 1 : k.scale[size_t(i)], 1e-4) << what;
            }
        }
    }
}

TEST(PathConstraint, OpenEndsExtendAlongTheirHandlesAndClosedPathsWrap) {
    const double angle = 30 * kPi / 180, ux = std::cos(angle), uy = std::sin(angle);
    const std::vector<Point> line = Straight({{0, 0}, {120 * ux, 120 * uy}}, false);
    for (const double d : {-10.0, 130.0}) {
        LoadedSkeleton s(Skeleton(1, PathText(line, false, true, 120),
                                  R"(, "positionMode": "fixed", "position": )" + std::to_string(d)));
        ASSERT_NE(s.data, nullptr) << s.error;
        spSkeleton_updateWorldTransform(s.skeleton);
        const spBone* b = s.Bone("b0");
        EXPECT_NEAR(b->worldX, d * ux, 2e-3) << d;
        EXPECT_NEAR(b->worldY, d * uy, 2e-3) << d;
        EXPECT_NEAR(std::atan2(b->c, b->a), angle, 1e-4) << d;
    }
    // A 40 x 40 square run anticlockwise: 0.3 of its 160 is 8 up its right side, facing up; 1.3
    // and -0.7 wrap to the same place.
    const std::vector<Point> square = Straight({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, true);
    for (const char* position : {"0.3", "1.3", "-0.7"}) {
        for (const bool constantSpeed : {true, false}) {
            LoadedSkeleton s(Skeleton(2, PathText(square, true, constantSpeed, 160),
                                      std::string(R"(, "spacing": 30, "position": )") + position));
            ASSERT_NE(s.data, nullptr) << s.error;
            spSkeleton_updateWorldTransform(s.skeleton);
            const spBone* b0 = s.Bone("b0");
            const spBone* b1 = s.Bone("b1");
            const std::string what = std::string(position) + (constantSpeed ? " constant" : " by curve");
            EXPECT_NEAR(b0->worldX, 40, 2e-3) << what;
            EXPECT_NEAR(b0->worldY, 8, 2e-3) << what;
            EXPECT_NEAR(std::atan2(b0->c, b0->a), kPi / 2, 1e-4) << what;
            // 40 further on: round the corner, 8 along the top, facing left.
            EXPECT_NEAR(b1->worldX, 32, 2e-3) << what;
            EXPECT_NEAR(b1->worldY, 40, 2e-3) << what;
            EXPECT_NEAR(std::fabs(std::atan2(b1->c, b1->a)), kPi, 1e-4) << what;
        }
    }
}

// An S-shaped open curve moved by nothing but its own vertices.
const std::vector<Point> kCurve = {{-20, -10}, {0, 0}, {20, 30}, {40, 50}, {60, 40}, {80, 20},
                                   {90, -10}, {110, 0}, {130, 20}};

TEST(PathConstraint, ChainModesPutEachTipOnTheNextPointOfACurve) {
    // Chain scale with proportional spacing 1: the tips reach the path's last point.
    LoadedSkeleton scaled(Skeleton(4, PathText(kCurve, false, true, 200),
                                   R"(, "rotateMode": "chainScale", "spacingMode": "proportional", "spacing": 1)"));
    ASSERT_NE(scaled.data, nullptr) << scaled.error;
    spSkeleton_updateWorldTransform(scaled.skeleton);
    EXPECT_NEAR(scaled.Bone("b0")->worldX, 0, 1e-3);
    EXPECT_NEAR(scaled.Bone("b0")->worldY, 0, 1e-3);
    for (int i = 0; i < 4; ++i) {
        double tx, ty;
        Tip(scaled.skeleton->bones[size_t(i + 1)], &tx, &ty);
        const Point next = i < 3 ? Point{scaled.skeleton->bones[size_t(i + 2)]->worldX, scaled.skeleton->bones[size_t(i + 2)]->worldY}
                                 : kCurve[7];
        EXPECT_NEAR(tx, next.x, 2e-3) << "chain scale bone " << i;
        EXPECT_NEAR(ty, next.y, 2e-3) << "chain scale bone " << i;
    }
    // One bone with percent spacing 1 spans the whole path, first point to last.
    LoadedSkeleton span(Skeleton(1, PathText(kCurve, false, true, 200),
                                 R"(, "rotateMode": "chainScale", "spacingMode": "percent", "spacing": 1)"));
    ASSERT_NE(span.data, nullptr) << span.error;
    spSkeleton_updateWorldTransform(span.skeleton);
    double tx, ty;
    Tip(span.Bone("b0"), &tx, &ty);
    EXPECT_NEAR(span.Bone("b0")->worldX, 0, 1e-3);
    EXPECT_NEAR(tx, 110, 2e-3);
    EXPECT_NEAR(ty, 0, 2e-3);
    // Chain: every bone starts where the one before ends.
    LoadedSkeleton chain(Skeleton(4, PathText(kCurve, false, true, 200), R"(, "rotateMode": "chain", "position": 0.1)"));
    ASSERT_NE(chain.data, nullptr) << chain.error;
    spSkeleton_updateWorldTransform(chain.skeleton);
    for (int i = 0; i < 3; ++i) {
        Tip(chain.skeleton->bones[size_t(i + 1)], &tx, &ty);
        EXPECT_NEAR(tx, chain.skeleton->bones[size_t(i + 2)]->worldX, 2e-3) << "chain bone " << i;
        EXPECT_NEAR(ty, chain.skeleton->bones[size_t(i + 2)]->worldY, 2e-3) << "chain bone " << i;
    }
}

TEST(PathConstraint, ACircleIsWalkedAtEvenStepsOnItsRadius) {
    // Four curves with handles 0.5523 r along the tangents, r = 50.
    const double r = 50, h = 0.5523 * r;
    const std::vector<Point> circle = {{h, -r}, {0, -r}, {-h, -r}, {-r, -h}, {-r, 0}, {-r, h},
                                       {-h, r}, {0, r},  {h, r},   {r, h},   {r, 0},  {r, -h}};
    LoadedSkeleton s(Skeleton(12, PathText(circle, true, true, 2 * kPi * r),
                              R"(, "rotateMode": "chainScale", "spacingMode": "proportional", "spacing": 1)"));
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    std::vector<double> chords;
    for (int i = 0; i < 12; ++i) {
        const spBone* b = s.skeleton->bones[size_t(i + 1)];
        EXPECT_NEAR(std::hypot(b->worldX, b->worldY), r, r * 0.0005) << i;
        double tx, ty;
        Tip(b, &tx, &ty);
        chords.push_back(std::hypot(tx - b->worldX, ty - b->worldY));
    }
    // Twelve steps of 30 degrees: chord 2 r sin 15.
    for (double c : chords) EXPECT_NEAR(c, 2 * r * std::sin(kPi / 12), 2 * r * std::sin(kPi / 12) * 0.003);
}

}  // namespace
}  // namespace VH_UNITY_ID
