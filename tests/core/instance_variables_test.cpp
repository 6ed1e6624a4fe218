// The built-in instance rows on real instances, reached through variable access and the live
// instance world.
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "tests/core/instance_test_util.h"

namespace VH_UNITY_ID {

using namespace insttest;

namespace {
// Reads and writes built-in variables by name on real instances, to check that each row reaches
// the right field or setter and converts its value properly. Read and Write look the name up in
// the built-in table, which SetUp must have filled, and fail the test if the access is refused.
// Several checks then look at the instance directly, so that a wrong write cannot be hidden by an
// equally wrong read.
class InstanceVariables : public InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        BuiltinVar_InitTable();
    }
    double Read(CInstance* i, const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue out{};
        out.kind = KIND_UNDEFINED;
        EXPECT_TRUE(Variable_GetFromObject(i, BuiltinVar_FindByName(name), index, &out)) << name;
        // A reference keeps its index in the low 32 bits. Going through int32_t keeps the sign, so
        // an index of -1 reads as -1 and not as 4294967295.
        return out.kind == KIND_REF ? static_cast<double>(static_cast<int32_t>(out.i64 & 0xFFFFFFFF)) : out.real;
    }
    void Write(CInstance* i, const char* name, double v, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue value{};
        value.real = v;
        value.kind = KIND_NUMBER;
        EXPECT_TRUE(Variable_SetOnObject(i, BuiltinVar_FindByName(name), index, &value)) << name;
    }
};

TEST_F(InstanceVariables, MotionRowsGoThroughTheSetters) {
    CInstance* i = Make(100, 100);
    Write(i, "hspeed", 3);
    Write(i, "vspeed", -4);
    EXPECT_EQ(Read(i, "speed"), 5);
    EXPECT_FLOAT_EQ(Read(i, "direction"), 53.130104f);
    Write(i, "direction", -90);
    EXPECT_EQ(Read(i, "direction"), 270);
    EXPECT_EQ(Read(i, "vspeed"), 5);
    Write(i, "x", 50);
    EXPECT_EQ(i->x, 50);
    // The sprite's origin is 16, so the left edge is 50 - 16 = 34. The right edge is one past the
    // last pixel: 34 + 32 = 66.
    EXPECT_EQ(Read(i, "bbox_left"), 34);  // recomputed on read
    EXPECT_EQ(Read(i, "bbox_right"), 66);
}

TEST_F(InstanceVariables, AlarmIndexOutsideTheRangeMeansAlarmZero) {
    CInstance* i = Make(0, 0);
    // Index 15 is redirected to alarm 0 here, whereas SetAlarm called directly ignores an index
    // outside 0..11.
    Write(i, "alarm", 7.9, 15);
    EXPECT_EQ(i->GetAlarm(0), 7);  // truncated
    EXPECT_EQ(Read(i, "alarm", 15), 7);
    Write(i, "alarm", 3, 11);
    EXPECT_EQ(Read(i, "alarm", 11), 3);
}

TEST_F(InstanceVariables, ImageRows) {
    CInstance* i = Make(0, 0);
    // Zero or more fixes the frame and stops the animation; -1 sets the speed back to 1. Reading
    // gives the frame while stopped and -1 while running.
    Write(i, "image_single", 3);
    EXPECT_EQ(i->imageIndex, 3);
    EXPECT_EQ(i->imageSpeed, 0);
    EXPECT_EQ(Read(i, "image_single"), 3);
    Write(i, "image_single", -1);
    EXPECT_EQ(i->imageSpeed, 1);
    EXPECT_EQ(Read(i, "image_single"), -1);
    Write(i, "image_xscale", 2);
    EXPECT_EQ(Read(i, "sprite_width"), 64);
    EXPECT_EQ(Read(i, "sprite_xoffset"), 32);
    EXPECT_EQ(Read(i, "image_number"), 1);
    Write(i, "image_alpha", 0.5);
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW);
    // Object 2 has no sprite of its own, and the one of its parent is not used in its place.
    CInstance* bare = Make(0, 0, 2);
    EXPECT_EQ(Read(bare, "sprite_width"), 0);
    EXPECT_EQ(Read(bare, "sprite_index"), -1);
}

TEST_F(InstanceVariables, FlagRowsDepthAndPathDefaults) {
    CInstance* i = Make(0, 0);
    Write(i, "solid", 1);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_SOLID);
    Write(i, "solid", 0.4);  // rounds to 0
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_SOLID);
    Write(i, "visible", 0);
    EXPECT_EQ(Read(i, "visible"), 0);
    Write(i, "depth", 4);
    // Writing the same depth again must not queue the instance a second time.
    Write(i, "depth", 4);
    EXPECT_EQ(Instance_DepthChangeList().size(), 1u);
    // Emptied here because TearDown has no step of its own for this list, and an entry should not
    // outlast its instance.
    Instance_DepthChangeList().clear();
    EXPECT_EQ(Read(i, "path_scale"), 1);  // no path state yet
    EXPECT_EQ(Read(i, "timeline_index"), -1);
    EXPECT_EQ(Read(i, "path_index"), -1);
    // The first write creates the path state, and the value is clamped from 3 to 1.
    Write(i, "path_position", 3);
    EXPECT_EQ(Read(i, "path_position"), 1);
    EXPECT_EQ(Read(i, "timeline_speed"), 1);  // made with the state
}

TEST_F(InstanceVariables, LiveWorldFindsInstancesAndObjects) {
    CInstance* i = Make(0, 0, 1, 100777);
    Instance_AddToIdMap(i);
    RValue out{};
    out.kind = KIND_UNDEFINED;
    ASSERT_TRUE(Variable_GetById(100777, BuiltinVar_FindByName("depth"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 5);
    EXPECT_EQ(Read(i, "object_index"), 1);
    EXPECT_EQ(Read(i, "id"), 100777);
    // Must come before TearDown deletes the instance, or the map would keep an entry for a dead
    // one.
    Instance_RemoveFromIdMap(i);
}
}  // namespace
}  // namespace VH_UNITY_ID
