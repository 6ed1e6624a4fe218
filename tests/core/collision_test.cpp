// Bounding boxes in float and integer mode, and the point, rectangle, line, ellipse and instance
// tests with their margins.
#include "runner/core/collision_oriented_box.h"
#include <cmath>

#include "tests/core/instance_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace insttest;

namespace {
class Collision : public InstanceFixture {};

// The expected box is in room coordinates. In float mode right and bottom are the open end of the
// box, while in integer mode they name the last pixel inside, so the same unscaled sprite gives
// 116 in one mode and 115 in the other.
struct BoxCase {
    bool integer;
    float xscale, yscale, angle;
    float left, top, right, bottom;
};

TEST_F(Collision, BoxesOfTheSquareSpriteAt100) {
    const BoxCase cases[] = {
        {false, 1, 1, 0, 84, 84, 116, 116},
        {true, 1, 1, 0, 84, 84, 115, 115},
        {false, -1, 1, 0, 84, 84, 116, 116},   // mirrored: still left <= right
        {true, -1, 1, 0, 84, 84, 115, 115},
        {false, 2, 0.5f, 0, 68, 92, 132, 108},
        {true, 1.5f, 1, 0, 76, 84, 123, 115},  // 76 + 48 = 124, inclusive 123
        {false, 1, -2, 0, 84, 68, 116, 132},   // top 132 and bottom 68 swapped
    };
    for (const BoxCase& c : cases) {
        // The mode has to be set before the box is computed. Each side lies 16 times the scale
        // from the position: xscale 2 gives 100 - 32 = 68 and 100 + 32 = 132, and yscale 0.5 gives
        // 92 and 108.
        Core_State().options.game.collisionOption = c.integer;
        CInstance* i = Make(100, 100);
        i->SetImageXScale(c.xscale);
        i->SetImageYScale(c.yscale);
        i->ComputeBoundingBox(true);
        SCOPED_TRACE(testing::Message() << c.integer << " " << c.xscale << "x" << c.yscale);
        EXPECT_EQ(i->bbox.left, c.left);
        EXPECT_EQ(i->bbox.top, c.top);
        EXPECT_EQ(i->bbox.right, c.right);
        EXPECT_EQ(i->bbox.bottom, c.bottom);
        EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
    }
}

TEST_F(Collision, Angle90SwapsWidthAndHeight) {
    TestSprite wide = Square32();
    wide.bbox.right = 63;  // 64 x 32
    SpriteFacts_Set(1, wide);
    for (bool integer : {false, true}) {
        Core_State().options.game.collisionOption = integer;
        CInstance* i = Make(100, 100);
        i->SetSpriteIndex(1);
        i->SetImageAngle(90);
        i->ComputeBoundingBox(false);
        // Integer boxes name their last pixel, so right - left is one short of the width: 32
        // columns give 31, and e adds the missing one. The tolerance below takes up rounding in
        // the rotation.
        const float e = integer ? 1.0f : 0.0f;
        EXPECT_NEAR(i->bbox.right - i->bbox.left + e, 32, 1e-3) << integer;
        EXPECT_NEAR(i->bbox.bottom - i->bbox.top + e, 64, 1e-3) << integer;
    }
}

// Without a sprite the box shrinks to the position itself, left equal to right, and even a point
// on that very spot misses.
TEST_F(Collision, NoSpriteGivesThePointBox) {
    CInstance* i = Make(12, 34, 2);
    i->ComputeBoundingBox(true);
    EXPECT_EQ(i->bbox.left, 12);
    EXPECT_EQ(i->bbox.right, 12);
    EXPECT_EQ(i->bbox.top, 34);
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_PRECISE);
    EXPECT_FALSE(i->CollidePoint(12, 34, false));
}

TEST_F(Collision, InvalidBoundIsReported) {
    CInstance* i = Make(100, 100);
    // Writing x directly leaves the box computation as the step that has to notice the infinity.
    i->x = INFINITY;
    std::string text = Reported([&] { i->ComputeBoundingBox(true); });
    EXPECT_NE(text.find("Attempting to set Instance id 100000 with Object Index 0 (obj_plain) with invalid bound"),
              std::string::npos);
}

// Float boxes are half open: 84 hits, 115.9 hits and 116 misses. Integer boxes store 115 as their
// right side but still cover that whole pixel, so 115.9 hits there too, which a plain test against
// right would refuse.
TEST_F(Collision, PointAtTheRightEdgeCollidesOnlyInIntegerMode) {
    struct Case {
        bool integer;
        float px, py;
        bool hit;
    };
    const Case cases[] = {
        {false, 116, 100, false}, {false, 115.9f, 100, true}, {false, 84, 84, true}, {false, 83.9f, 100, false},
        {true, 115, 100, true},   {true, 115.9f, 100, true},  {true, 116, 100, false},
    };
    for (const Case& c : cases) {
        Core_State().options.game.collisionOption = c.integer;
        CInstance* i = Make(100, 100);
        EXPECT_EQ(i->CollidePoint(c.px, c.py, false), c.hit) << c.integer << " " << c.px;
    }
}

TEST_F(Collision, RectangleOverlapMustPassAHalfPixelMark) {
    struct Case {
        bool integer;
        float x1, y1, x2, y2;
        bool hit;
    };
    // In float mode the overlap has to contain some n + 0.5 on both axes, whatever its size. The
    // tiny rectangle 100.3..100.6 hits because it spans 100.5, while 115.8..116 lies between 115.5
    // and 116.5 and misses.
    const Case cases[] = {
        {false, 115.8f, 90, 130, 110, false},  // overlap 115.8..116 passes no n + 0.5
        {false, 100.3f, 100.3f, 100.6f, 100.6f, true},
        {false, 0, 0, 50, 50, false},
        {true, 115.8f, 90, 130, 110, true},    // integer mode: the box test decides
        {true, 115, 90, 130, 110, true},       // the last pixel column 115 is inside
        {true, 116, 90, 130, 110, false},      // right + 1 is outside
    };
    for (const Case& c : cases) {
        Core_State().options.game.collisionOption = c.integer;
        CInstance* i = Make(100, 100);
        EXPECT_EQ(i->CollideRectangle(c.x1, c.y1, c.x2, c.y2, false), c.hit) << c.integer << " " << c.x1;
    }
}

TEST_F(Collision, LinesAreClippedToTheBox) {
    CInstance* i = Make(100, 100);
    EXPECT_TRUE(i->CollideLine(0, 100, 200, 100, false));
    EXPECT_TRUE(i->CollideLine(200, 0, 0, 200, false));   // diagonal through the centre
    // The line is y = x / 4, so over the box's columns 84..116 it runs from 21 to 29, well above
    // the top at 84.
    EXPECT_FALSE(i->CollideLine(0, 0, 200, 50, false));   // passes above
    EXPECT_FALSE(i->CollideLine(0, 150, 200, 150, false));
    EXPECT_FALSE(i->CollideLine(116, 0, 116, 200, false));  // on the open right edge
}

TEST_F(Collision, EllipsesTestCornersAndThinOnesAreRectangles) {
    CInstance* i = Make(100, 100);
    EXPECT_TRUE(i->CollideEllipse(60, 60, 140, 140, false));
    // Bounding rectangle overlaps the box corner, the ellipse does not reach it.
    EXPECT_FALSE(i->CollideEllipse(112, 112, 152, 152, false));
    // This ellipse has centre 125 and radius 25, and the box corner (116, 116) is about 12.7 away,
    // so it hits. The one before has centre 132 and radius 20 with the same corner about 22.6
    // away, so it misses.
    EXPECT_TRUE(i->CollideEllipse(100, 100, 150, 150, false));
    // One pixel wide after rounding: the rectangle test (which the half-pixel rule refuses here).
    EXPECT_EQ(i->CollideEllipse(115.8f, 90, 116.2f, 110, false), i->CollideRectangle(115.8f, 90, 116.2f, 110, false));
}

TEST_F(Collision, InstancesNeverCollideWithThemselvesOrWhenDestroyed) {
    CInstance* a = Make(100, 100);
    CInstance* b = Make(120, 100);
    EXPECT_FALSE(a->CollideInstance(a, true));
    EXPECT_TRUE(a->CollideInstance(b, true));
    EXPECT_TRUE(b->CollideInstance(a, true));
    // The flag is set by hand and the instance stays in memory, so the tests themselves must look
    // at it, both on the other instance and on the one being asked.
    b->instanceFlags |= INSTANCE_FLAG_MARKED;
    EXPECT_FALSE(a->CollideInstance(b, true));
    EXPECT_FALSE(b->CollidePoint(120, 100, false));
}

TEST_F(Collision, TouchingBoxesCollideOnlyInIntegerMode) {
    for (bool integer : {false, true}) {
        Core_State().options.game.collisionOption = integer;
        CInstance* a = Make(100, 100);
        CInstance* b = Make(132, 100);  // float boxes 84..116 and 116..148 touch
        EXPECT_FALSE(a->CollideInstance(b, true)) << integer;
        // One pixel closer, both modes hit: the float boxes share 115..116 and the integer boxes
        // share column 115. At 132 the integer boxes are 84..115 and 116..147 and share nothing.
        // The box is not recomputed by hand here, so the move has to reach it without that.
        b->SetPosition(131, 100);
        EXPECT_TRUE(a->CollideInstance(b, true)) << integer;
    }
}

TEST_F(Collision, RotatedRectanglesUseTheSeparatingAxes) {
    SpriteFacts_Set(1, Square32(SPRITE_COLLISION_ROTATED_RECT));
    CInstance* a = Make(100, 100);
    a->SetSpriteIndex(1);
    // Turned by 45 degrees, the square of half side 16 becomes a diamond around (100, 100) whose
    // corners lie 16 * sqrt(2), about 22.6, away. A point is inside while |dx| + |dy| stays below
    // that: (121, 79) gives 42 and misses, (100, 78) gives 22 and hits.
    a->SetImageAngle(45);
    // The axis-aligned box reaches (122, 78), the rotated square does not.
    EXPECT_FALSE(a->CollidePoint(121, 79, false));
    EXPECT_TRUE(a->CollidePoint(100, 78, false));
    OrientedBox box;
    a->GetOrientedBox(&box);
    EXPECT_TRUE(OrientedBox_ContainsPoint(box, 100, 100));
    EXPECT_FALSE(OrientedBox_OverlapsLine(box, 118, 70, 130, 82));
    EXPECT_TRUE(OrientedBox_OverlapsLine(box, 90, 90, 130, 130));
    // The last two numbers are the radii: this ellipse reaches up to (100, 120), inside the lower
    // corner at about 122.6.
    EXPECT_TRUE(OrientedBox_OverlapsEllipse(box, 100, 130, 20, 10));
    EXPECT_FALSE(OrientedBox_OverlapsEllipse(box, 125, 75, 4, 2));
    // The upright bounds of the two overlap near (121, 79), so only the axis along the square's
    // own diagonal side separates them: the nearest corner (120, 80) has |dx| + |dy| = 40.
    EXPECT_FALSE(OrientedBox_Overlaps(box, OrientedBox_FromRect(120, 70, 130, 80)));
    EXPECT_TRUE(OrientedBox_Overlaps(box, OrientedBox_FromRect(95, 95, 105, 105)));
}

TEST_F(Collision, PreciseSpritesSetThePreciseFlag) {
    SpriteFacts_Set(1, Square32(SPRITE_COLLISION_PRECISE));
    CInstance* a = Make(100, 100);
    a->SetSpriteIndex(1);
    a->ComputeBoundingBox(false);
    EXPECT_TRUE(a->instanceFlags & INSTANCE_FLAG_PRECISE);
    // Sprite 1 stays assigned, but the mask now points to sprite 0, which is not precise. The flag
    // follows only once the box is computed again.
    a->SetMaskIndex(0);  // the mask sprite decides the shape
    a->ComputeBoundingBox(false);
    EXPECT_FALSE(a->instanceFlags & INSTANCE_FLAG_PRECISE);
}
}  // namespace
}  // namespace VH_UNITY_ID
