// Point, circle, rectangle and line queries against the instances of the room.
#include "runner/shell/shape_queries.h"

#include "tests/shell/world_fixture.h"

namespace VH_UNITY_ID {

namespace {
using worldtest::WorldFixture;

class ShapeQueriesTest : public WorldFixture {};

TEST_F(ShapeQueriesTest, FirstMatchNotmeAndResultList) {
    CInstance* a = Make(100, 100, 3);
    CInstance* b = Make(110, 100, 4);
    Make(400, 400, 3);
    ShapeQuery q;
    q.target = 3;
    EXPECT_EQ(Command_CollisionPoint(q, 105, 100), a);
    EXPECT_EQ(Command_CollisionRectangle(q, 90, 90, 120, 110, 0), a);
    q.self = a;
    q.notme = true;
    EXPECT_EQ(Command_CollisionRectangle(q, 90, 90, 120, 110, 0), b);
    std::vector<CInstance*> list;
    q.notme = false;
    q.list = &list;
    EXPECT_EQ(Command_CollisionCircle(q, 95, 95, 105, 105), nullptr);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ShapeQueriesTest, TreeQueriesSeeMovesAndSpaces) {
    CInstance* a = Make(100, 100, 3);
    ShapeQuery q;
    q.target = -3;
    EXPECT_EQ(Command_CollisionLine(q, 0, 100, 200, 100, 0), a);
    a->SetPosition(300, 300);
    EXPECT_EQ(Command_CollisionLine(q, 0, 100, 200, 100, 0), nullptr);
    EXPECT_EQ(Command_CollisionRectangle(q, 290, 290, 310, 310, 0), a);
    EXPECT_EQ(Command_CollisionRectangle(q, 290, 290, 310, 310, 1), nullptr);
    q.target = a->id;  // an id walks the list, still within the space
    EXPECT_EQ(Command_CollisionRectangle(q, 290, 290, 310, 310, 0), a);
    EXPECT_EQ(Command_CollisionRectangle(q, 290, 290, 310, 310, 2), nullptr);
}

TEST_F(ShapeQueriesTest, LineMeetsRectangleEdges) {
    struct Case {
        float x1, y1, x2, y2;
        bool want;
    } cases[] = {
        {0, 5, 20, 5, true},     // across
        {11, 5, 20, 5, false},   // starts at max x + 1
        {10.5f, 5, 20, 5, true}, // inside the extra pixel column
        {-5, 5, -1, 5, false},   // ends before min x
        {0, 11, 20, 11, false},  // y at max y + 1
        {20, -10, 0, 30, true},  // reversed ends, diagonal
        {5, -10, 5, 30, true},   // vertical
    };
    for (const Case& c : cases)
        EXPECT_EQ(Collision_LineMeetsRect(c.x1, c.y1, c.x2, c.y2, 0, 0, 10, 10), c.want) << c.x1 << "," << c.y1;
}

TEST_F(ShapeQueriesTest, NoRoomNoTreeAnswer) {
    Make(100, 100, 3);
    RoomInstances_SetCurrent(nullptr);
    ShapeQuery q;
    EXPECT_EQ(Command_CollisionRectangle(q, 0, 0, 200, 200, 0), nullptr);
    RoomInstances_SetCurrent(&room);
}
}  // namespace
}  // namespace VH_UNITY_ID
