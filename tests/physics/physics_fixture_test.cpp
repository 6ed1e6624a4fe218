// Fixture templates and their binding to instances, through the built-ins.
#include "tests/physics/physics_game.h"
#include "tests/support/console_capture.h"
#include "tests/support/fresh_process.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

// Covers the life of a fixture template: created under an id, given a shape and perhaps points,
// then bound to one instance or to an object's instances. Some mistakes are reported while the
// template is being built and others when it is bound, and the tests check which of the two
// applies. An instance's first successful bind creates its body; later binds add fixtures to that
// body. Templates are looked up by id, so the tests can compare the stored template with what
// reached the body.
class PhysicsFixtureTest : public PhysicsGame {
protected:
    // Just obj_box, object 0, has instances at the start. "other" is object 1 and gets one in the
    // test that needs it; "empty" is object 2 and serves as a target with none. The result is the
    // instance that makes the calls.
    CInstance* Start() {
        Objects({{"obj_box", -1, {}}, {"other", -1, {}}, {"empty", -1, {}}});
        StartRoom({At(0, 100001, 100, 100), At(0, 100002, 200, 100)});
        return Instance(100001);
    }
};

TEST_F(PhysicsFixtureTest, IdsCountUpAndAreNeverReused) {
    CInstance* self = Start();
    const double a = Call(self, "physics_fixture_create").Real();
    const double b = Call(self, "physics_fixture_create").Real();
    // Compared with each other and not with fixed numbers, because other tests in the process may
    // have used ids already.
    EXPECT_EQ(b, a + 1);
    EXPECT_GE(a, 1);
    // The newest id is the one deleted: if freed ids were used again, the next create would return
    // b and not b + 1.
    Call(self, "physics_fixture_delete", {b});
    EXPECT_EQ(Call(self, "physics_fixture_create").Real(), b + 1);
    EXPECT_EQ(Call(self, "physics_fixture_set_density", {b, 1}).error, "The physics fixture does not exist");
}

using PhysicsFixtureDeathTest = PhysicsFixtureTest;

TEST_F(PhysicsFixtureDeathTest, TheFirstTemplateOfARunHasIdOne) {
    // The id counter lasts as long as the process, so the test needs a process in which no
    // template has been made.
    EXPECT_IN_FRESH_PROCESS({ EXPECT_EQ(Call(Start(), "physics_fixture_create").Real(), 1); });
}

TEST_F(PhysicsFixtureTest, PolygonPointsAreCheckedAsTheyArrive) {
    CInstance* self = Start();
    const double id = Call(self, "physics_fixture_create").Real();
    // The first report is the one game code sees: it ends the call.
    vhtest::ConsoleCapture console;
    Call(self, "physics_fixture_add_point", {id, 0, 0});
    EXPECT_NE(console.Text().find("physics_fixture_add_point called without shape having been set"), std::string::npos);
    Call(self, "physics_fixture_set_polygon_shape", {id});
    // Down and then right is anti-clockwise on screen. The first two points pass, as a turn needs
    // three.
    Call(self, "physics_fixture_add_point", {id, 0, 0});
    Call(self, "physics_fixture_add_point", {id, 0, 10});
    // Cleared so that the search below sees just what the third point reports.
    console.Clear();
    Call(self, "physics_fixture_add_point", {id, 10, 10});
    EXPECT_NE(console.Text().find("ERROR: The polygon shape for fixture " + std::to_string(int(id)) +
                                  " is concave or ordered anti-clockwise"),
              std::string::npos);
    // The point is reported but stored all the same.
    EXPECT_EQ(PhysicsFixture_Find(int32_t(id))->Points().size(), 3u);

    // Clockwise on screen: eight points pass, the ninth has no room.
    Call(self, "physics_fixture_set_polygon_shape", {id});
    // Setting the shape again empties the points, so the eight below start from none.
    EXPECT_TRUE(PhysicsFixture_Find(int32_t(id))->Points().empty());
    for (int i = 0; i < 8; ++i) {
        // With y down a growing angle runs clockwise: i = 0 gives (20, 0) on the right, i = 2
        // gives (0, 20) below.
        const double a = 2 * 3.14159265 * i / 8;
        ASSERT_EQ(Call(self, "physics_fixture_add_point", {id, 20 * std::cos(a), 20 * std::sin(a)}).error, "");
    }
    EXPECT_EQ(Call(self, "physics_fixture_add_point", {id, 1, 1}).error,
              "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
    // Unlike the badly ordered point above, the ninth is not stored.
    EXPECT_EQ(PhysicsFixture_Find(int32_t(id))->Points().size(), 8u);
}

TEST_F(PhysicsFixtureTest, ChainsGrowAndShapesWithoutPointArraysRefusePoints) {
    CInstance* self = Start();
    const double id = Call(self, "physics_fixture_create").Real();
    Call(self, "physics_fixture_set_chain_shape", {id, 0});
    CPhysicsFixture* f = PhysicsFixture_Find(int32_t(id));
    std::vector<int32_t> capacities;
    // 13 is the smallest count that shows two growths: the 9th point takes 8 to 12, the 13th takes
    // 12 to 18, half as much again each time.
    for (int i = 0; i < 13; ++i) {
        Call(self, "physics_fixture_add_point", {id, double(i * 10), double(i % 2)});
        if (capacities.empty() || capacities.back() != f->PointCapacity()) capacities.push_back(f->PointCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{8, 12, 18}));
    // A box takes two half extents and a circle one radius, hence the two forms of the call.
    for (const char* shape : {"physics_fixture_set_box_shape", "physics_fixture_set_circle_shape"}) {
        if (std::string(shape).find("box") != std::string::npos)
            Call(self, shape, {id, 5, 5});
        else
            Call(self, shape, {id, 5});
        // Called on the template itself to see the refusal as a return value. f stays usable
        // because changing the shape keeps the same template.
        EXPECT_FALSE(f->AddPoint(1, 1)) << shape;
        EXPECT_TRUE(f->Points().empty()) << shape;
    }
    Call(self, "physics_fixture_set_friction", {id, -1});
    // A negative friction is raised to 0.
    EXPECT_EQ(f->def.friction, 0.0f);
    Call(self, "physics_fixture_set_collision_group", {id, 0x12345});
    // The group index keeps the low 16 bits: 0x12345 becomes 0x2345.
    EXPECT_EQ(f->def.filter.groupIndex, 0x2345);
}

TEST_F(PhysicsFixtureTest, BindingGivesPerInstanceIdsAndFixesTheBodyTypeAtTheFirst) {
    CInstance* self = Start();
    const double flat = Box(self, 4, 4, 0);
    EXPECT_EQ(Call(self, "physics_fixture_bind", {flat, 100001}).Real(), 0);
    EXPECT_EQ(Call(self, "physics_fixture_bind", {Box(self, 4, 4, 1), 100001}).Real(), 1);
    // Ids count from 0 on each instance. After this, binding to object 0 gives 100001 its id 2 and
    // 100002 its id 1, so the call returns 1.
    EXPECT_EQ(Call(self, "physics_fixture_bind", {flat, 100002}).Real(), 0);
    ASSERT_NE(self->physicsObject, nullptr);
    // The second fixture had density 1, yet the body stays static as the first one made it.
    EXPECT_EQ(self->physicsObject->body->GetType(), b2_staticBody);
    // Every instance of the object: the last binding's id.
    EXPECT_EQ(Call(self, "physics_fixture_bind", {flat, 0}).Real(), 1);
    const double kinematic = Box(self, 4, 4, 0);
    // Without this call density 0 would give a static body.
    Call(self, "physics_fixture_set_kinematic", {kinematic});
    // An instance of object 1 must exist before the bind, which goes to the instances present at
    // that moment.
    CInstance* made = Room_Current()->CreateInstance(50, 50, 1);
    EXPECT_EQ(Call(self, "physics_fixture_bind", {kinematic, 1}).error, "");
    ASSERT_NE(made->physicsObject, nullptr);
    EXPECT_EQ(made->physicsObject->body->GetType(), b2_kinematicBody);
}

// The offset turns once with image_angle (y down): where the shape lands in the room, for the binding
// that makes the body and for one that adds to it.
TEST_F(PhysicsFixtureTest, AnOffsetTurnsWithTheInstance) {
    CInstance* self = Start();
    self->SetImageAngle(90);
    const double circle = Call(self, "physics_fixture_create").Real();
    Call(self, "physics_fixture_set_circle_shape", {circle, 2});
    // At 90 degrees anti-clockwise, 16 to the right becomes 16 up, (100, 84), and 16 down becomes
    // 16 to the right, (116, 100).
    const struct {
        double ox, oy, x, y;
    } cases[] = {{16, 0, 100, 84}, {0, 16, 116, 100}};
    for (const auto& c : cases) {
        const double id = Call(self, "physics_fixture_bind_ext", {circle, -1, c.ox, c.oy}).Real();
        ASSERT_GE(id, 0);
        const b2Fixture* f = self->physicsObject->Fixture(int32_t(id));
        ASSERT_NE(f, nullptr);
        // m_p is the circle's centre relative to the body. GetWorldPoint adds the body's own turn
        // and position, so an offset turned twice, or not at all, would land elsewhere.
        const b2Vec2 at = f->GetBody()->GetWorldPoint(static_cast<const b2CircleShape*>(f->GetShape())->m_p);
        EXPECT_NEAR(at.x / 0.1f, c.x, 1e-3) << c.ox << ", " << c.oy;
        EXPECT_NEAR(at.y / 0.1f, c.y, 1e-3) << c.ox << ", " << c.oy;
    }
    // The offset moves the shape and not the body, which stays at the instance: 100 pixels, or 10
    // metres.
    EXPECT_EQ(self->physicsObject->body->GetPosition(), b2Vec2(10, 10));
    // The template itself is left where it was for the next binding.
    const b2Vec2 kept = static_cast<const b2CircleShape*>(PhysicsFixture_Find(int32_t(circle))->Shape())->m_p;
    EXPECT_EQ(kept, b2Vec2(0, 0));
}

TEST_F(PhysicsFixtureTest, BindingFailuresAreReported) {
    CInstance* self = Start();
    // Object 2 has no instances, so nothing is bound and the result is -1.
    EXPECT_EQ(Call(self, "physics_fixture_bind", {Box(self, 4, 4, 1), 2}).Real(), -1);
    const double poly = Call(self, "physics_fixture_create").Real();
    Call(self, "physics_fixture_set_polygon_shape", {poly});
    Call(self, "physics_fixture_add_point", {poly, 0, 0});
    // Two points are accepted here; that a polygon needs more is found when it is bound.
    Call(self, "physics_fixture_add_point", {poly, 10, 0});
    Called two = Call(self, "physics_fixture_bind", {poly, -1});
    EXPECT_EQ(two.error, "Too few vertices in polygon shape fixture for obj_box");
    EXPECT_EQ(two.Real(), -1);
    // The shape is refused before any body stays on the instance.
    EXPECT_EQ(self->physicsObject, nullptr);
    // No shape is ever set on this template, which is a different error from having too few
    // points.
    const double none = Call(self, "physics_fixture_create").Real();
    EXPECT_EQ(Call(self, "physics_fixture_bind", {none, -1}).error, "No fixture shape data present for obj_box\n");
}

// The library would stop the process on these; the checks report them instead and the world is untouched.
TEST_F(PhysicsFixtureTest, InputsTheLibraryWouldRejectRaiseRuntimeErrors) {
    CInstance* self = Start();
    const double line = Call(self, "physics_fixture_create").Real();
    Call(self, "physics_fixture_set_polygon_shape", {line});
    // Three points on one line pass the count and the ordering check, but they enclose no area, so
    // the bind refuses them.
    for (double x : {0.0, 10.0, 20.0}) Call(self, "physics_fixture_add_point", {line, x, 0});
    EXPECT_EQ(Call(self, "physics_fixture_bind", {line, -1}).error, "n >= 3 ");
    const double chain = Call(self, "physics_fixture_create").Real();
    // The 1 asks for a closed loop, which needs three points; the two added here would do for an
    // open chain.
    Call(self, "physics_fixture_set_chain_shape", {chain, 1});
    Call(self, "physics_fixture_add_point", {chain, 0, 0});
    Call(self, "physics_fixture_add_point", {chain, 10, 0});
    EXPECT_EQ(Call(self, "physics_fixture_bind", {chain, -1}).error, "count >= 3 ");
    const double circle = Call(self, "physics_fixture_create").Real();
    // The radius is checked as it is set, not at the bind. NaN fails too, since comparing it with
    // 0 is false.
    EXPECT_EQ(Call(self, "physics_fixture_set_circle_shape", {circle, 0}).error, "radius > 0 ");
    EXPECT_EQ(Call(self, "physics_fixture_set_circle_shape", {circle, NAN}).error, "radius > 0 ");
    EXPECT_EQ(self->physicsObject, nullptr);
    // The failed binds left no body in the world either, not just none on the instance.
    EXPECT_EQ(Physics_CurrentWorld()->World()->GetBodyCount(), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
