// Physics settings as a data file carries them: objects with their physics shape and rooms with the
// physics flag, gravity and scale, written by the data tool's writers and read by the runner.
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "tests/physics/physics_game.h"
#include "tests/shell/gamedata_test_support.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

class PhysicsDataFileTest : public PhysicsGame {
protected:
    // One object "obj_crate" (a 16 x 16 polygon of density 2) and one room with a crate at (100, 50).
    GameDataFile Write(uint32_t version) {
        ObjectRecord crate;
        crate.name = "obj_crate";
        crate.spriteIndex = 0;
        crate.usesPhysics = true;
        crate.shape = 1;
        crate.density = 2;
        crate.friction = 0.5f;
        crate.points = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
        RoomRecord room;
        room.name = "rm_yard";
        room.persistent = true;  // its instances outlive its end
        room.physicsWorld = true;
        room.gravityX = 1;
        room.gravityY = 20;
        room.pixelsToMetres = 0.05f;
        RoomInstanceRecord placed;
        placed.x = 100, placed.y = 50;
        placed.objectIndex = 0;
        placed.id = 100001;
        room.instances = {placed};
        GameDataWriter w;
        GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), {crate}, version);
        GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), {room}, version);
        return GameDataFile::FromBytes(w.Finish());
    }
    CPhysicsWorld* Load(const GameDataFile& file, uint32_t version) {
        G().objects = GameData_ReadObjects(file, *file.Find(GameData_Tag("OBJT")), version);
        G().LoadObjects();
        Object_BuildEventLists();
        return StartRoomFrom(*GameData_ReadRooms(file, *file.Find(GameData_Tag("ROOM")), version).at(0));
    }
};

TEST_F(PhysicsDataFileTest, ARoomAskingForPhysicsGetsItsWorldAndItsInstancesTheirBodies) {
    const GameDataFile file = Write(17);
    CPhysicsWorld* world = Load(file, 17);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->scale, 0.05f);
    EXPECT_EQ(world->updateSpeed, 60);
    EXPECT_EQ(world->World()->GetGravity(), b2Vec2(1, 20));
    CInstance* crate = Instance(100001);
    ASSERT_NE(crate->physicsObject, nullptr);
    const b2Body* body = crate->physicsObject->body;
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetMass(), 2 * 0.8f * 0.8f);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetFriction(), 0.5f);
    EXPECT_EQ(body->GetPosition(), b2Vec2(5, 2.5f));
    Frames(1);
    EXPECT_GT(crate->y, 50.0f);
    EXPECT_GT(crate->x, 100.0f);
    // The room's end takes the body with it; the next visit gives a new one where the crate is.
    const float y = crate->y;
    Run_EndRoom(false);
    EXPECT_EQ(crate->physicsObject, nullptr);
    Run_StartRoom(int32_t(G().order.back()), false);
    ASSERT_NE(crate->physicsObject, nullptr);
    EXPECT_FLOAT_EQ(crate->physicsObject->body->GetPosition().y, y * 0.05f);
}

TEST_F(PhysicsDataFileTest, DataBeforeVersionSixHasNoPhysics) {
    const GameDataFile file = Write(5);
    EXPECT_EQ(Load(file, 5), nullptr);
    EXPECT_EQ(Instance(100001)->physicsObject, nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
