/*
 * Clips triangles against polygons taken from clipping attachments and judges the result by its
 * area and texture coordinates, not by vertex order, which depends on how the clipper cuts. A clip
 * runs from clipStart, through any number of clipTriangles calls, to clipEnd or clipEnd2. One test
 * walks the draw order the way a renderer would; the others clip a single shape.
 */
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton_clipping.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <cmath>

namespace VH_UNITY_ID {

namespace {

// The root bone is at the origin, so local coordinates are world coordinates. "window" ends with
// the slot "inside", while "ell" names no end slot. The slot "ell" shows nothing in the setup
// pose, so walking the draw order starts only the "window" clip, and the concave test fetches its
// attachment by name.
const char* const kClipped = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}],
  "slots": [{"name": "mask", "bone": "root", "attachment": "window"},
            {"name": "inside", "bone": "root"}, {"name": "after", "bone": "root"}, {"name": "ell", "bone": "root"}],
  "skins": [{"name": "default", "attachments": {
    "mask": {"window": {"type": "clipping", "end": "inside", "vertexCount": 4, "vertices": [0, 0, 10, 0, 10, 10, 0, 10]}},
    "ell": {"ell": {"type": "clipping", "vertexCount": 6, "vertices": [0, 0, 20, 0, 20, 10, 10, 10, 10, 20, 0, 20]}}}}]
})";

// Adds half the absolute cross product of two edges for each triangle, so winding does not matter.
// Overlapping pieces would be counted twice and show up as too large an area.
float TrianglesArea(const spSkeletonClipping* c) {
    float area = 0;
    const std::vector<float>& v = c->clippedVertices;
    for (size_t t = 0; t + 2 < c->clippedTriangles.size(); t += 3) {
        // Indices name vertices, while the array holds x, y pairs, hence the doubling.
        const size_t a = c->clippedTriangles[t] * 2u, b = c->clippedTriangles[t + 1] * 2u,
                     d = c->clippedTriangles[t + 2] * 2u;
        area += std::fabs((v[b] - v[a]) * (v[d + 1] - v[a + 1]) - (v[d] - v[a]) * (v[b + 1] - v[a + 1])) / 2;
    }
    return area;
}

// The texture coordinates the clipper gave the clipped vertex at (x, y); NaN when there is none.
std::pair<float, float> UvAt(const spSkeletonClipping* c, float x, float y) {
    for (size_t i = 0; i + 1 < c->clippedVertices.size(); i += 2)
        if (std::fabs(c->clippedVertices[i] - x) < 1e-4 && std::fabs(c->clippedVertices[i + 1] - y) < 1e-4)
            return {c->clippedUVs[i], c->clippedUVs[i + 1]};
    // Zero is a valid coordinate, whereas NaN fails any EXPECT_NEAR, so a missing vertex cannot
    // pass for a found one.
    return {NAN, NAN};
}

TEST(Clipping, ATriangleHalfOutsideKeepsItsInsidePartWithInterpolatedUVs) {
    LoadedSkeleton s(kClipped);
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    spSkeletonClipping* clipper = spSkeletonClipping_create();
    auto* window = static_cast<spClippingAttachment*>(s.Slot("mask")->attachment);
    // The return value is the number of convex pieces; a square is already convex.
    EXPECT_EQ(spSkeletonClipping_clipStart(clipper, s.Slot("mask"), window), 1);

    const float vertices[] = {0, 0, 20, 0, 0, 10};
    const float uvs[] = {0, 0, 1, 0, 0, 1};
    const unsigned short triangle[] = {0, 1, 2};
    // The 6 counts floats, not vertices, and the 2 is the step from one vertex to the next in both
    // arrays.
    spSkeletonClipping_clipTriangles(clipper, vertices, 6, triangle, 3, uvs, 2);
    EXPECT_NEAR(TrianglesArea(clipper), 75, 1e-3);  // the triangle's 100 less the 25 right of x = 10
    // Where the cut meets the triangle's edges, the coordinates are those of the edges at that point.
    const auto bottom = UvAt(clipper, 10, 0);
    EXPECT_NEAR(bottom.first, 0.5f, 1e-5);
    EXPECT_NEAR(bottom.second, 0, 1e-5);
    const auto hypotenuse = UvAt(clipper, 10, 5);
    // (10, 5) is the midpoint between (20, 0) and (0, 10), so its coordinates are the mean of (1,
    // 0) and (0, 1).
    EXPECT_NEAR(hypotenuse.first, 0.5f, 1e-5);
    EXPECT_NEAR(hypotenuse.second, 0.5f, 1e-5);
    EXPECT_TRUE(std::isnan(UvAt(clipper, 20, 0).first));
    spSkeletonClipping_dispose(clipper);
}

TEST(Clipping, EndsAfterItsEndSlotInDrawOrder) {
    LoadedSkeleton s(kClipped);
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    spSkeletonClipping* clipper = spSkeletonClipping_create();
    std::vector<std::string> clipped;
    for (spSlot* slot : s.skeleton->drawOrder) {
        if (slot->attachment && slot->attachment->type == SP_ATTACHMENT_CLIPPING) {
            spSkeletonClipping_clipStart(clipper, slot, static_cast<spClippingAttachment*>(slot->attachment));
            continue;
        }
        // Asked before clipEnd, because the end slot itself is still clipped. In the other order
        // "inside" would end the clip first and the list would stay empty.
        if (spSkeletonClipping_isClipping(clipper)) clipped.push_back(slot->data->name);
        spSkeletonClipping_clipEnd(clipper, slot);
    }
    // Ends a clip whatever its end slot is, for one whose end slot did not come up in the draw
    // order.
    spSkeletonClipping_clipEnd2(clipper);
    EXPECT_EQ(clipped, (std::vector<std::string>{"inside"}));
    EXPECT_FALSE(spSkeletonClipping_isClipping(clipper));
    spSkeletonClipping_dispose(clipper);
}

TEST(Clipping, AConcavePolygonClipsToItsOwnShape) {
    LoadedSkeleton s(kClipped);
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeleton_updateWorldTransform(s.skeleton);
    spSkeletonClipping* clipper = spSkeletonClipping_create();
    // An L of three 10 x 10 squares; a quad over all of it keeps just the L.
    const int pieces = spSkeletonClipping_clipStart(
        clipper, s.Slot("ell"), static_cast<spClippingAttachment*>(spSkeleton_getAttachmentForSlotName(s.skeleton, "ell", "ell")));
    // An L cannot be a single convex piece; how it is divided further is left to the clipper.
    EXPECT_GE(pieces, 2);
    const float vertices[] = {-5, -5, 25, -5, 25, 25, -5, 25};
    const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const unsigned short quad[] = {0, 1, 2, 2, 3, 0};
    spSkeletonClipping_clipTriangles(clipper, vertices, 8, quad, 6, uvs, 2);
    // The quad covers 30 x 30 = 900. Clipping to the L's convex hull would leave 350, so 300 shows
    // that the notch is cut out too.
    EXPECT_NEAR(TrianglesArea(clipper), 300, 1e-2);
    spSkeletonClipping_dispose(clipper);
}

}  // namespace
}  // namespace VH_UNITY_ID
