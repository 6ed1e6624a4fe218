// Joints through their built-ins: ids, construction, values, motors, refusals and their end with a
// body; and ray casts.
#include "runner/core/rvalue_array.h"
#include "runner/core/struct_members.h"
#include "runner/physics/physics_joint.h"
#include "runner/shell/instance_commands.h"
#include "tests/physics/physics_game.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

// Runs the joint and ray cast built-ins through the call gate on a small scene and checks the
// results both as a game reads them and on the library's own bodies and joints. The room scale is
// 0.1 metres per pixel, so 50 pixels are 5 metres to the library. TwoBodies must run before the
// helpers below it, because they call through a, which is null until then.
class PhysicsJointTest : public PhysicsGame {
protected:
    void SetUp() override {
        PhysicsGame::SetUp();
        // The id test expects its first joint to be 1, so ids left from a test run earlier in the
        // same process must not carry over.
        Physics_FreeBuiltins();  // as at the end of an earlier run
    }
    // Two bodies: a static anchor at (100, 100) and a dynamic 10 x 10 box at (150, 100).
    void TwoBodies(float gravityY = 0) {
        Objects({{"thing", -1, {}}});
        // Instance 100003 is placed but gets no fixture here, so it has no body; the rope test
        // uses it for a refusal.
        world = StartRoom({At(0, 100001, 100, 100), At(0, 100002, 150, 100), At(0, 100003, 300, 300)}, gravityY);
        a = Instance(100001);
        b = Instance(100002);
        // Binding a fixture is what gives an instance its body. Density 0 makes the first one
        // static, density 1 the second one dynamic.
        Call(a, "physics_fixture_bind", {Box(a, 5, 5, 0), 100001});
        Call(a, "physics_fixture_bind", {Box(a, 5, 5, 1), 100002});
    }
    // Anchors the joint at the box's own centre, so the box turns in place. The limits are in
    // degrees and switched on by the 1 after them; the motor starts off. Gives the joint's id, or
    // -1 when creation is refused.
    double Revolute(double lower, double upper) {
        return Call(a, "physics_joint_revolute_create", {100001, 100002, 150, 100, lower, upper, 1, 0, 0, 0, 0}).Real();
    }
    double Value(double joint, double kind) { return Call(a, "physics_joint_get_value", {joint, kind}).Real(); }
    void SetValue(double joint, double kind, double v) { Call(a, "physics_joint_set_value", {joint, kind, v}); }

    CPhysicsWorld* world = nullptr;
    CInstance* a = nullptr;
    CInstance* b = nullptr;
};

TEST_F(PhysicsJointTest, IdsStartAtOneAndGoOnAcrossRooms) {
    TwoBodies();
    EXPECT_EQ(Revolute(-45, 45), 1);
    EXPECT_EQ(Call(a, "physics_joint_distance_create", {100001, 100002, 100, 100, 150, 100, 0}).Real(), 2);
    // Deleting joint 1 leaves joint 2 in the world, hence the count of 1. The freed id is not
    // handed out again, as the weld below shows.
    Call(a, "physics_joint_delete", {1});
    EXPECT_EQ(Call(a, "physics_joint_get_value", {1, 0}).error, "A joint does not exist");
    EXPECT_EQ(world->World()->GetJointCount(), 1);

    // Starting a second room changes the current world, while world and a still hold the first
    // room's pointers; from here the test goes through c. The weld gets 3 although its world has
    // no other joint.
    StartRoom({At(0, 100011, 100, 100), At(0, 100012, 150, 100)});
    CInstance* c = Instance(100011);
    Call(c, "physics_fixture_bind", {Box(c, 5, 5, 1), 100011});
    Call(c, "physics_fixture_bind", {Box(c, 5, 5, 1), 100012});
    EXPECT_EQ(Call(c, "physics_joint_weld_create", {100011, 100012, 120, 100, 0, 0, 0, 0}).Real(), 3);
}

TEST_F(PhysicsJointTest, RevoluteLimitsInDegreesAngleInRadiansAndMotor) {
    TwoBodies();
    const double j = Revolute(-45, 45);
    EXPECT_NEAR(Value(j, 19), -45, 1e-4);
    EXPECT_NEAR(Value(j, 20), 45, 1e-4);
    EXPECT_EQ(Value(j, 21), 1);
    EXPECT_NEAR(Value(j, 0), 150, 1e-3);  // anchor A in pixels
    // The limit has to go off first: the motor is to turn the box 2 radians, about 115 degrees,
    // and the upper limit of 45 would stop it.
    SetValue(j, 21, 0);
    SetValue(j, 10, 1000);
    SetValue(j, 7, 2);
    // Put to sleep by hand, so that the next check proves that enabling the motor wakes the body.
    b->physicsObject->body->SetAwake(false);
    Call(a, "physics_joint_enable_motor", {j, 1});
    EXPECT_TRUE(b->physicsObject->body->IsAwake());
    Frames(60);
    EXPECT_NEAR(b->physicsObject->body->GetAngularVelocity(), 2, 0.01);
    EXPECT_NEAR(Value(j, 8), 2, 0.1);  // radians after a second at 2 radians per second
    EXPECT_EQ(Value(j, 7), 2);

    // A lower limit above the upper one is refused before the library sees it.
    SetValue(j, 19, 60);
    // 60 lies above the upper limit of 45, so the old lower limit stays. Creation applies the same
    // rule and returns -1.
    EXPECT_NEAR(Value(j, 19), -45, 1e-4);
    EXPECT_EQ(Revolute(10, -10), -1);
    EXPECT_EQ(std::string(Error_LastText()), "lower <= upper ");
}

TEST_F(PhysicsJointTest, DistanceLengthInPixelsAndSpringByFrequency) {
    TwoBodies();
    const double j = Call(a, "physics_joint_distance_create", {100001, 100002, 100, 100, 150, 100, 0}).Real();
    EXPECT_NEAR(Value(j, 15), 50, 1e-3);
    SetValue(j, 15, 64);
    auto* d = static_cast<b2DistanceJoint*>(PhysicsJoint_Find(int32_t(j))->joint);
    // 64 pixels times 0.1 is 6.4 metres: the setter scales to metres and the getter back to
    // pixels.
    EXPECT_NEAR(d->GetLength(), 6.4f, 1e-5);
    EXPECT_NEAR(Value(j, 15), 64, 1e-3);
    Frames(30);  // rigid: the joint's length is kept
    EXPECT_NEAR(b->x - a->x, 64, 0.5);

    SetValue(j, 18, 4);
    SetValue(j, 17, 0.5);
    EXPECT_NEAR(Value(j, 18), 4, 1e-6);
    EXPECT_NEAR(Value(j, 17), 0.5, 1e-6);
    // The library stores stiffness, not frequency, so a value above zero shows that the frequency
    // was converted and reached the joint.
    EXPECT_GT(d->GetStiffness(), 0);
    // A spring stretches under a load that a rigid joint holds (the library ignores a spring
    // between equal limits).
    Call(a, "physics_world_gravity", {0, 100});
    Frames(30);
    // Measured along the joint rather than along x, because the box also swings under the new
    // gravity. The rigid length is 64, so more than 66 means a real stretch.
    EXPECT_GT(std::hypot(b->x - a->x, b->y - a->y), 66);
}

TEST_F(PhysicsJointTest, RopeKeepsBodiesAtMostItsLengthApart) {
    TwoBodies(10);
    const double j = Call(a, "physics_joint_rope_create", {100001, 100002, 100, 100, 150, 100, 50, 0}).Real();
    EXPECT_NEAR(Value(j, 22), 50, 1e-3);
    Frames(90);
    const float dx = b->x - a->x, dy = b->y - a->y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50, 1);  // swung down on the rope, not fallen away
    // y grows downwards, so a positive dy means that the box has dropped below the anchor.
    EXPECT_GT(dy, 10);
    // The rope lengthened by value: the box falls further, never past it.
    SetValue(j, 22, 80);
    Frames(90);
    // One pixel of slack over the new length of 80. The lower bound of 55 shows that the old 50 no
    // longer holds the box.
    EXPECT_LE(std::hypot(b->x - a->x, b->y - a->y), 81);
    EXPECT_GT(std::hypot(b->x - a->x, b->y - a->y), 55);

    EXPECT_EQ(Call(a, "physics_joint_rope_create", {100001, 100003, 0, 0, 0, 0, 50, 0}).error,
              "physics_rope_distance_create: An instance does not have an associated physics representation");
}

TEST_F(PhysicsJointTest, EachKindReadsItsOwnValuesInPixels) {
    TwoBodies();
    const double prismatic =
        Call(a, "physics_joint_prismatic_create", {100001, 100002, 150, 100, 1, 0, -10, 40, 1, 100, 1, 1, 0}).Real();
    // The pulley's zero offsets put its anchors at the body centres. Its lengths follow from the
    // ground points: from (100, 100) up to (100, 0) is 100 pixels, from (150, 100) up to (150, 20)
    // is 80.
    const double pulley =
        Call(a, "physics_joint_pulley_create", {100001, 100002, 100, 0, 150, 20, 0, 0, 0, 0, 1, 0}).Real();
    const double wheel =
        Call(a, "physics_joint_wheel_create", {100001, 100002, 150, 100, 0, 1, 0, 0, 0, 4, 0.7, 0}).Real();
    const double friction = Call(a, "physics_joint_friction_create", {100001, 100002, 150, 100, 3, 5, 0}).Real();
    struct Case {
        double joint, value, expected;
    };
    // The last two rows ask a joint for a value that its kind does not have; the answer is 0, with
    // the joint left alone.
    const Case cases[] = {
        {prismatic, 14, 100}, {prismatic, 7, 1}, {prismatic, 2, 150}, {prismatic, 3, 100},
        {pulley, 15, 100},    {pulley, 16, 80},  {wheel, 18, 4},      {wheel, 17, 0.7},
        {friction, 24, 3},    {friction, 23, 5}, {friction, 19, 0},   {pulley, 22, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Value(c.joint, c.value), c.expected, 1e-4) << c.joint << " " << c.value;
    EXPECT_GT(static_cast<b2WheelJoint*>(PhysicsJoint_Find(int32_t(wheel))->joint)->GetStiffness(), 0);
    // Alone, the prismatic motor drives the box along x at 1 metre (10 pixels) per second.
    for (double j : {pulley, wheel, friction}) Call(a, "physics_joint_delete", {j});
    Frames(60);
    // One second at 1 metre per second is 10 pixels, well inside the upper limit of 40. The travel
    // reads in pixels but the speed in metres per second, hence 1 and not 10.
    EXPECT_NEAR(Value(prismatic, 11), 10, 1);
    EXPECT_NEAR(Value(prismatic, 12), 1, 0.05);
}

TEST_F(PhysicsJointTest, Refusals) {
    TwoBodies();
    const double weld = Call(a, "physics_joint_weld_create", {100001, 100002, 120, 100, 30, 0, 0, 0}).Real();
    // A weld has no motor, so the write is ignored and the value reads 0.
    SetValue(weld, 7, 5);
    EXPECT_EQ(Value(weld, 7), 0);
    // The reference angle goes in as 30 degrees and comes back in radians with its sign turned,
    // about -0.524.
    EXPECT_NEAR(Value(weld, 8), -30 * kPhysicsPi / 180, 1e-5);
    EXPECT_EQ(Value(weld, 99), 0);

    const double rev = Revolute(-45, 45);
    const double dist = Call(a, "physics_joint_distance_create", {100001, 100002, 100, 100, 150, 100, 0}).Real();
    b->physicsObject->body->SetAwake(false);
    // A gear needs revolute or prismatic joints, so the distance joint is refused. The count stays
    // at the three joints made above, and the sleeping body shows that the refusal did not touch
    // it.
    EXPECT_EQ(Call(a, "physics_joint_gear_create", {100001, 100002, rev, dist, 1}).Real(), -1);
    EXPECT_EQ(world->World()->GetJointCount(), 3);
    EXPECT_FALSE(b->physicsObject->body->IsAwake());

    struct Case {
        const char* name;
        std::vector<double> args;
        const char* error;
    };
    const Case cases[] = {
        {"physics_joint_gear_create", {100001, 100002, rev, 777, 1}, "A joint does not exist"},
        {"physics_joint_friction_create", {100123, 100002, 0, 0, 1, 1, 0}, "Unable to find instance: 100123"},
        {"physics_joint_friction_create", {100001, 100002, 0, 0, -1, 1, 0}, "force >= 0.0f && torque >= 0.0f "},
        {"physics_joint_friction_create", {100002, 100002, 0, 0, 1, 1, 0}, "bodyA != bodyB "},
        {"physics_joint_prismatic_create", {100001, 100002, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, "axis != 0 "},
        {"physics_joint_enable_motor", {55, 1}, "A joint does not exist"},
        {"physics_joint_set_value", {55, 7, 1}, "A joint does not exist"},
    };
    for (const Case& c : cases) {
        Called r = Call(a, c.name, c.args);
        EXPECT_EQ(r.error, c.error) << c.name;
        // The last two cases create nothing, so the -1 result is checked just for the creating
        // calls.
        if (std::string(c.name).ends_with("_create")) {
            EXPECT_EQ(r.Real(), -1) << c.name;
        }
    }
    EXPECT_EQ(world->World()->GetJointCount(), 3);
}

TEST_F(PhysicsJointTest, JointsEndWithTheirBodiesAndGearsWithTheirJoints) {
    Objects({{"thing", -1, {}}});
    world = StartRoom({At(0, 100001, 100, 100), At(0, 100002, 150, 100), At(0, 100003, 200, 100)}, 0);
    a = Instance(100001);
    Call(a, "physics_fixture_bind", {Box(a, 5, 5, 0), 100001});
    Call(a, "physics_fixture_bind", {Box(a, 5, 5, 1), 100002});
    Call(a, "physics_fixture_bind", {Box(a, 5, 5, 1), 100003});
    const double rev = Call(a, "physics_joint_revolute_create", {100001, 100002, 150, 100, 0, 0, 0, 0, 0, 0, 0}).Real();
    const double pri =
        Call(a, "physics_joint_prismatic_create", {100001, 100003, 200, 100, 1, 0, 0, 0, 0, 0, 0, 0, 0}).Real();
    // The gear couples the two moving bodies through the joints that tie each of them to the
    // anchor.
    const double gear = Call(a, "physics_joint_gear_create", {100002, 100003, rev, pri, 1}).Real();
    ASSERT_GT(gear, 0);
    // Deleting a joint a gear uses takes the gear first.
    Call(a, "physics_joint_delete", {rev});
    EXPECT_EQ(Call(a, "physics_joint_get_value", {gear, 0}).error, "A joint does not exist");
    EXPECT_EQ(world->World()->GetJointCount(), 1);

    const double rev2 = Call(a, "physics_joint_revolute_create", {100001, 100002, 150, 100, 0, 0, 0, 0, 0, 0, 0}).Real();
    const double gear2 = Call(a, "physics_joint_gear_create", {100002, 100003, rev2, pri, 1}).Real();
    ASSERT_GT(gear2, 0);
    // The anchor's body goes: its joints, and the gear over them, lose their ids.
    Command_Destroy(a);
    // The frames let the destruction be carried out. After it a must not be used, so the calls
    // below go through instance 100002.
    Frames(2);
    for (double id : {rev2, pri, gear2})
        EXPECT_EQ(Call(Instance(100002), "physics_joint_get_value", {id, 0}).error, "A joint does not exist") << id;
    EXPECT_EQ(world->World()->GetJointCount(), 0);
}

// The hit structs of a ray cast, from the array the call gives.
double Member(Called& c, int32_t i, const char* name) {
    // Checks neither the kind, the index nor the member's presence, so callers assert the array
    // and its length first.
    return Struct_GetMember(c.value->arr->elements[i].obj, name)->real;
}

TEST_F(PhysicsJointTest, RayCastFindsTheNearestOrEveryHit) {
    Objects({{"thing", -1, {}}});
    StartRoom({At(0, 100001, 60, 0), At(0, 100002, 35, 0), At(0, 100003, 500, 500)}, 0);
    a = Instance(100001);
    Call(a, "physics_fixture_bind", {Box(a, 10, 10, 1), 100001});  // faces x = 50
    Call(a, "physics_fixture_bind", {Box(a, 10, 10, 1), 100002});  // faces x = 25

    // The ray runs from x = 0 to x = 100, so a face at x = 25 gives fraction 0.25. Instance 100002
    // wins although its fixture was bound second.
    Called nearest = Call(a, "physics_raycast", {0, 0, 100, 0, 0});
    ASSERT_EQ(nearest.value->kind, KIND_ARRAY);
    ASSERT_EQ(nearest.value->arr->length, 1);
    EXPECT_NEAR(Member(nearest, 0, "fraction"), 0.25, 1e-5);
    EXPECT_NEAR(Member(nearest, 0, "hitpointX"), 25, 1e-3);
    EXPECT_EQ(Member(nearest, 0, "hitpointY"), 0);
    EXPECT_NEAR(Member(nearest, 0, "normalX"), -1, 1e-5);
    EXPECT_EQ(Member(nearest, 0, "normalY"), 0);
    EXPECT_EQ(Member(nearest, 0, "instance"), 100002);

    // Built by hand because Call passes numbers only, and here the target is an array of two
    // instances. The final 1 asks for every hit.
    std::vector<LocalValue> args;
    for (double v : {0.0, 0.0, 100.0, 0.0}) args.push_back(Num(v));
    LocalValue targets;
    RValue_SetArrayElement(targets.get(), Num(100001).get(), nullptr, 0);
    RValue_SetArrayElement(targets.get(), Num(100002).get(), nullptr, 1);
    args.push_back(targets);
    args.push_back(Num(1));
    Called all = assettest::CallWith(a, "physics_raycast", std::move(args));
    ASSERT_EQ(all.value->kind, KIND_ARRAY);
    ASSERT_EQ(all.value->arr->length, 2);
    // The farther box comes first, so the hits are not sorted by distance; its face at x = 50
    // gives fraction 0.5.
    EXPECT_EQ(Member(all, 0, "instance"), 100001);  // in the order found
    EXPECT_NEAR(Member(all, 0, "fraction"), 0.5, 1e-5);
    EXPECT_EQ(Member(all, 1, "instance"), 100002);

    // The last argument cuts the ray at a fifth of its length, x = 20, before the nearest face at
    // 25. A miss gives undefined, not an empty array.
    EXPECT_EQ(Call(a, "physics_raycast", {0, 0, 100, 0, 0, 0, 0.2}).value->kind, KIND_UNDEFINED);  // short of both
    Called four = Call(a, "physics_raycast", {0, 0, 100, 0});
    EXPECT_EQ(four.error, "physics_raycast() :: must have at least 5 parameters");
    EXPECT_EQ(four.value->kind, KIND_UNDEFINED);

    // The final false makes a room without a physics world, and the cast must report that instead
    // of using the earlier room's world.
    StartRoom({At(0, 100021, 0, 0)}, 10, 0.1f, false);
    EXPECT_EQ(Call(Instance(100021), "physics_raycast", {0, 0, 100, 0, 0}).error,
              "physics_raycast() The current room does not have a physics world representation");
}

}  // namespace
}  // namespace VH_UNITY_ID
