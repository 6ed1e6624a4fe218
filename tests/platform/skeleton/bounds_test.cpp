/*
 * Checks hit tests against one square box on a displaced bone. Queries answer from the polygons
 * gathered by the last spSkeletonBounds_update, so a change of pose needs the world transform
 * updated first and the bounds after it.
 */
#include "platform/skeleton/skeleton_bounds.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

namespace VH_UNITY_ID {

namespace {

// The bone sits at (100, 50), so the 20 x 20 square covers x 90 to 110 and y 40 to 60. "spare"
// shows nothing and must not add to the count.
const char* const kBoxes = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 100, "y": 50}],
  "slots": [{"name": "hit", "bone": "body", "attachment": "square"}, {"name": "spare", "bone": "root"}],
  "skins": [{"name": "default", "attachments": {"hit": {
    "square": {"type": "boundingbox", "vertexCount": 4, "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}}}]
})";

TEST(Bounds, ASquareBoxAroundItsBoneAnswersPointAndSegmentTests) {
    LoadedSkeleton s(kBoxes);
    ASSERT_NE(s.data, nullptr) << s.error;
    spSkeletonBounds* bounds = spSkeletonBounds_create();
    EXPECT_EQ(bounds->count, 0);
    spSkeleton_updateWorldTransform(s.skeleton);
    spSkeletonBounds_update(bounds, s.skeleton, 1);
    ASSERT_EQ(bounds->count, 1);
    // Counts floats, not corners: four x, y pairs.
    EXPECT_EQ(bounds->polygons[0]->count, 8);
    EXPECT_FLOAT_EQ(bounds->minX, 90);
    EXPECT_FLOAT_EQ(bounds->minY, 40);
    EXPECT_FLOAT_EQ(bounds->maxX, 110);
    EXPECT_FLOAT_EQ(bounds->maxY, 60);

    const spAttachment* square = s.Slot("hit")->attachment;
    EXPECT_EQ(spSkeletonBounds_containsPoint(bounds, 105, 45), square);
    EXPECT_EQ(spSkeletonBounds_containsPoint(bounds, 111, 45), nullptr);
    EXPECT_EQ(spSkeletonBounds_intersectsSegment(bounds, 105, 50, 120, 50), square);  // crosses the right edge
    EXPECT_EQ(spSkeletonBounds_intersectsSegment(bounds, 95, 45, 105, 55), nullptr);  // wholly inside
    EXPECT_EQ(spSkeletonBounds_intersectsSegment(bounds, 0, 0, 20, 0), nullptr);
    // This is a corner of the box, so its edges count as inside.
    EXPECT_TRUE(spSkeletonBounds_aabbContainsPoint(bounds, 90, 60));
    EXPECT_FALSE(spSkeletonBounds_aabbIntersectsSegment(bounds, 0, 0, 80, 0));

    // The box follows the pose; with the attachment hidden there is nothing to hit.
    s.skeleton->x = -100;
    // Moves the square to x -10 to 10, which brings (5, 50) inside it.
    spSkeleton_updateWorldTransform(s.skeleton);
    spSkeletonBounds_update(bounds, s.skeleton, 1);
    EXPECT_NE(spSkeletonBounds_containsPoint(bounds, 5, 50), nullptr);
    spSlot_setAttachment(s.Slot("hit"), nullptr);
    // Hiding an attachment moves no bone, so the bounds alone need refreshing.
    spSkeletonBounds_update(bounds, s.skeleton, 1);
    EXPECT_EQ(bounds->count, 0);
    EXPECT_EQ(spSkeletonBounds_containsPoint(bounds, 5, 50), nullptr);
    spSkeletonBounds_dispose(bounds);
}

}  // namespace
}  // namespace VH_UNITY_ID
