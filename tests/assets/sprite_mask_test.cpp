// Collision masks: their layout and look-up, generation in each box mode and shape, and the precise
// tests of transformed frames in both collision modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/assets/sprite.h"
#include "runner/gfx/image/bitmap32.h"

namespace VH_UNITY_ID {

namespace {

// A sprite whose frames are kept as bitmaps drawn from rows ('#' opaque, '.' transparent), with
// its box and masks generated as sprite_collision_mask does.
using Frames = std::vector<std::vector<std::string>>;

struct MaskSprite : CSprite {
    explicit MaskSprite(const Frames& frames) {
        width = int32_t(frames[0][0].size());
        height = int32_t(frames[0].size());
        numFrames = int32_t(frames.size());
        bitmaps = new CBitmap32*[frames.size()];
        for (size_t f = 0; f < frames.size(); ++f) {
            bitmaps[f] = new CBitmap32(width, height, 0);
            uint32_t* px = bitmaps[f]->GetBits(nullptr);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) px[y * width + x] = frames[f][size_t(y)][size_t(x)] == '#' ? 0xFF000000u : 0u;
        }
        numBitmaps = numFrames;
    }
    void Generate(bool separate = true, int32_t kind = SPRITE_SHAPE_PRECISE, uint32_t tolerance = 0) {
        GenerateMasks(separate, SPRITE_BBOX_AUTOMATIC, {}, kind, tolerance);
    }
};

const SpriteBox kWide{-1000, -1000, 1000, 1000};

TEST(SpriteMasks, LayoutStrideRowsAndBitOrder) {
    CSprite s;
    s.numFrames = 1;
    s.bbox = {0, 0, 8, 0};
    EXPECT_EQ(SpriteMask_Stride(s.bbox), 2);
    EXPECT_EQ(SpriteMask_Rows(s.bbox), 1);
    const uint8_t mask[2] = {0x00, 0x80};
    EXPECT_TRUE(s.TestMaskPixel(8, 0, mask));
    EXPECT_FALSE(s.TestMaskPixel(7, 0, mask));
    EXPECT_FALSE(s.TestMaskPixel(9, 0, mask));  // right of the box: never the padding bits
    EXPECT_TRUE(s.TestMaskPixel(5000, -5000, nullptr));
}

TEST(SpriteMasks, SeparateMasksWrapTheFrameAndSharedMasksHoldFrameZero) {
    MaskSprite s(Frames{{"#..", "..."}, {".#.", "..."}, {"..#", "..."}});
    s.Generate();
    ASSERT_TRUE(s.masksBuilt);
    ASSERT_EQ(s.maskCount, 3);
    EXPECT_EQ(s.GetCollisionMask(-1), s.masks[2].bits);
    EXPECT_EQ(s.GetCollisionMask(3), s.masks[0].bits);
    EXPECT_EQ(s.GetCollisionMask(-4), s.masks[2].bits);
    EXPECT_TRUE(s.TestMaskPixel(1, 0, s.GetCollisionMask(1)));
    EXPECT_FALSE(s.TestMaskPixel(0, 0, s.GetCollisionMask(1)));
    // Shared: every frame also holds frame 0's pixels, so any entry collides as the game data's one mask.
    s.Generate(false);
    for (int f = 0; f < 3; ++f) EXPECT_TRUE(s.TestMaskPixel(0, 0, s.GetCollisionMask(f))) << f;
    EXPECT_TRUE(s.TestMaskPixel(2, 0, s.GetCollisionMask(2)));
}

TEST(SpriteMasks, GenerationBoxesAndShapes) {
    MaskSprite s(Frames{{"....", ".##.", "...."}});
    s.Generate();
    EXPECT_EQ(s.bbox.left, 1);
    EXPECT_EQ(s.bbox.right, 2);
    EXPECT_EQ(s.bbox.top, 1);
    EXPECT_EQ(s.bbox.bottom, 1);
    // No pixel passes tolerance 255: the box is (0, 0, 0, 0) with 1 x 1-byte masks.
    s.Generate(true, SPRITE_SHAPE_PRECISE, 0xFF000000u);
    EXPECT_EQ(s.bbox.right, 0);
    EXPECT_EQ(s.bbox.bottom, 0);
    EXPECT_EQ(s.masks[0].size, 1);
    // An ellipse over a 1 x 1 box sets its one pixel.
    s.GenerateMasks(true, SPRITE_BBOX_MANUAL, {2, 1, 2, 1}, SPRITE_SHAPE_ELLIPSE, 0);
    EXPECT_TRUE(s.TestMaskPixel(2, 1, s.GetCollisionMask(0)));
    // Full image; a rectangle builds no masks.
    s.GenerateMasks(true, SPRITE_BBOX_FULL_IMAGE, {}, SPRITE_SHAPE_RECTANGLE, 0);
    EXPECT_EQ(s.bbox.right, 3);
    EXPECT_EQ(s.bbox.bottom, 2);
    EXPECT_FALSE(s.masksBuilt);
    EXPECT_EQ(s.GetCollisionMask(0), nullptr);
    // A manual box is clamped into the image for shapes other than ellipse and diamond.
    s.GenerateMasks(true, SPRITE_BBOX_MANUAL, {-3, 1, 90, 2}, SPRITE_SHAPE_DIAMOND, 0);
    EXPECT_EQ(s.bbox.left, -3);
    s.GenerateMasks(true, SPRITE_BBOX_MANUAL, {-3, 1, 90, 2}, SPRITE_SHAPE_PRECISE, 0);
    EXPECT_EQ(s.bbox.left, 0);
    EXPECT_EQ(s.bbox.right, 3);
}

TEST(SpriteMasks, GameDataMasksAreReadOnlyWithTheirBox) {
    CSprite s;
    s.numFrames = 1;
    s.width = 8, s.height = 1;
    s.bbox = {0, 0, 7, 0};
    const uint8_t stored[1] = {0x80};
    s.fromGameData = true;
    s.maskData = stored;
    s.maskDataCount = 1;
    s.maskDataBox = s.bbox;
    EXPECT_EQ(s.GetCollisionMask(0), stored);
    s.SetBBoxMode(SPRITE_BBOX_MANUAL);
    s.SetManualBBox({2, 0, 5, 0});
    EXPECT_EQ(s.GetCollisionMask(0), nullptr);  // collides by its box from now on
}

TEST(SpriteMasks, ManualBoxRebuildsMasksOnlyWhenItChanges) {
    MaskSprite s(Frames{{"##", "##"}});
    s.ComputeBoundingBox();
    s.RebuildPreciseMasks();
    s.SetManualBBox({0, 0, 0, 0});  // automatic mode: nothing
    EXPECT_EQ(s.bbox.right, 1);
    s.SetBBoxMode(SPRITE_BBOX_MANUAL);
    const uint8_t* before = s.GetCollisionMask(0);
    s.SetManualBBox({0, 0, 1, 1});
    EXPECT_EQ(s.GetCollisionMask(0), before);
    s.SetManualBBox({0, 0, 0, 1});
    EXPECT_NE(s.GetCollisionMask(0), nullptr);
    EXPECT_EQ(s.masks[0].size, 2);
    s.SetBBoxMode(-1);  // ignored
    EXPECT_EQ(s.bboxMode, SPRITE_BBOX_MANUAL);
}

// One solid pixel at column 0 of a 4 x 1 sprite, and a 1 x 1 solid probe.
struct Pair {
    Pair() : a(Frames{{"#..."}}), probe(Frames{{"#"}}) {
        a.Generate();
        a.bbox = {0, 0, 3, 0};
        a.RebuildPreciseMasks();
        probe.Generate();
    }
    bool Int(float ax, float axscale, float px) const {
        return a.CollideSpriteInt(0, kWide, ax, 0, axscale, 1, 0, &probe, 0, kWide, px, 0, 1, 1, 0);
    }
    MaskSprite a, probe;
};

TEST(SpriteCollisions, IntegerModeRoundsPositionsAndMirrorsFromOnePixelBack) {
    Pair p;
    struct Case {
        float ax, xscale, probeX;
        bool hit;
    } cases[] = {
        {10.5f, 1, 10, true}, {10.5f, 1, 11, false},  // 10.5 is taken at 10 (ties to even)
        {12.5f, 1, 12, true}, {12.5f, 1, 13, false},  // and 12.5 at 12
        {20, -1, 19, true},   {20, -1, 20, false},    // mirrored: column 0 on room column x - 1
    };
    for (const Case& c : cases) EXPECT_EQ(p.Int(c.ax, c.xscale, c.probeX), c.hit) << c.ax << " " << c.probeX;
    EXPECT_FALSE(p.a.CollideSpriteInt(0, kWide, 10, 0, 0, 1, 0, &p.probe, 0, kWide, 10, 0, 1, 1, 0));  // zero scale
}

TEST(SpriteCollisions, FloatModeSamplesPixelCentres) {
    CSprite a, b;  // no masks: solid over their boxes
    a.numFrames = b.numFrames = 1;
    a.bbox = b.bbox = {0, 0, 9, 9};
    const SpriteBox left{0, 0, 10, 10}, touching{10, 0, 20, 10}, reaching{10.4f, 0, 20, 10};
    EXPECT_FALSE(a.CollideSprite(0, left, 0, 0, 1, 1, 0, &b, 0, touching, 10, 0, 1, 1, 0));
    EXPECT_FALSE(a.CollideSprite(0, left, 0, 0, 1, 1, 0, &b, 0, reaching, 10.4f, 0, 1, 1, 0));
    EXPECT_TRUE(a.CollideSprite(0, {0, 0, 10.6f, 10}, 0.6f, 0, 1, 1, 0, &b, 0, touching, 10, 0, 1, 1, 0));
}

TEST(SpriteCollisions, ShapesAgainstOneSolidPixel) {
    // Solid only at image pixel (3, 2); the instance stands at (2.9, 1.9), origin (0, 0).
    MaskSprite s(Frames{{"........", "........", "...#....", "........"}});
    s.GenerateMasks(true, SPRITE_BBOX_FULL_IMAGE, {}, SPRITE_SHAPE_PRECISE, 0);
    const SpriteBox box{2.9f, 1.9f, 10.9f, 5.9f};
    // A line whose ends coincide reads the image point (5.7 - 2, 3.2 - 1): the position is truncated.
    EXPECT_TRUE(s.CollideLine(0, box, 2.9f, 1.9f, 1, 1, 0, 5.7f, 3.2f, 5.7f, 3.2f));
    EXPECT_FALSE(s.CollideLine(0, box, 2.9f, 1.9f, 1, 1, 0, 6.7f, 3.2f, 6.7f, 3.2f));
    EXPECT_TRUE(s.CollideLine(0, box, 2.9f, 1.9f, 1, 1, 0, 3, 4.4f, 9, 4.4f));
    EXPECT_TRUE(s.CollidePoint(0, box, 2, 1, 1, 1, 0, 5.5f, 3.5f));
    EXPECT_FALSE(s.CollidePoint(0, box, 2, 1, 1, 1, 0, 6.5f, 3.5f));
    EXPECT_TRUE(s.CollidePointInt(0, box, 3, 2, 1, 1, 0, 6, 4));
    EXPECT_TRUE(s.CollideRectangle(0, box, 2.9f, 1.9f, 1, 1, 0, {5.5f, 3.5f, 6.5f, 4.5f}));
    EXPECT_FALSE(s.CollideRectangle(0, box, 2.9f, 1.9f, 1, 1, 0, {6.95f, 3, 9, 5}));
    EXPECT_TRUE(s.CollideRectangleInt(0, box, 3, 2, 1, 1, 0, {6, 4, 6, 4}));
    EXPECT_FALSE(s.CollideRectangleInt(0, box, 3, 2, 1, 1, 0, {7, 4, 9, 5}));
    EXPECT_TRUE(s.CollideEllipse(0, box, 3, 2, 1, 1, 0, {4, 2, 8, 6}));
    EXPECT_FALSE(s.CollideEllipse(0, box, 3, 2, 1, 1, 0, {7, 3, 9, 5}));
    // Doubled: the pixel covers room x 9..11 from an instance at 3.
    EXPECT_TRUE(s.CollidePoint(0, kWide, 3, 2, 2, 2, 0, 10.5f, 7));
    EXPECT_FALSE(s.CollidePoint(0, kWide, 3, 2, 2, 2, 0, 8.5f, 7));
    // A quarter turn (counter-clockwise on screen) takes image (3, 2) to room (x + 2, y - 3).
    EXPECT_TRUE(s.CollidePoint(0, kWide, 10, 10, 1, 1, 90, 12.5f, 6.5f));
    CSprite none;
    EXPECT_FALSE(none.CollidePoint(0, kWide, 0, 0, 1, 1, 0, 0, 0));  // no frames
}

TEST(SpriteCollisions, TileTestsReadTheTilesetMaskThroughTheCellMap) {
    // Tile image 4 x 2 with its left column solid; the cell at (100, 50) is 8 x 4 (scaled x2).
    MaskSprite set(Frames{{"#...", "#..."}});
    set.GenerateMasks(true, SPRITE_BBOX_FULL_IMAGE, {}, SPRITE_SHAPE_PRECISE, 0);
    const TileQuad cell{{100, 108, 108, 100}, {50, 50, 54, 54}};
    const TileQuad tile{{0, 4, 4, 0}, {0, 0, 2, 2}};
    const TileQuad mirrored{{4, 0, 0, 4}, {0, 0, 2, 2}};
    EXPECT_TRUE(set.CollideTileRectangle(cell, tile, {100, 50, 101, 51}));
    EXPECT_FALSE(set.CollideTileRectangle(cell, tile, {103, 50, 108, 54}));
    EXPECT_TRUE(set.CollideTileRectangle(cell, mirrored, {106, 50, 108, 54}));
    EXPECT_TRUE(set.CollideTileLine(cell, tile, 90, 52, 101, 52));
    EXPECT_FALSE(set.CollideTileLine(cell, tile, 103, 52, 120, 52));
    EXPECT_TRUE(set.CollideTileEllipse(cell, tile, {96, 48, 104, 56}));
    EXPECT_FALSE(set.CollideTileEllipse(cell, tile, {104, 48, 112, 56}));
    // An instance of a solid 2 x 2 box sprite standing over the cell's right half meets nothing.
    MaskSprite block(Frames{{"##", "##"}});
    block.Generate();
    EXPECT_FALSE(block.CollideTileInstance(0, {104, 50, 106, 52}, 104, 50, 1, 1, 0, cell, tile, &set));
    EXPECT_TRUE(block.CollideTileInstance(0, {100, 50, 102, 52}, 100, 50, 1, 1, 0, cell, tile, &set));
}

}  // namespace
}  // namespace VH_UNITY_ID
