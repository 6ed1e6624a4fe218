// Deform keys: offsets interpolated between keys move exactly the vertices they name, through the
// slot's bone or in each weighted bone's own space; linked meshes take them or not; bounds follow.
#include "platform/skeleton/skeleton_bounds.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace VH_UNITY_ID {

namespace {

// Bone "r" is turned 90 degrees and moved to (100, 0); "w" is another bone at (0, 50). The mesh
// "skin" is unweighted on r; "weighted" has a vertex split 1:3 between r and w; "copy" and "own"
// link to "skin", inheriting its keys or not; "box" is a bounding box on r.
const char* const kDeformed = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "r", "parent": "root", "x": 100, "rotation": 90},
            {"name": "w", "parent": "root", "y": 50}],
  "slots": [{"name": "m", "bone": "r", "attachment": "skin"}, {"name": "v", "bone": "r", "attachment": "weighted"},
            {"name": "hit", "bone": "r", "attachment": "box"}],
  "skins": [{"name": "default", "attachments": {
    "m": {"skin": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 0, 10]},
          "copy": {"type": "linkedmesh", "parent": "skin"},
          "own": {"type": "linkedmesh", "parent": "skin", "deform": false},
          "other": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 0, 10]}},
    "v": {"weighted": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
          "vertices": [1, 1, 0, 0, 1,  2, 1, 0, 0, 0.25, 2, 0, 0, 0.75,  1, 2, 5, 5, 1]}},
    "hit": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 10, 0, 0, 10]}}}}],
  "animations": {
    "bend": {"deform": {"default": {
      "m": {"skin": [{"offset": 2, "vertices": [4, 0]}, {"time": 1, "vertices": [2, 2, 0, 0, 6, -6]}]},
      "v": {"weighted": [{"time": 1, "offset": 4, "vertices": [8, 0]}]},
      "hit": {"box": [{"curve": "stepped", "vertices": [0, 0, 20, 0]}, {"time": 1}]}}}},
    "ease": {"deform": {"default": {"m": {"skin": [{"curve": [0, 1, 0, 1]}, {"time": 1, "vertices": [10, 0]}]}}}},
    "own": {"deform": {"default": {"m": {"own": [{"vertices": [0, 0, 0, 0, 0, 3]}]}}}}
  }
})";

std::vector<float> World(const LoadedSkeleton& s, const char* slot) {
    const spSlot* sl = s.Slot(slot);
    const auto* a = static_cast<const spVertexAttachment*>(sl->attachment);
    std::vector<float> out(size_t(a->worldVerticesLength));
    spVertexAttachment_computeWorldVertices(a, sl, 0, a->worldVerticesLength, out.data(), 0, 2);
    return out;
}

void ExpectVertices(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " float " << i;
}

TEST(Deform, KeysMoveExactlyTheirVerticesHalfwayBetweenTwoKeys) {
    LoadedSkeleton s(kDeformed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("bend", false);
    s.Step(0.5f);
    // Offsets (1, 1), (2, 0), (3, -3) in r's space, which is turned 90: local (x, y) is world (-y, x).
    ExpectVertices(World(s, "m"), {99, 1, 100, 12, 93, 3}, "unweighted");
    // Before its only key the weighted mesh is as set up.
    ExpectVertices(World(s, "v"), {100, 0, 25, 37.5f, 5, 55}, "weighted before its key");
    // Stepped: the first key's offsets hold until the next key.
    ExpectVertices(World(s, "hit"), {100, 0, 100, 30, 90, 0}, "stepped box");
    spSkeletonBounds* bounds = spSkeletonBounds_create();
    spSkeletonBounds_update(bounds, s.skeleton, 1);
    EXPECT_FLOAT_EQ(bounds->maxY, 30);
    EXPECT_NE(spSkeletonBounds_containsPoint(bounds, 99, 25), nullptr);
    spSkeletonBounds_dispose(bounds);

    s.Step(0.5f);  // the last key
    ExpectVertices(World(s, "m"), {98, 2, 100, 10, 96, 6}, "last key");
    // Only vertex 1's entry on w moves, by (8, 0) in w's space, weighted 0.75: world x + 6.
    ExpectVertices(World(s, "v"), {100, 0, 31, 37.5f, 5, 55}, "weighted");
    ExpectVertices(World(s, "hit"), {100, 0, 100, 10, 90, 0}, "box back at setup");
}

TEST(Deform, ABezierKeyGivesTheFractionItsCurveReaches) {
    LoadedSkeleton s(kDeformed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("ease", false);
    s.Step(0.5f);
    // Controls (0, 1) and (0, 1): time u^3 and fraction 1 - (1 - u)^3, read as the editor's runtime
    // reads a curve: along the straight piece between u = 0.7 (time 0.343) and u = 0.8 (time 0.512).
    const auto fractionAt = [](double u) { return 1 - std::pow(1 - u, 3); };
    const double fraction = fractionAt(0.7) + (fractionAt(0.8) - fractionAt(0.7)) * (0.5 - 0.343) / (0.512 - 0.343);
    EXPECT_NEAR(World(s, "m")[1], 10 * fraction, 1e-3);
}

TEST(Deform, LinkedMeshesTakeTheirParentsKeysOnlyWhenTheyInheritThem) {
    LoadedSkeleton s(kDeformed);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.Play("bend", false);
    for (const char* shown : {"copy", "own", "other"}) {
        ASSERT_EQ(spSkeleton_setAttachment(s.skeleton, "m", shown), 1);
        s.Step(shown == std::string("copy") ? 0.5f : 0.0f);
        const std::vector<float> setup = {100, 0, 100, 10, 90, 0};
        if (shown == std::string("copy"))
            ExpectVertices(World(s, "m"), {99, 1, 100, 12, 93, 3}, shown);
        else
            ExpectVertices(World(s, "m"), setup, shown);
    }
    // Keys written for the linked mesh itself drive it.
    s.Play("own", false);
    ASSERT_EQ(spSkeleton_setAttachment(s.skeleton, "m", "own"), 1);
    s.Step(0.1f);
    ExpectVertices(World(s, "m"), {100, 0, 100, 10, 87, 0}, "own keys");
    // Showing a mesh that takes other keys drops the offsets.
    ASSERT_EQ(spSkeleton_setAttachment(s.skeleton, "m", "other"), 1);
    EXPECT_TRUE(s.Slot("m")->deform.empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
