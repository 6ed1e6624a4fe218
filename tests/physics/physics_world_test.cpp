// The world's frame step: sub-steps against a library world stepped by hand, write-back, pause,
// collision categories and the Collision events made from contacts.
#include <algorithm>

#include "runner/core/instance_variable_rows.h"
#include "runner/core/rvalue.h"
#include "tests/physics/physics_game.h"
#include "runner/shell/instance_commands.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace phystest;
using roomgame::Actions;
using roomgame::Trace;

namespace {

class PhysicsWorldTest : public PhysicsGame {};

// Counts exact trace lines since the trace was last cleared, over however many frames have run. A
// line is the object's name, then the event type and number.
size_t Count(const std::string& line) { return size_t(std::count(Trace().begin(), Trace().end(), line)); }

// A falling 8 x 8 pixel box of density 1 at (100, 100) in a world of scale 0.1 and gravity 10,
// next to the same body in a library world stepped by hand.
struct Reference {
    b2World world{b2Vec2(0, 10)};
    // Owned by the world, which frees it when the Reference goes away.
    b2Body* body;
    Reference() {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = b2Vec2(10, 10);
        body = world.CreateBody(&def);
        b2PolygonShape box;
        // Half extents in metres: 4 pixels at scale 0.1.
        box.SetAsBox(0.4f, 0.4f);
        body->CreateFixture(&box, 1.0f);
    }
    void Step(float dt) {
        // The iteration counts affect the result, and the positions are compared exactly, so they
        // have to agree with those used by the game's world.
        world.Step(dt, 10, 10);
        world.ClearForces();
    }
};

TEST_F(PhysicsWorldTest, SubStepsMatchALibraryWorldSteppedTheSameWay) {
    struct Case {
        int updateSpeed, fps;
        std::vector<float> steps;
    };
    // A frame lasts 1 / fps and is cut into steps of 1 / updateSpeed plus a shorter remainder. At
    // 60 and 24 that is 60 / 24 = 2.5 steps: two whole ones and a half. At 30 and 60 a single half
    // step is all there is.
    const Case cases[] = {{60, 30, {1 / 60.0f, 1 / 60.0f}}, {60, 24, {1 / 60.0f, 1 / 60.0f, 0.5f / 60.0f}},
                          {60, 60, {1 / 60.0f}}, {30, 60, {0.5f / 30.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updateSpeed << " at " << c.fps);
        // Every case needs a new game, so the fixture is torn down and set up by hand. SetUp comes
        // last, which leaves a live game for the framework's own TearDown.
        TearDown();
        game = std::make_unique<roomgame::Game>();
        SetUp();
        Objects({{"ball", -1, {}}});
        StartRoom({At(0, 100001, 100, 100)});
        CInstance* ball = Instance(100001);
        Call(ball, "physics_fixture_bind", {Box(ball, 4, 4, 1), -1});
        Call(ball, "physics_world_update_speed", {double(c.updateSpeed)});
        GameClock::SetFPS(c.fps);
        Reference ref;
        for (int frame = 0; frame < 3; ++frame) {
            Frames(1);
            for (float dt : c.steps) ref.Step(dt);
            // Exact equality is intended: a different split of the same frame time would round
            // differently and give another y.
            EXPECT_EQ(ball->y, ref.body->GetPosition().y / 0.1f) << "frame " << frame;
            EXPECT_EQ(ball->x, 100.0f);
        }
    }
}

TEST_F(PhysicsWorldTest, UpdateSpeedZeroStepsNothingButStillWritesBack) {
    Objects({{"ball", -1, {{4, 0}}}});
    CPhysicsWorld* world = StartRoom({At(0, 100001, 100, 100), At(0, 100002, 100, 100)});
    CInstance* a = Instance(100001);
    const double box = Box(a, 4, 4, 1);
    // A target of 0 is an object index, so both balls get the fixture; other calls here pass an
    // instance id, or -1 for the caller itself.
    Call(a, "physics_fixture_bind", {box, 0});
    Call(a, "physics_world_update_speed", {0});
    a->physicsObject->SetPosition(30, 40);
    Frames(2);
    EXPECT_EQ(a->x, 300.0f);
    EXPECT_EQ(a->y, 400.0f);
    // The speed stays zero because gravity acts only inside a step, and none was taken.
    EXPECT_EQ(a->physicsObject->body->GetLinearVelocity().y, 0.0f);
    EXPECT_TRUE(Trace().empty());
    // Game speed 0: not even the write-back.
    a->physicsObject->SetPosition(1, 1);
    // The body is now at pixel (10, 10), yet x keeps its 300: a game speed of 0 returns before
    // positions are copied.
    world->Update(0, true);
    EXPECT_EQ(a->x, 300.0f);
}

TEST_F(PhysicsWorldTest, WriteBackMovesTheInstanceAndPlaceMeetingSeesItInTheSameFrame) {
    Objects({{"ball", -1, {{3, 2}}}});
    StartRoom({At(0, 100001, 100, 100)}, 0);
    CInstance* ball = Instance(100001);
    Call(ball, "physics_fixture_bind", {Box(ball, 4, 4, 1), -1});
    ball->physicsObject->SetRotation(-90);
    ball->physicsObject->SetLinearVelocity(60, 0);  // 600 pixels a second at scale 0.1
    float seenX = 0;
    Actions()["ball:3,2"] = [&](CInstance* self) { seenX = self->x; };
    Frames(1);
    // 60 metres per second over one frame of 1 / 60 second is 1 metre, or 10 pixels. The body's
    // rotation of -90 appears as an image angle of +90, since the two count in opposite
    // directions.
    EXPECT_FLOAT_EQ(ball->x, 110.0f);
    EXPECT_FLOAT_EQ(ball->imageAngle, 90.0f);
    // The handler saw the new x, so write-back comes before this event within the frame. Reversing
    // the two would show it 100.
    EXPECT_FLOAT_EQ(seenX, 110.0f);
    EXPECT_TRUE(ball->CollidePoint(120, 100, false));
    EXPECT_FALSE(ball->CollidePoint(100 - 7, 100, false));
}

TEST_F(PhysicsWorldTest, APausedWorldMovesPathsButNoBodies) {
    Objects({{"ball", -1, {}}});
    CPhysicsWorld* world = StartRoom({At(0, 100001, 100, 100)});
    CInstance* ball = Instance(100001);
    Call(ball, "physics_fixture_bind", {Box(ball, 4, 4, 1), -1});
    Call(ball, "physics_pause_enable", {1});
    EXPECT_TRUE(world->paused);
    Frames(3);
    EXPECT_EQ(ball->y, 100.0f);
    // The body is checked as well as the instance, since a world that stepped but skipped the
    // write-back would also leave y at 100.
    EXPECT_EQ(ball->physicsObject->body->GetPosition().y, 10.0f);
}

TEST_F(PhysicsWorldTest, ThirtyThirdObjectNeedingACategoryIsRefused) {
    std::vector<std::string> names;
    std::vector<std::tuple<const char*, int32_t, std::vector<std::pair<int, int>>>> objects;
    for (int i = 1; i <= 33; ++i) names.push_back("obj_" + std::to_string(i));
    // The entries keep raw pointers into names, so that vector has to be complete before this
    // loop; growing it later could leave them dangling. Each object gets a collision event with
    // itself, which is what makes it need a category.
    for (int i = 0; i < 33; ++i) objects.push_back({names[size_t(i)].c_str(), -1, {{4, i}}});
    Objects(objects);
    std::vector<RoomInstanceEntry> placed;
    for (int i = 0; i < 33; ++i) placed.push_back(At(i, 100001 + i, 40.0f * float(i), 100));
    StartRoom(placed);
    CInstance* first = Instance(100001);
    const double box = Box(first, 4, 4, 1);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(Call(first, "physics_fixture_bind", {box, double(100001 + i)}).error, "");
    // Slots are handed out from 0 in binding order, so the 32nd object holds the last one, 31, and
    // the next object finds none free.
    EXPECT_EQ(Instance(100032)->physicsObject->slot, 31);
    Called last = Call(first, "physics_fixture_bind", {box, 100033});
    EXPECT_EQ(last.error, "Unable to assign a collision category for object obj_33.\nConsider using parenting to reduce "
                          "collision overheads where possible.");
}

TEST_F(PhysicsWorldTest, CategoriesFollowCollisionEventsAndParents) {
    // 0 wall, 1 parent (collides with the wall), 2 child of 1, 3 ghost (no events).
    Objects({{"wall", -1, {{4, 1}}}, {"parent", -1, {{4, 0}}}, {"child", 1, {}}, {"ghost", -1, {}}});
    StartRoom({At(0, 100001, 100, 200), At(1, 100002, 60, 100), At(2, 100003, 100, 100), At(3, 100004, 140, 100)});
    CInstance* wall = Instance(100001);
    // Density 0 makes a body that does not fall, which is how the walls and floors in these tests
    // stay in place.
    Call(wall, "physics_fixture_bind", {Box(wall, 100, 8, 0), -1});
    const double ball = Box(wall, 4, 4, 1);
    for (int32_t id : {100002, 100003, 100004}) Call(wall, "physics_fixture_bind", {ball, double(id)});
    // The child has no event of its own but inherits the parent's, so the two share a slot. The
    // ghost neither has nor inherits one and gets -1.
    EXPECT_EQ(Instance(100003)->physicsObject->slot, Instance(100002)->physicsObject->slot);
    EXPECT_EQ(Instance(100004)->physicsObject->slot, -1);
    Frames(120);  // two seconds: 20 metres of free fall
    // A ball stopped by the wall rests near y = 188: 200 less the wall's half height of 8 and its
    // own 4.
    EXPECT_LT(Instance(100002)->y, 200.0f);
    EXPECT_LT(Instance(100003)->y, 200.0f);
    EXPECT_GT(Instance(100004)->y, 250.0f);  // fell through the wall
}

TEST_F(PhysicsWorldTest, RestingBodiesFireTheirEventsOncePerFrameInBothDirections) {
    Objects({{"floor", -1, {{4, 1}}}, {"box", -1, {{4, 0}}}});
    // The floor's top is at 200 - 5 = 195 and the box's bottom at 191 + 4 = 195, so the pair
    // touches from the start.
    StartRoom({At(0, 100001, 100, 200), At(1, 100002, 100, 191)});
    CInstance* floor = Instance(100001);
    Call(floor, "physics_fixture_bind", {Box(floor, 100, 5, 0), 100001});
    Call(floor, "physics_fixture_bind", {Box(floor, 4, 4, 1), 100002});
    // At 60 frames a second this gives two sub-steps a frame, so the counts of one below show that
    // events are merged per frame and not fired per sub-step.
    Call(floor, "physics_world_update_speed", {120});
    Frames(10);  // settled, and not yet asleep (the library stops solving a sleeping pair)
    Trace().clear();
    Frames(1);
    EXPECT_EQ(Count("floor:4,1"), 1u);
    EXPECT_EQ(Count("box:4,0"), 1u);
    EXPECT_EQ(Trace().size(), 2u);

    vhtest::ConsoleCapture console;
    Call(floor, "physics_world_update_speed", {540});  // nine sub-steps: one manifold too many
    Frames(1);
    EXPECT_NE(console.Text().find("WARNING: Too many manifolds in collision\n"), std::string::npos);
    // The trace was not cleared after the previous frame, so 2 means one more event: the overflow
    // costs a warning and does not repeat or lose the event.
    EXPECT_EQ(Count("box:4,0"), 2u);
}

// Two boxes on one floor make two records naming the floor's fixture; the first event removes it.
TEST_F(PhysicsWorldTest, AFixtureRemovedDuringTheEventsSilencesItsLaterRecords) {
    Objects({{"floor", -1, {{4, 1}}}, {"box", -1, {{4, 0}}}});
    StartRoom({At(0, 100001, 100, 200), At(1, 100002, 80, 191), At(1, 100003, 120, 191)});
    CInstance* floor = Instance(100001);
    Call(floor, "physics_fixture_bind", {Box(floor, 100, 5, 0), 100001});
    // Target 1 is the object index, which gives both boxes the fixture in one call.
    Call(floor, "physics_fixture_bind", {Box(floor, 4, 4, 1), 1});
    Frames(5);
    // Two boxes over five frames, one event each per frame.
    ASSERT_EQ(Count("box:4,0"), 10u);
    Trace().clear();
    // The first box to get its event removes the floor's only fixture while the second box's
    // record is still waiting.
    Actions()["box:4,0"] = [&](CInstance* self) { Call(self, "physics_remove_fixture", {100001, 0}); };
    Frames(1);
    EXPECT_EQ(Count("box:4,0"), 1u);
    // The pair being handled still completes both directions; the waiting record names a fixture
    // that is gone and is skipped.
    EXPECT_EQ(Count("floor:4,1"), 1u);
    EXPECT_EQ(floor->physicsObject->body->GetFixtureList(), nullptr);
}

// A box destroyed in its event fires nothing more and loses its body at the next step.
TEST_F(PhysicsWorldTest, ADestroyedInstanceEndsItsEventsAndItsBody) {
    Objects({{"floor", -1, {{4, 1}}}, {"box", -1, {{4, 0}}}});
    CPhysicsWorld* world = StartRoom({At(0, 100001, 100, 200), At(1, 100002, 100, 191)});
    CInstance* floor = Instance(100001);
    Call(floor, "physics_fixture_bind", {Box(floor, 100, 5, 0), 100001});
    Call(floor, "physics_fixture_bind", {Box(floor, 4, 4, 1), 100002});
    // Three sub-steps a frame give the pair several contacts to record, so the destroyed box could
    // otherwise be met again.
    Call(floor, "physics_world_update_speed", {180});
    Frames(3);
    Trace().clear();
    Actions()["floor:4,1"] = [&](CInstance*) { Command_Destroy(Instance(100002)); };
    Frames(1);
    EXPECT_EQ(Count("floor:4,1"), 1u);
    EXPECT_EQ(Count("box:4,0"), 1u);  // the pair's other half was already under way
    // Destroying the instance leaves its body in the world for the rest of the frame. The next
    // frame removes it, so the count falls from 2 to 1 only then.
    EXPECT_EQ(world->World()->GetBodyCount(), 2);
    Frames(1);
    EXPECT_EQ(world->World()->GetBodyCount(), 1);
    EXPECT_EQ(Count("floor:4,1"), 1u);
}

TEST_F(PhysicsWorldTest, ASensorOverlapFiresOnlyInTheFrameItBegins) {
    Objects({{"zone", -1, {{4, 1}}}, {"ball", -1, {{4, 0}}}});
    StartRoom({At(0, 100001, 100, 100), At(1, 100002, 100, 100)}, 0);
    CInstance* zone = Instance(100001);
    const double sensor = Box(zone, 50, 50, 0);
    // The sensor flag is set on the fixture before binding, so the zone's body has it from its
    // first step.
    Call(zone, "physics_fixture_set_sensor", {sensor, 1});
    Call(zone, "physics_fixture_bind", {sensor, 100001});
    Call(zone, "physics_fixture_bind", {Box(zone, 4, 4, 1), 100002});
    Frames(1);
    EXPECT_EQ(Count("ball:4,0"), 1u);
    Frames(5);
    // The trace still holds the first frame's line, so an unchanged 1 means the five further
    // frames fired nothing. Solid contacts, by contrast, fire again in each frame they touch.
    EXPECT_EQ(Count("ball:4,0"), 1u);
    EXPECT_EQ(Count("zone:4,1"), 1u);
}

TEST_F(PhysicsWorldTest, CollisionVariablesReadTheContactDuringTheEvent) {
    Objects({{"floor", -1, {{4, 1}}}, {"box", -1, {{4, 0}}}});
    StartRoom({At(0, 100001, 100, 200), At(1, 100002, 100, 191)});
    CInstance* floor = Instance(100001);
    Call(floor, "physics_fixture_bind", {Box(floor, 100, 5, 0), 100001});
    Call(floor, "physics_fixture_bind", {Box(floor, 4, 4, 1), 100002});
    Frames(10);
    struct Seen {
        // The starting values are ones the checks reject, so the test fails if the handler does
        // not run at all.
        double points = -1, x0 = 0, y0 = 0;
        bool index2 = true;
        std::string negative;
    } seen;
    Actions()["box:4,0"] = [&](CInstance* self) {
        RValue v{};
        InstanceVariableRow_Find("phy_collision_points")->getter(self, 0, &v);
        seen.points = v.real;
        InstanceVariableRow_Find("phy_collision_x")->getter(self, 0, &v);
        seen.x0 = v.real;
        InstanceVariableRow_Find("phy_collision_y")->getter(self, 0, &v);
        seen.y0 = v.real;
        // A flat box touches the floor at two points, indices 0 and 1. Index 2 makes the getter
        // return false, while a negative index raises an error.
        seen.index2 = InstanceVariableRow_Find("phy_collision_x")->getter(self, 2, &v);
        InstanceVariableRow_Find("phy_collision_x")->getter(self, -1, &v);
        seen.negative = Error_LastText();
    };
    Frames(1);
    EXPECT_EQ(seen.points, 2);
    // The contact may list either corner first, x = 96 or 104, so only the distance from the
    // centre is checked. The y is the floor's top, 200 - 5 = 195.
    EXPECT_NEAR(std::fabs(seen.x0 - 100), 4, 0.5);  // a bottom corner of the box
    EXPECT_NEAR(seen.y0, 195, 0.5);
    EXPECT_FALSE(seen.index2);
    EXPECT_EQ(seen.negative, "Invalid index passed to phy_collision_x -1");
}

TEST_F(PhysicsWorldTest, MissingRoomOrWorldIsReported) {
    Objects({{"ball", -1, {}}});
    // No room has been started yet at this point, so the missing room is reported before the
    // question of a world arises.
    EXPECT_EQ(Call(nullptr, "physics_world_update_speed", {60}).error,
              "No room is available to create a physics world for");
    StartRoom({At(0, 100001, 100, 100)}, 10, 0.1f, false);
    EXPECT_EQ(Physics_CurrentWorld(), nullptr);
    EXPECT_EQ(Call(Instance(100001), "physics_world_update_speed", {60}).error,
              "The current room does not have a physics world representation");
    // This built-in puts its own name before the message, while physics_world_update_speed gives
    // the bare text, so the two expectations differ.
    EXPECT_EQ(Call(Instance(100001), "physics_pause_enable", {1}).error,
              "physics_pause_enable() The current room does not have a physics world representation");
}

}  // namespace
}  // namespace VH_UNITY_ID
