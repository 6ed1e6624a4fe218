// Bodies of instances: the body built-ins, the phy_* variables and the body an object's own
// physics shape gives its instances.
#include "runner/core/instance_variable_rows.h"
#include "runner/core/rvalue.h"
#include "tests/physics/physics_game.h"
#include "tests/support/reported.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

// Tests the bodies behind instances by two routes: built-ins called by name through Call, and
// phy_* variables through the setter and getter of their table row. Each test defines its objects,
// starts a room, binds fixtures and then compares the variables with the library's own body.
// Lengths given to built-ins are pixels at 0.1 metres each, while masses and velocities read from
// the body are in the library's units.
class PhysicsBodyTest : public PhysicsGame {
protected:
    // Calls the row's setter directly and returns its result, which is false when the write is
    // refused. The row is used without a null check, so the name must be in the table.
    bool Set(CInstance* self, const char* row, double value) {
        RValue v{};
        v.kind = KIND_NUMBER;
        v.real = value;
        return InstanceVariableRow_Find(row)->setter(self, 0, &v);
    }
    // Returns the whole RValue, not just the number, so a test can tell an undefined result by its
    // kind.
    RValue Get(CInstance* self, const char* row) {
        RValue v{};
        InstanceVariableRow_Find(row)->getter(self, 0, &v);
        return v;
    }
};

TEST_F(PhysicsBodyTest, SpeedOnAStaticBodyMakesItKinematicUnlessZero) {
    Objects({{"block", -1, {}}});
    StartRoom({At(0, 100001, 100, 100), At(0, 100002, 200, 100)}, 0);
    CInstance* a = Instance(100001);
    CInstance* b = Instance(100002);
    // Density 0 makes the body static.
    const double flat = Box(a, 4, 4, 0);
    // Target 0 is an object index, so both blocks get a body from this one call.
    Call(a, "physics_fixture_bind", {flat, 0});
    // The speed is in pixels per step: three frames at 2 take the block from 100 to 106. A static
    // body would stay put, which is why the write has to change the type.
    EXPECT_TRUE(Set(a, "phy_speed_x", 2));
    EXPECT_TRUE(Set(b, "phy_speed_x", 0));
    Frames(3);
    EXPECT_EQ(Get(a, "phy_kinematic").real, 1);
    EXPECT_FLOAT_EQ(a->x, 106);
    EXPECT_FLOAT_EQ(Get(a, "phy_speed_x").real, 2);
    // Writing zero changed nothing: neither kinematic nor dynamic means the block is still static.
    EXPECT_EQ(Get(b, "phy_kinematic").real, 0);
    EXPECT_EQ(Get(b, "phy_dynamic").real, 0);
    EXPECT_FLOAT_EQ(b->x, 200);
}

TEST_F(PhysicsBodyTest, ImpulseChangesVelocityByImpulseOverMass) {
    Objects({{"ball", -1, {}}});
    StartRoom({At(0, 100001, 100, 100)}, 0);
    CInstance* ball = Instance(100001);
    // Target -1 is the calling instance. The box takes half extents, so 10 by 5 is 20 x 10 pixels,
    // or 2 x 1 metres.
    Call(ball, "physics_fixture_bind", {Box(ball, 10, 5, 2), -1});
    const float mass = ball->physicsObject->body->GetMass();
    EXPECT_FLOAT_EQ(mass, 2 * 2.0f * 1.0f);  // density 2 over 2 x 1 metres
    EXPECT_DOUBLE_EQ(Get(ball, "phy_mass").real, mass);
    Call(ball, "physics_apply_impulse", {100, 100, 3, -6});  // at the centre: no spin
    const b2Vec2 v = ball->physicsObject->body->GetLinearVelocity();
    // With mass 4 the velocity is (0.75, -1.5). The impulse is not scaled from pixels, unlike the
    // point it is applied at.
    EXPECT_FLOAT_EQ(v.x, 3 / mass);
    EXPECT_FLOAT_EQ(v.y, -6 / mass);
    EXPECT_FLOAT_EQ(ball->physicsObject->body->GetAngularVelocity(), 0);
}

TEST_F(PhysicsBodyTest, OverlapAndFixtureRemovalWalkTheirTargets) {
    Objects({{"crate", -1, {}}});
    StartRoom({At(0, 100001, 100, 100), At(0, 100002, 300, 100), At(0, 100003, 500, 100)}, 0);
    CInstance* a = Instance(100001);
    const double box = Box(a, 4, 4, 1);
    Call(a, "physics_fixture_bind", {box, 100001});
    Call(a, "physics_fixture_bind", {box, 100002});
    // Against itself: placed anywhere its own body overlaps it.
    EXPECT_EQ(Call(a, "physics_test_overlap", {102, 100, 0, -1}).Real(), 1);
    // A box at 200 covers 196 to 204, clear of the crate's own 96 to 104.
    EXPECT_EQ(Call(a, "physics_test_overlap", {200, 100, 0, -1}).Real(), 0);
    // The last argument picks the other instance: 298 lies within the second crate's 296 to 304,
    // whatever the angle.
    EXPECT_EQ(Call(a, "physics_test_overlap", {298, 100, 45, 100002}).Real(), 1);
    // The third crate has no body: the result is the last crate that has one.
    EXPECT_EQ(Call(a, "physics_remove_fixture", {0, 0}).Real(), 1);
    // Fixture 0 went from both bodies in the call before, so nothing is left to remove.
    EXPECT_EQ(Call(a, "physics_remove_fixture", {0, 0}).Real(), 0);
    // The body outlives its last fixture. That is why the density query below gives 0 without an
    // error, while the crate that never had a body gets one.
    EXPECT_EQ(a->physicsObject->body->GetFixtureList(), nullptr);
    EXPECT_EQ(Call(a, "physics_get_density", {0}).Real(), 0);
    EXPECT_EQ(Call(Instance(100003), "physics_get_density", {0}).error,
              "The instance does not have an associated physics representation");
}

TEST_F(PhysicsBodyTest, VariablesNeedABodyAndAWorld) {
    Objects({{"crate", -1, {}}});
    StartRoom({At(0, 100001, 100, 100)}, 0);
    CInstance* a = Instance(100001);
    // Nothing is bound yet: reading gives undefined without a number, and writing fails with an
    // error that names the object.
    EXPECT_EQ(Get(a, "phy_rotation").kind, KIND_UNDEFINED);
    EXPECT_FALSE(Set(a, "phy_rotation", 10));
    EXPECT_EQ(std::string(Error_LastText()),
              "Can not set the physics property for object \"crate\", as physics have not been enabled for this object.");
    Call(a, "physics_fixture_bind", {Box(a, 4, 4, 1), -1});
    EXPECT_TRUE(Set(a, "phy_position_x", 150));
    EXPECT_TRUE(Set(a, "phy_rotation", 30));
    EXPECT_FLOAT_EQ(Get(a, "phy_position_x").real, 150);
    EXPECT_NEAR(Get(a, "phy_rotation").real, 30, 1e-4);
    Frames(1);
    // The instance takes its place from the body when the room steps, so x is checked after a
    // frame.
    EXPECT_FLOAT_EQ(a->x, 150);
    // phy_rotation grows clockwise on screen and image_angle anti-clockwise, hence the change of
    // sign.
    EXPECT_NEAR(a->imageAngle, -30, 1e-4);
    // Without gravity or speed the step moves nothing, so the previous position is the one
    // written, not the 100 the crate started at.
    EXPECT_FLOAT_EQ(Get(a, "phy_position_xprevious").real, 150);
}

TEST_F(PhysicsBodyTest, ObjectsUsingPhysicsGetTheirShapeAtRoomStart) {
    Objects({{"obj_crate", -1, {}}, {"obj_ball", -1, {}}}, [](std::vector<std::optional<ObjectRecord>>& objects) {
        ObjectRecord& crate = *objects[0];
        crate.usesPhysics = true;
        crate.shape = 1;
        crate.density = 1;
        // 10 x 10 pixels is one square metre, so density 1 gives the mass of 1 expected below.
        crate.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        ObjectRecord& ball = *objects[1];
        ball.usesPhysics = true;
        ball.shape = 0;
        ball.density = 1;
        // For a circle the second point carries the radius: 8 pixels, or 0.8 metres.
        ball.points = {{0, 0}, {8, 0}};
    });
    CPhysicsWorld* world = StartRoom({At(0, 100001, 100, 100), At(1, 100002, 200, 100)});
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(Instance(100001)->physicsObject->body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(Instance(100001)->physicsObject->body->GetMass(), 1.0f);
    const b2Shape* shape = Instance(100002)->physicsObject->body->GetFixtureList()->GetShape();
    EXPECT_FLOAT_EQ(shape->m_radius, 0.8f);

    CInstance* made = Room_Current()->CreateInstance(300, 100, 1);
    EXPECT_NE(made->physicsObject, nullptr);  // scale 1: a body
    // x scale 2 against y scale 1 would need an ellipse. ChangeObject builds the body anew, even
    // for the same object, and so meets the check; the old body is gone and no new one replaces
    // it.
    made->imageXScale = 2;
    made->ChangeObject(1);
    EXPECT_EQ(made->physicsObject, nullptr);
    EXPECT_EQ(std::string(Error_LastText()),
              "Image scale for physics object using circle collision should not vary across axes: obj_ball\n");
}

// The library asserts on these (stopping the process): they are runtime errors, and nothing reaches it.
TEST_F(PhysicsBodyTest, NegativeOrNaNDampingsAndBadFixtureValuesRaiseRuntimeErrors) {
    Objects({{"crate", -1, {}}, {"slippery", -1, {}}}, [](std::vector<std::optional<ObjectRecord>>& objects) {
        ObjectRecord& o = *objects[1];
        o.usesPhysics = true;
        o.shape = 1;
        o.density = 1;
        // The bad value sits in the object itself, so it is met while the room starts and not in a
        // built-in call.
        o.linearDamping = -0.5f;
        o.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    });
    // The texts are compared whole, so the space at the end counts.
    const std::string linear = "b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f ";
    const std::string angular = "b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f ";
    std::string atStart;
    CPhysicsWorld* world = nullptr;
    // Reported returns the error text, so the world comes out through the captured variable.
    atStart = vhtest::Reported([&] { world = StartRoom({At(0, 100001, 100, 100), At(1, 100002, 200, 100)}); });
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(atStart, linear) << "the object's own damping";
    EXPECT_EQ(Instance(100002)->physicsObject, nullptr);
    CInstance* a = Instance(100001);
    struct Case {
        const char* setter;
        double value;
        std::string error;
    };
    for (const Case& c : {Case{"physics_fixture_set_linear_damping", -1, linear},
                          Case{"physics_fixture_set_linear_damping", NAN, linear},
                          Case{"physics_fixture_set_angular_damping", -0.1, angular},
                          Case{"physics_fixture_set_angular_damping", NAN, angular},
                          Case{"physics_fixture_set_density", NAN, "b2IsValid(density) && density >= 0.0f "},
                          Case{"physics_fixture_set_restitution", NAN, "b2IsValid(restitution) "}}) {
        // A new template for each case, so one bad value can't be the cause of the next case's
        // error.
        const double box = Box(a, 4, 4, 1);
        Call(a, c.setter, {box, c.value});
        Called bound = Call(a, "physics_fixture_bind", {box, 100001});
        EXPECT_EQ(bound.error, c.error) << c.setter << " " << c.value;
        EXPECT_EQ(bound.Real(), -1);
        EXPECT_EQ(a->physicsObject, nullptr);
    }
    // Counts every body in the world, so it also covers the slippery instance and any body a
    // failed bind might have left behind.
    EXPECT_EQ(world->World()->GetBodyCount(), 0);

    // The variable writes below need a body, so a failure here ends the test.
    ASSERT_EQ(Call(a, "physics_fixture_bind", {Box(a, 4, 4, 1), 100001}).error, "");
    ASSERT_TRUE(Set(a, "phy_linear_damping", 0.25));
    for (double bad : {double(NAN), -2.0}) {
        EXPECT_EQ(vhtest::Reported([&] { Set(a, "phy_linear_damping", bad); }), linear) << bad;
        EXPECT_EQ(vhtest::Reported([&] { Set(a, "phy_angular_damping", bad); }), angular) << bad;
    }
    EXPECT_FLOAT_EQ(Get(a, "phy_linear_damping").real, 0.25f) << "the bad value is not kept";
    EXPECT_EQ(vhtest::Reported([&] { Frames(3); }), "") << "and raises nothing on later steps";
}

}  // namespace
}  // namespace VH_UNITY_ID
