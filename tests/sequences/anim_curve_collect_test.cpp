// A curve in the curve table keeps its channels and points alive through collections; destroyed,
// it is freed by the collector.
#include <gtest/gtest.h>

#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_builtins.h"
#include "runner/sequences/anim_curve_manager.h"
#include "tests/sequences/sequence_fixture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Checks that a curve's place in the table is enough to keep its whole tree alive, and that
// destroying it gives the slot back. The test holds only raw pointers, so the channel and points
// survive a collection just because the curve reaches them. TearDown clears the table, as the test
// ends with a live curve in it.
class AnimCurveCollect : public SequenceTest {
protected:
    void TearDown() override {
        AnimCurveManager::Clear();
        SequenceTest::TearDown();
    }
};

QBObjectBase* New(const char* builtin) { return CallBuiltin(builtin, {}).value->obj; }

TEST_F(AnimCurveCollect, ACurveInTheTableKeepsItsChannelsAndPointsUntilDestroyed) {
    ASSERT_FALSE(AnimCurveBuiltins().empty());
    GC_InitGlobals();
    GC_SetThreadedFreeing(false);
    QBObjectBase* curve = New("animcurve_create");
    QBObjectBase* channel = New("animcurve_channel_new");
    QBObjectBase* a = New("animcurve_point_new");
    QBObjectBase* b = New("animcurve_point_new");
    Set(b, "posx", Num(1));
    Set(b, "value", Num(8));
    ASSERT_EQ(Set(channel, "points", Array({Obj(a), Obj(b)})), "");
    ASSERT_EQ(Set(curve, "channels", Array({Obj(channel)})), "");

    GC_CollectAll();
    GC_CollectAll();
    QBObjectBase* readChannel = Get(curve, "channels", 0).Object();
    ASSERT_EQ(readChannel, channel);
    EXPECT_EQ(Get(readChannel, "points").Objects(), (std::vector<QBObjectBase*>{a, b}));
    // Point a keeps its defaults and b is (1, 8), so halfway along the linear span the value is 4.
    EXPECT_FLOAT_EQ(CallBuiltin("animcurve_channel_evaluate", {Obj(channel), 0.5}).Real(), 4);

    ASSERT_EQ(CallBuiltin("animcurve_destroy", {Obj(curve)}).error, "");
    // The slot is vacated by the destroy itself, before any collection. From here on curve,
    // channel, a and b may dangle and must not be read.
    EXPECT_EQ(AnimCurveManager::Count(), 0);
    GC_CollectAll();
    GC_CollectAll();
    // The freed curve's slot is free for the next one.
    EXPECT_EQ(static_cast<CAnimCurve*>(New("animcurve_create"))->index, 0);
    EXPECT_EQ(AnimCurveManager::Count(), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
