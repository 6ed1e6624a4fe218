// path_start and path_end from an instance's code.
#include "tests/support/path_test_util.h"
#include "tests/builtins/motion_test_fixture.h"

namespace VH_UNITY_ID {

namespace {
using motiontest::Num;

// Starts and ends paths on a real instance and reads the outcome from its path state and position.
// Path 0, a line from (100, 100) to (200, 100), is installed once the base fixture is up and freed
// before that goes down. Valid starts pass a typed reference through Call; bad indices go through
// CallGate, because the expected text names the built-in and the argument.
class MotionPathTest : public motiontest::MotionFixture {
protected:
    void SetUp() override {
        MotionFixture::SetUp();
        vhtest::SetPath(0, {{100, 100, 100}, {200, 100, 100}});
    }
    void TearDown() override {
        Path_FreeAll();
        MotionFixture::TearDown();
    }
    static RValue PathRef(int32_t index) {
        RValue v{};
        // The type sits in the high 32 bits and the index in the low 32. The uint32_t cast stops a
        // negative index from sign-extending over the type.
        v.i64 = int64_t((uint64_t(0x1000004) << 32) | uint32_t(index));
        v.kind = KIND_REF;
        return v;
    }
};

TEST_F(MotionPathTest, AbsoluteStartsAtThePathRelativeWhereTheInstanceIs) {
    struct Case {
        bool absolute;
        float wantX, wantY;
    };
    for (const Case c : {Case{true, 100, 100}, Case{false, 10, 20}}) {
        CInstance* i = Make(10, 20, 3);
        Call("path_start", {PathRef(0), Num(4), Num(3), Num(c.absolute)}, i);
        const InstancePathState& p = i->PathState();
        EXPECT_EQ(p.pathIndex, 0);
        EXPECT_EQ(p.speed, 4);
        EXPECT_EQ(p.scale, 1);
        EXPECT_EQ(p.orientation, 0);
        EXPECT_EQ(p.endAction, 3);
        EXPECT_EQ(i->x, c.wantX) << c.absolute;
        EXPECT_EQ(i->y, c.wantY) << c.absolute;
        Call("path_end", {}, i);
        EXPECT_EQ(i->PathState().pathIndex, -1);
        EXPECT_EQ(i->x, c.wantX);
    }
}

TEST_F(MotionPathTest, MisuseIsReportedAndStartsNothing) {
    CInstance* i = Make(10, 20, 3);
    EXPECT_EQ(Reported([&] { CallGate("path_start", {Num(5), Num(4), Num(0), Num(1)}, i); }),
              "path_start argument 1 invalid reference to (path) - requested 5 max is 1");
    EXPECT_EQ(Reported([&] { CallGate("path_start", {Num(-1), Num(4), Num(0), Num(1)}, i); }),
              "path_start argument 1 invalid reference to (path) - requested -1 max is 1");
    EXPECT_EQ(i->x, 10);
    // The state is read through the pointer because an instance that never started a path may have
    // none; an index of -1 is just as idle.
    EXPECT_TRUE(!i->pathState || i->pathState->pathIndex == -1);
    EXPECT_EQ(Reported([] { Call("path_start", {Num(0), Num(4), Num(0), Num(1)}); }),
              "path_start :: function cannot be called from outside the scope of an instance");
    EXPECT_EQ(Reported([] { Call("path_end", {}); }),
              "path_end :: function cannot be called from outside the scope of an instance");
}

}  // namespace
}  // namespace VH_UNITY_ID
