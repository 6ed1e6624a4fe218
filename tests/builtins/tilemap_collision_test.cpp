// Shapes, points and instances against the solid tiles of a tilemap.
#include "runner/builtins/tilemap_collision.h"

#include <functional>

#include "tests/builtins/tilemap_test_world.h"
#include "tests/shell/world_fixture.h"

namespace VH_UNITY_ID {

namespace {
// Checks points, rectangles, ellipses, lines and instances against three small tilemaps: one with
// a precise tile sprite, one with a plain sprite and one whose tileset does not exist. SetUp
// builds the maps, and the tests change cells and masks before calling the collision functions by
// tilemap id. Where pixels matter, world.pixelAnswer fixes the outcome of the pixel test and
// world.cellsTested records the cells it was asked about, so a test can tell whether the cell or
// its pixels decided.
constexpr int32_t kPrecise = 5, kPlain = 6, kNoTileset = 7;
constexpr float kLeft = 100, kTop = 50;  // both maps' origin; cells are 8 x 8
// These bits lie above the tile index, which fills the low 19 bits, so a flag can be or-ed onto a
// tile number.
constexpr int64_t kMirror = 1 << 28, kFlip = 1 << 29, kTurn = int64_t(1) << 30;

class TilemapCollisionTest : public worldtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        TestSprite tiles;
        tiles.width = 32;
        tiles.height = 8;
        tiles.collisionKind = SPRITE_COLLISION_PRECISE;
        SpriteFacts_Set(1, tiles);
        // Only the collision kind changes, so sprite 2 has the same size as sprite 1 but is not
        // precise.
        tiles.collisionKind = 0;
        SpriteFacts_Set(2, tiles);
        // Tile 1: left half solid; tile 2: only its bottom-left texel; tile 3: solid.
        world.SetMask(1, {"........####............########",
                          "........####............########",
                          "........####............########",
                          "........####............########",
                          "........####............########",
                          "........####............########",
                          "........####............########",
                          "........####....#.......########"});
        // Tiles 0 to 3 exist, with 0 meaning an empty cell; 4 is the first index past the end.
        world.AddTileset(0, 8, 8, 4, 1);
        world.AddTileset(1, 8, 8, 4, 2);
        // The 90 and the last argument, 10, add up to kLeft, so the offset is covered too. Four by
        // three cells of 8 span x 100..132 and y 50..74.
        world.AddMap(kPrecise, 0, 90, kTop, 4, 3, 10);
        world.AddMap(kPlain, 1, 90, kTop, 4, 3, 10);
        // Tileset 9 is not added, which is what the missing tileset test relies on.
        world.AddMap(kNoTileset, 9, 0, 0, 2, 2);
        world.Record(0);  // the instances' sprite
        // The one solid cell of the plain map, in column 1 and row 1, which most of the tests
        // below aim at.
        world.SetCell(kPlain, 1, 1, 3);
    }
    tiletest::World world;
};

TEST_F(TilemapCollisionTest, PrecisePointFollowsTheTileFlags) {
    // Tile 2 has its texel at (0.5, 7.5). The flip moves it to (0.5, 0.5) and the mirror to (7.5,
    // 7.5). The turn is clockwise and also brings it to (0.5, 0.5); a counter-clockwise one would
    // put it at the bottom right.
    struct Case {
        int64_t word;
        float fx, fy;  // inside cell (0, 0)
        bool hit;
    } cases[] = {
        {1, 2, 3, true},          {1, 6, 3, false},           // left half solid
        {1 | kMirror, 6, 3, true}, {1 | kMirror, 2, 3, false}, // mirrored: right half solid
        {2, 0.5f, 7.5f, true},    {2, 0.5f, 0.5f, false},     // only the bottom-left texel
        {2 | kTurn, 0.5f, 0.5f, true},                         // a quarter turn brings it to the top-left
        {2 | kTurn, 7.5f, 0.5f, false},  {2 | kTurn, 0.5f, 7.5f, false},
        {2 | kFlip, 0.5f, 0.5f, true},   {2 | kMirror, 7.5f, 7.5f, true},
        {3, 4, 4, true},          {0, 4, 4, false},
        {4, 4, 4, false},         {0x7FFFF, 4, 4, false},     // past the tileset's tiles: empty
    };
    for (const Case& c : cases) {
        // Each case overwrites the same cell, so no case depends on the one before.
        world.SetCell(kPrecise, 0, 0, c.word);
        EXPECT_EQ(Tilemap_PointPlace(kPrecise, kLeft + c.fx, kTop + c.fy), c.hit) << std::hex << c.word << " " << c.fx << "," << c.fy;
    }
}

TEST_F(TilemapCollisionTest, PointOutsideTheMapTestsTheNearestEdgeCell) {
    world.SetCell(kPrecise, 0, 1, 3);
    world.SetCell(kPrecise, 3, 2, 3);
    world.SetCell(kPlain, 0, 1, 3);
    // x 20 is left of the map and falls back to column 0; y 62 lies in row 1, which is solid
    // there, while y 54 below lies in the empty row 0.
    EXPECT_TRUE(Tilemap_PointPlace(kPrecise, 20, kTop + 12));
    EXPECT_FALSE(Tilemap_PointPlace(kPrecise, 20, kTop + 4));
    // Both coordinates are past the end, so the bottom-right cell (3, 2) answers.
    EXPECT_TRUE(Tilemap_PointPlace(kPrecise, 900, 900));
    EXPECT_TRUE(Tilemap_PointPlace(kPlain, 20, kTop + 12));
    EXPECT_FALSE(Tilemap_PointPlace(99, kLeft, kTop));  // no such tilemap
}

TEST_F(TilemapCollisionTest, MasksClearingTheIndexEmptyEveryCell) {
    // Clearing the low 19 bits makes each cell read as tile 0, which is empty.
    world.Map(kPlain)->mask = ~0x7FFFFu;
    EXPECT_FALSE(Tilemap_PointPlace(kPlain, kLeft + 12, kTop + 12));
    EXPECT_FALSE(Tilemap_CollisionRect(kPlain, 0, 0, 500, 500, false));
    // The map's own mask is opened again, so the next miss comes from the global mask alone.
    world.Map(kPlain)->mask = 0xFFFFFFFF;
    TilemapGlobalMask = 0x7FF00000;
    EXPECT_FALSE(Tilemap_CollisionRect(kPlain, 0, 0, 500, 500, false));
    // The global mask outlives the test, so it has to be put back; the check after it shows the
    // cell is solid again.
    TilemapGlobalMask = 0x7fffffff;
    EXPECT_TRUE(Tilemap_CollisionRect(kPlain, 0, 0, 500, 500, false));
}

TEST_F(TilemapCollisionTest, ShapesAgainstTheSolidCell) {
    // The solid cell (1, 1) spans x 108..116, y 58..66.
    struct Case {
        // Touching counts for a rectangle: a right edge at 108 meets the cell's left edge, and
        // 107.9 misses. Corners may come in any order, so 120, 70 to 115, 65 is read as x 115..120
        // and y 65..70.
        const char* what;
        bool (*test)(int32_t, float, float, float, float, bool);
        // The first ellipse has centre (100, 50) and radius 10. The cell's nearest corner is 8
        // away on both axes, and 0.64 + 0.64 exceeds 1, so it misses although its box overlaps.
        // The second has centre (105, 55) and radius 15, and reaches the same corner. The missing
        // diagonal is already at y 68 when it gets to x 108, below the cell's bottom at 66.
        float x1, y1, x2, y2;
        bool hit;
    } cases[] = {
        {"rect left of the map", Tilemap_CollisionRect, 0, 60, 50, 61, false},
        {"rect above the map", Tilemap_CollisionRect, 110, 0, 112, 20, false},
        {"rect touching the left edge", Tilemap_CollisionRect, 100, 61, 108, 60, true},
        {"rect short of the left edge", Tilemap_CollisionRect, 100, 60, 107.9f, 61, false},
        {"rect straddling the map edge", Tilemap_CollisionRect, 80, 60, 101, 61, false},
        {"rect corners in any order", Tilemap_CollisionRect, 120, 70, 115, 65, true},
        {"ellipse box over the corner only", Tilemap_CollisionEllipse, 90, 40, 110, 60, false},
        {"ellipse reaching in", Tilemap_CollisionEllipse, 90, 40, 120, 70, true},
        {"line across row 1", Tilemap_CollisionLine, 200, 62, 80, 62, true},
        {"line across row 0", Tilemap_CollisionLine, 80, 55, 200, 55, false},
        {"diagonal through the cell", Tilemap_CollisionLine, 100, 50, 124, 74, true},
        {"diagonal past the cell", Tilemap_CollisionLine, 100, 60, 110, 70, false},
        {"rect far beyond the map", Tilemap_CollisionRect, 1e12f, 1e12f, 2e12f, 2e12f, false},
        {"rect far before the map", Tilemap_CollisionRect, -2e12f, -2e12f, -1e12f, 60, false},
        {"zero-length line inside", Tilemap_CollisionLine, 110, 60, 110, 60, true},
    };
    // Coordinates such as 1e12 give cell numbers that do not fit in 32 bits, so they must be
    // limited before any conversion to an integer.
    for (const Case& c : cases) EXPECT_EQ(c.test(kPlain, c.x1, c.y1, c.x2, c.y2, false), c.hit) << c.what;
}

TEST_F(TilemapCollisionTest, PreciseShapesAskThePixelTestOnlyForCellsTheyReach) {
    world.SetCell(kPrecise, 1, 1, 3);
    world.SetCell(kPrecise, 3, 0, 3);
    // With the pixel test answering no, a hit can only come from the cell itself.
    world.pixelAnswer = false;
    EXPECT_TRUE(Tilemap_CollisionRect(kPrecise, 100, 50, 132, 74, false));  // not precise: the cell decides
    EXPECT_TRUE(world.cellsTested.empty());
    // The rectangle lies wholly inside cell (1, 1), so exactly one cell may be asked about.
    EXPECT_FALSE(Tilemap_CollisionRect(kPrecise, 109, 59, 110, 60, true));
    ASSERT_EQ(world.cellsTested.size(), 1u);
    // Corner 0 is on the cell's left edge, 100 + 8, and corner 2 on its bottom edge, 50 + 2 * 8 =
    // 66.
    EXPECT_EQ(world.cellsTested[0].x[0], 108);
    EXPECT_EQ(world.cellsTested[0].y[2], 66);
    world.cellsTested.clear();
    // A line through row 1 whose clipped part lies below cell (3, 0).
    EXPECT_FALSE(Tilemap_CollisionLine(kPrecise, 100, 62, 132, 62, true));
    // y 62 lies in row 1 only; cell (3, 0) ends at y 58 although the line passes beneath it.
    EXPECT_EQ(world.cellsTested.size(), 1u);
    world.pixelAnswer = true;
    EXPECT_TRUE(Tilemap_CollisionEllipse(kPrecise, 100, 50, 120, 70, true));
}

TEST_F(TilemapCollisionTest, MissingTilesetRaisesTheTestsMessage) {
    CInstance* i = Make(0, 0, 3);
    struct Case {
        // A std::function, because the instance case has to capture i, which a plain function
        // pointer cannot.
        std::function<bool()> test;
        const char* message;
    } cases[] = {
        {[] { return Tilemap_CollisionRect(kNoTileset, 0, 0, 9, 9, false); }, "Tilemap_CollisionRect() - could not find tileset for this map"},
        {[] { return Tilemap_CollisionEllipse(kNoTileset, 0, 0, 9, 9, false); }, "Tilemap_CollisionRect() - could not find tileset for this map"},
        {[] { return Tilemap_CollisionLine(kNoTileset, 0, 0, 9, 9, false); }, "Tilemap_CollisionLine() - could not find tileset for this map"},
        {[] { return Tilemap_PointPlace(kNoTileset, 1, 1); }, "Tilemap_PointPlace() - could not find tileset for this map"},
        {[i] { return Tilemap_InstancePlace(i, 5, 5, kNoTileset, true); }, "Tilemap_InstancePlace() - could not find tileset for this map"},
    };
    for (const Case& c : cases) {
        // Starts as true, so the check below proves that the call returned false and did not
        // merely leave the variable alone.
        bool hit = true;
        EXPECT_EQ(Reported([&] { hit = c.test(); }), c.message);
        EXPECT_FALSE(hit) << c.message;
    }
    // The call was asked about (5, 5), so the position must be restored when the tileset is
    // missing too.
    EXPECT_EQ(i->x, 0);
}

TEST_F(TilemapCollisionTest, InstancePlaceLeavesTheInstanceExactlyAsItWas) {
    CInstance* i = Make(3, 4, 3);
    i->UpdateBoundingBox(false);
    struct Case {
        float x, y;
        // A stale box must not be used for the test, yet it and its dirty flag must still be there
        // afterwards.
        bool staleBox;
        bool hit;
    } cases[] = {{112, 62, false, true}, {500, 500, false, false}, {112, 62, true, true}, {-40, 62, true, false},
                 {1e12f, 62, false, false}};
    for (const Case& c : cases) {
        if (c.staleBox) {
            // This box is far from the solid cell, so the expected hit at (112, 62) shows that a
            // fresh box was worked out. It is not reset, so the last case starts with it as well.
            i->bbox = {-7, -7, -6, -6};
            i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        }
        // Taken after the box may have been made stale, so the comparison is with the state just
        // before the call.
        const InstanceBox box = i->bbox;
        const uint32_t flags = i->instanceFlags;
        EXPECT_EQ(Tilemap_InstancePlace(i, c.x, c.y, kPlain, false), c.hit) << c.x;
        EXPECT_EQ(i->x, 3);
        EXPECT_EQ(i->y, 4);
        EXPECT_EQ(i->bbox.left, box.left);
        EXPECT_EQ(i->bbox.top, box.top);
        EXPECT_EQ(i->bbox.right, box.right);
        EXPECT_EQ(i->bbox.bottom, box.bottom);
        EXPECT_EQ(i->instanceFlags, flags);
    }
}

TEST_F(TilemapCollisionTest, InstancePlaceIsPreciseWhenAskedAndEitherMaskIsPrecise) {
    CInstance* i = Make(0, 0, 3);
    world.SetCell(kPrecise, 1, 1, 3);
    world.pixelAnswer = false;
    // Precise was asked for and the map's sprite is precise, so the pixel test decides and its no
    // turns the overlap into a miss.
    EXPECT_FALSE(Tilemap_InstancePlace(i, 112, 62, kPrecise, true));
    EXPECT_FALSE(world.cellsTested.empty());
    EXPECT_TRUE(Tilemap_InstancePlace(i, 112, 62, kPrecise, false));
    world.cellsTested.clear();
    // Neither this map's sprite nor the instance's is precise, so the boxes decide and no cell
    // reaches the pixel test.
    EXPECT_TRUE(Tilemap_InstancePlace(i, 112, 62, kPlain, true));
    EXPECT_TRUE(world.cellsTested.empty());
    // An instance without a mask sprite meets nothing.
    i->SetSpriteIndex(-1);
    EXPECT_FALSE(Tilemap_InstancePlace(i, 112, 62, kPlain, false));
}

// The solid cell (1, 1) spans x 108..116; the instance's box must reach into it by half a pixel or
// more once both ends are snapped to whole pixels.
TEST_F(TilemapCollisionTest, ImpreciseInstancePlaceNeedsAPixelOfOverlap) {
    CInstance* i = Make(0, 0, 3);
    i->UpdateBoundingBox(false);
    // The distance from the origin to the box's right edge; placing the instance at 108 + reach -
    // toRight puts that edge at 108 + reach.
    const float toRight = i->bbox.right - i->x, y = kTop + 12;
    struct Case {
        // A reach of 0.3 ends at 108.3, which snaps back to 108 and misses, while 0.5 counts as a
        // pixel inside. Touching at 0 is a miss here, unlike in Tilemap_CollisionRect.
        float reach;  // how far the box's right edge lies inside the cell
        bool hit;
    } cases[] = {{-0.5f, false}, {0, false}, {0.3f, false}, {0.5f, true}, {1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Tilemap_InstancePlace(i, 108 + c.reach - toRight, y, kPlain, false), c.hit) << c.reach;
}
}  // namespace
}  // namespace VH_UNITY_ID
