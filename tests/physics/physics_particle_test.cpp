// Physics particles as game code meets them: the particle built-ins through the call gate in a
// physics room, the frame loop stepping the solver, and the data read back through buffers.
#include <cstring>

#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "tests/physics/particle_game.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

using PhysicsParticleTest = ParticleGame;

TEST_F(PhysicsParticleTest, AZeroBoxSideIsOnePixelAndTheFillStaysInsideTheBox) {
    Room();
    // A small radius packs enough particles into the narrow box for the checks on its width to
    // mean something.
    P("physics_particle_set_radius", {0.5});
    EXPECT_FLOAT_EQ(P("physics_particle_get_radius").Real(), 0.5);
    Begin(200, 100);
    P("physics_particle_group_box", {0, 5, 99});
    EXPECT_EQ(P("physics_particle_group_end").Real(), 0);
    const std::vector<Record> r = Export();
    // Guards the loop below, which would pass on an empty export.
    ASSERT_GT(r.size(), 6u);
    float maxX = 0;
    for (const Record& p : r) {
        // A side of zero is taken as one pixel to either side of the centre. The third argument,
        // 99, does not widen these bounds.
        EXPECT_LE(std::fabs(p.x - 200), 1.0f + 1e-3f);
        EXPECT_LE(std::fabs(p.y - 100), 5.0f + 1e-3f);
        maxX = std::max(maxX, std::fabs(p.x - 200));
    }
    EXPECT_GT(maxX, 0.5f);  // wider than the zero it was given
    EXPECT_EQ(P("physics_particle_group_count", {0}).Real(), double(r.size()));
    // The centre depends on how the fill places its particles and gets a loose tolerance, while
    // the group's x and y must return the position it was begun with.
    EXPECT_NEAR(P("physics_particle_group_get_centre_x", {0}).Real(), 200, 0.5);
    EXPECT_NEAR(P("physics_particle_group_get_x", {0}).Real(), 200, 1e-3);
    EXPECT_NEAR(P("physics_particle_group_get_y", {0}).Real(), 100, 1e-3);
}

TEST_F(PhysicsParticleTest, ANinthPolygonPointIsIgnoredAndTooFewPointsAreRefused) {
    Room(0);
    P("physics_particle_set_radius", {0.5});
    Begin(0, 0);
    P("physics_particle_group_polygon");
    for (int i = 0; i < 8; ++i)
        P("physics_particle_group_add_point", {10 * std::cos(i * kPhysicsPi / 4), 10 * std::sin(i * kPhysicsPi / 4), 0});
    // The first eight points form an octagon of radius 10. Had this one been accepted, the shape
    // would reach out to x = 100 and the bound on the exported x would fail.
    P("physics_particle_group_add_point", {100, 0, 0});
    EXPECT_EQ(P("physics_particle_group_end").Real(), 0);
    for (const Record& p : Export()) EXPECT_LE(p.x, 10.01f);

    // Two points: the polygon check's message, no group.
    P("physics_particle_group_polygon");
    // Choosing the polygon shape again starts a fresh point list: with the eight earlier points
    // still in it, these two would not be refused.
    P("physics_particle_group_add_point", {0, 0});
    P("physics_particle_group_add_point", {10, 0});
    Called end = P("physics_particle_group_end");
    EXPECT_EQ(end.Real(), -1);
    EXPECT_NE(end.error.find("3 <= count"), std::string::npos) << end.error;
}

TEST_F(PhysicsParticleTest, TheGroupTableReusesFreedEntriesAndGrowsByHalf) {
    Room(0);
    // No shape yet in a new world: no group.
    Begin(0, 0);
    EXPECT_EQ(P("physics_particle_group_end").Real(), -1);
    // A refused end must not use up a table entry, or the first real group would not get index 0.
    EXPECT_EQ(world->GroupTableLength(), 0);
    P("physics_particle_group_circle", {20});
    EXPECT_EQ(P("physics_particle_group_end").Real(), 0);
    // Ending a group keeps its settings and shape, so a further end without a new begin makes
    // another group from them. The loop below relies on this too.
    EXPECT_EQ(P("physics_particle_group_end").Real(), 1);
    P("physics_particle_group_delete", {0});
    // Deleting takes effect for the count at once, with no frame in between, and the next end gets
    // the freed index 0 instead of a new one.
    EXPECT_EQ(P("physics_particle_group_count", {0}).Real(), 0);
    EXPECT_EQ(P("physics_particle_group_end").Real(), 0);
    std::vector<int> lengths;
    while (world->GroupTableLength() < 16) {
        P("physics_particle_group_end");
        if (lengths.empty() || lengths.back() != world->GroupTableLength()) lengths.push_back(world->GroupTableLength());
    }
    // The lengths follow (length + 1) * 3 / 2 in whole numbers: 3 gives 6, 6 gives 10 (from 10.5)
    // and 10 gives 16 (from 16.5). The list opens with 3 because recording starts only after the
    // first groups exist.
    EXPECT_EQ(lengths, (std::vector<int>{3, 6, 10, 16}));
}

TEST_F(PhysicsParticleTest, JoiningMovesEveryParticleIntoTheFirstGroup) {
    Room(0);
    Begin(0, 0);
    P("physics_particle_group_box", {20, 20});
    P("physics_particle_group_end");
    Begin(100, 0);
    P("physics_particle_group_circle", {30});
    P("physics_particle_group_end");
    // Both counts are taken before the join, since afterwards the second group reads as empty.
    // Requiring each to be above zero keeps the sum check from passing trivially.
    const double a = P("physics_particle_group_count", {0}).Real(), b = P("physics_particle_group_count", {1}).Real();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    P("physics_particle_group_join", {0, 1});
    EXPECT_EQ(P("physics_particle_group_count", {1}).Real(), 0);
    EXPECT_EQ(P("physics_particle_group_count", {0}).Real(), a + b);
    // The index is free again.
    P("physics_particle_group_circle", {30});
    EXPECT_EQ(P("physics_particle_group_end").Real(), 1);
}

TEST_F(PhysicsParticleTest, MarkedParticlesLeaveAtTheNextStep) {
    Room();
    // Categories alternate 1, 2, 1, 2 along the row, so index 0 is one of the two particles of
    // category 1.
    for (int i = 0; i < 4; ++i) P("physics_particle_create", {0, double(100 * i), 0, 0, 0, 0xFF, 1, double(i % 2 + 1)});
    P("physics_particle_delete", {0});
    P("physics_particle_delete", {4});  // past the end
    // Deletion only marks a particle. The count stays at 4 until the next step removes it, and an
    // index equal to the count is ignored.
    EXPECT_EQ(P("physics_particle_count").Real(), 4);
    Frames(1);
    EXPECT_EQ(P("physics_particle_count").Real(), 3);
    // Category 2 only, then every category.
    P("physics_particle_set_category_flags", {2, 0x2});
    Frames(1);
    EXPECT_EQ(P("physics_particle_count").Real(), 1);
    P("physics_particle_set_category_flags", {0, 0x2});
    Frames(1);
    EXPECT_EQ(P("physics_particle_count").Real(), 0);
}

TEST_F(PhysicsParticleTest, ColoursExportAsAlphaRedGreenBlue) {
    Room(0);
    P("physics_particle_create", {0, 10, 20, 0, 0, 0x332211, 1, 0});
    P("physics_particle_create", {0, 10, 20, 0, 0, 0x332211, 0.5, 0});
    const std::vector<Record> r = Export();
    ASSERT_EQ(r.size(), 2u);
    // The colour goes in with red in the low byte and comes out with blue there, so 0x332211 reads
    // back as 112233 under the alpha byte. The draw calls, by contrast, keep the incoming order.
    EXPECT_EQ(r[0].colour, 0xFF112233u);
    EXPECT_EQ(r[1].colour, 0x7F112233u);
    EXPECT_FLOAT_EQ(r[0].x, 10);
    EXPECT_FLOAT_EQ(r[0].y, 20);
}

TEST_F(PhysicsParticleTest, RegionDeletionTakesWhatIsInsideTheShape) {
    Room(0);
    // With radius 1, particles 10 pixels apart do not touch. The default radius of 10 would let
    // them push each other, and the exact comparisons of x below would fail.
    P("physics_particle_set_radius", {1});
    // A row of particles at x = 0, 10, ..., 90 on y = 0.
    auto row = [&] {
        // Marks all remaining particles and steps once, so each row starts from an empty world.
        P("physics_particle_set_category_flags", {0, 0x2});
        Frames(1);
        for (int i = 0; i < 10; ++i) P("physics_particle_create", {0, double(10 * i), 0, 0, 0, 0, 1, 0});
    };
    // The frame carries out the pending deletions first; the export then lists the survivors in
    // the order they were created.
    auto left = [&] {
        Frames(1);
        std::vector<float> xs;
        for (const Record& r : Export()) xs.push_back(r.x);
        return xs;
    };
    row();
    // The circle covers x from 5 to 35 on the row, which takes 10, 20 and 30.
    P("physics_particle_delete_region_circle", {20, 0, 15});
    EXPECT_EQ(left(), (std::vector<float>{0, 40, 50, 60, 70, 80, 90}));
    row();
    // The sizes are half extents: 50 plus or minus 15 spans 35 to 65 and takes 40, 50 and 60.
    P("physics_particle_delete_region_box", {50, 0, 15, 5});
    EXPECT_EQ(left(), (std::vector<float>{0, 10, 20, 30, 70, 80, 90}));
    // Seven values: the triangle of the first three points (the seventh has no partner).
    row();
    const int list = DsList_Create();
    // Values are read in pairs as x and y. The slanted edge from (55, -10) to (95, 10) crosses the
    // row at x = 75, so only 80 and 90 lie inside.
    for (double v : {55.0, -10.0, 95.0, -10.0, 95.0, 10.0, 0.0}) {
        RValue value;
        RValue_AssignReal(&value, v);
        DsList_Lookup(list)->Add(&value);
    }
    EXPECT_EQ(P("physics_particle_delete_region_poly", {double(list)}).error, "");
    EXPECT_EQ(left(), (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(P("physics_particle_delete_region_poly", {double(list + 100)}).error,
              "Data structure with index does not exist.");
    // Five values: two points, refused by the polygon check before anything is deleted.
    row();
    DsList_Lookup(list)->Delete(0);
    DsList_Lookup(list)->Delete(0);
    EXPECT_NE(P("physics_particle_delete_region_poly", {double(list)}).error.find("3 <= count"), std::string::npos);
    // The frame run by left() would have removed anything marked, so ten survivors show that the
    // refused call marked nothing.
    EXPECT_EQ(left().size(), 10u);
}

TEST_F(PhysicsParticleTest, ExportWritesTheSelectedFieldsAndLeavesThePositionAlone) {
    Room(0);
    P("physics_particle_create", {0x20, 10, 20, 30, 40, 0x0000FF, 1, 7});
    P("physics_particle_create", {0, 50, 60, 0, 0, 0, 1, 0});
    const int b = NewBuffer();
    IBuffer* buffer = Buffer_Lookup(b);
    buffer->Seek(eSeek_Start, 4);
    // Fields 2 and 8 are position and colour, 12 bytes a record, written from the buffer's current
    // position without moving it. The result is -1 on success as well as for a bad buffer, so only
    // the error text tells them apart.
    EXPECT_EQ(P("physics_particle_get_data", {double(b), 2 | 8}).Real(), -1);
    EXPECT_EQ(buffer->m_Position, 4);
    Record r[2];
    std::memcpy(r, buffer->m_pData + 4, sizeof r);
    EXPECT_FLOAT_EQ(r[1].x, 50);
    EXPECT_EQ(r[0].colour, 0xFFFF0000u);
    EXPECT_EQ(buffer->m_pData[4 + 24], 0);  // nothing past the two records

    // Every field of one particle: flags, position, velocity (pixels per second), colour, category.
    std::memset(buffer->m_pData, 0, 64);
    buffer->Seek(eSeek_Start, 0);
    // The fields are packed in the order of their bits as seven 4-byte words: flags, x, y,
    // velocity x and y, colour, category. The floats therefore start at word 1, and the category
    // is word 6.
    P("physics_particle_get_data_particle", {0, double(b), 1 | 2 | 4 | 8 | 16});
    uint32_t words[7];
    std::memcpy(words, buffer->m_pData, sizeof words);
    float f[4];
    std::memcpy(f, words + 1, sizeof f);
    EXPECT_EQ(words[0], 0x20u);
    EXPECT_FLOAT_EQ(f[0], 10);
    EXPECT_FLOAT_EQ(f[3], 40);
    EXPECT_EQ(words[6], 7u);
    // An index equal to the count writes nothing.
    std::memset(buffer->m_pData, 0, 64);
    // Two particles exist, so index 2 is the first invalid one; the zeroed buffer must stay zero.
    P("physics_particle_get_data_particle", {2, double(b), 2});
    EXPECT_EQ(buffer->m_pData[0], 0);
    // A group's particles only.
    Begin(300, 300);
    P("physics_particle_group_circle", {15});
    P("physics_particle_group_end");
    P("physics_particle_group_get_data", {0, double(b), 2});
    float first[2];
    std::memcpy(first, buffer->m_pData, sizeof first);
    // The loose particle at (10, 20) was created earlier and would come first if the export were
    // not limited to the group.
    EXPECT_NEAR(first[0], 300, 15);
    EXPECT_NEAR(first[1], 300, 15);

    Called bad = P("physics_particle_get_data", {double(b + 50), 2});
    EXPECT_EQ(bad.error, "Illegal Buffer Index");
    EXPECT_EQ(bad.Real(), -1);
}

TEST_F(PhysicsParticleTest, WithoutAWorldEachBuiltInNamesItselfAndGivesItsDefault) {
    StartRoom({At(0, 100001, 0, 0)}, 10, 0.1f, false);
    struct Case {
        const char* name;
        std::vector<double> args;
        const char* prefix;
        // Zero means that the returned value is not compared, as for the draw call, which is
        // checked by its message alone.
        double result;
    };
    const Case cases[] = {
        {"physics_particle_count", {}, "physics_particle_count", -1},
        {"physics_particle_get_radius", {}, "physics_particle_radius", -1},
        {"physics_particle_get_max_count", {}, "physics_particle_max_count", -1},
        {"physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}, "physics_particle_create", -1},
        {"physics_particle_group_end", {}, "physics_particle_group_end", -1},
        {"physics_particle_get_data", {0, 2}, "physics_particle_data", -1},
        {"physics_particle_draw", {0, 0, 0, 0}, "physics_particles_draw", 0},
        {"physics_particle_group_get_mass", {0}, "physics_particle_group_get_mass", -1},
    };
    for (const Case& c : cases) {
        Called r = P(c.name, c.args);
        // The name in the message is not always the name called: physics_particle_get_radius
        // reports physics_particle_radius, for example. The whole text is compared because a game
        // can see it.
        EXPECT_EQ(r.error, std::string(c.prefix) + "() The current room does not have a physics world representation");
        if (c.result != 0) {
            EXPECT_EQ(r.Real(), c.result) << c.name;
        }
    }
}

TEST_F(PhysicsParticleTest, GroupQueriesOnAnInvalidGroupGiveZero) {
    Room(0);
    for (const char* name : {"physics_particle_group_get_mass", "physics_particle_group_count",
                             "physics_particle_group_get_angle", "physics_particle_get_group_flags"}) {
        Called r = P(name, {-1});
        // An invalid group is silent, unlike a missing world, which raises an error and mostly
        // gives -1.
        EXPECT_EQ(r.error, "") << name;
        EXPECT_EQ(r.Real(), 0) << name;
    }
}

TEST_F(PhysicsParticleTest, WorldParametersReadBackInRoomUnits) {
    Room(0);
    EXPECT_FLOAT_EQ(P("physics_particle_get_radius").Real(), 10);  // one metre at 0.1
    P("physics_particle_set_max_count", {5});
    P("physics_particle_set_density", {2});
    P("physics_particle_set_damping", {0.5});
    P("physics_particle_set_gravity_scale", {3});
    P("physics_particle_set_radius", {4});
    EXPECT_EQ(P("physics_particle_get_max_count").Real(), 5);
    EXPECT_FLOAT_EQ(P("physics_particle_get_density").Real(), 2);
    EXPECT_FLOAT_EQ(P("physics_particle_get_damping").Real(), 0.5);
    EXPECT_FLOAT_EQ(P("physics_particle_get_gravity_scale").Real(), 3);
    EXPECT_FLOAT_EQ(P("physics_particle_get_radius").Real(), 4);
    for (int i = 0; i < 6; ++i) P("physics_particle_create", {0, double(50 * i), 0, 0, 0, 0, 1, 0});
    // The sixth creation goes past the maximum of 5 and adds nothing.
    EXPECT_EQ(P("physics_particle_count").Real(), 5);
}

TEST_F(PhysicsParticleTest, GroupsReportTheirPlacementFlagsAndMotion) {
    Room(0);
    P("physics_particle_set_radius", {2});
    // image_angle 30 and a spin of 90 degrees per second; rigid.
    P("physics_particle_group_begin", {0, 2, 100, 50, 30, 60, 0, 90, 0, 1, 1, 0});
    P("physics_particle_group_box", {10, 5});
    ASSERT_EQ(P("physics_particle_group_end").Real(), 0);
    // The angle comes back with its sign turned: 30 was given and -30 is read, while the spin
    // keeps its sign.
    EXPECT_NEAR(P("physics_particle_group_get_angle", {0}).Real(), -30, 1e-3);
    EXPECT_NEAR(P("physics_particle_group_get_vel_x", {0}).Real(), 60, 1);
    EXPECT_NEAR(P("physics_particle_group_get_ang_vel", {0}).Real(), 90, 1);
    EXPECT_EQ(P("physics_particle_get_group_flags", {0}).Real(), 2);
    EXPECT_GT(P("physics_particle_group_get_mass", {0}).Real(), 0);
    EXPECT_GT(P("physics_particle_group_get_inertia", {0}).Real(), 0);
    Frames(30);  // half a second at 60
    // Half a second at 60 pixels per second moves the centre from 100 to 130. In that time the
    // spin of 90 adds 45 degrees to -30, which gives the 15 expected next.
    EXPECT_NEAR(P("physics_particle_group_get_centre_x", {0}).Real(), 130, 1);
    EXPECT_NEAR(P("physics_particle_group_get_angle", {0}).Real(), 15, 1);
    P("physics_particle_set_group_flags", {0, 1});
    // Setting the flags replaces them; adding them to the old value 2 would have read 3.
    EXPECT_EQ(P("physics_particle_get_group_flags", {0}).Real(), 1);
}

TEST_F(PhysicsParticleTest, ParticlesPushADynamicBodyAndTheSameSceneExportsTheSameBytes) {
    auto run = [&] {
        // Each run gets a fresh game, so nothing left from the first run can change the second.
        Restart();
        CInstance* self = Room(0);
        // A dynamic box at (100, 200), water thrown down on it.
        Call(self, "physics_fixture_bind", {Box(self, 40, 10, 1), -1});
        // The body's position is in metres: (10, 20) at scale 0.1 is pixel (100, 200).
        self->physicsObject->SetPosition(10, 20);
        P("physics_particle_set_radius", {2});
        P("physics_particle_group_begin", {0, 0, 100, 150, 0, 0, 300, 0, 0, 1, 1, 0});
        P("physics_particle_group_box", {20, 10});
        P("physics_particle_group_end");
        // At 300 pixels per second the water can cover 150 pixels in these frames, well over the
        // 50 between its start and the box.
        Frames(30);
        EXPECT_GT(self->physicsObject->body->GetLinearVelocity().y, 0.01f);
        // Fields 2 and 4 are position and velocity, four floats or 16 bytes a particle. The buffer
        // has exactly that size, so the comparison covers exported data and no filler.
        const int b = NewBuffer(int(P("physics_particle_count").Real()) * 16);
        P("physics_particle_get_data", {double(b), 2 | 4});
        return std::vector<uint8_t>(Buffer_Lookup(b)->m_pData, Buffer_Lookup(b)->m_pData + Buffer_Lookup(b)->m_Size);
    };
    const std::vector<uint8_t> a = run(), b = run();
    // Byte equality allows no rounding differences: the solver must do the same work in the same
    // order in both runs.
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace VH_UNITY_ID
