// Animation curves through the call gate: curves, channels and points made by the built-ins and
// changed through their struct members, channels sampled and evaluated, and the curve table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/assets/asset_lookup.h"
#include "runner/core/base/console.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_builtins.h"
#include "runner/sequences/anim_curve_manager.h"
#include "tests/sequences/sequence_fixture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Drives curves, channels and points through the built-ins and struct members a script would use,
// then looks at the C++ objects behind them. The helpers build a channel from points, and
// evaluating it fills its sample table, which several tests inspect directly. Console lines
// collect in g_lines, because some refusals are reported there and not as a call error. The curve
// table is shared by all tests and is cleared after each one.
std::vector<std::string> g_lines;
void Capture(const char* text) { g_lines.emplace_back(text); }

class AnimCurves : public SequenceTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(AnimCurveBuiltins().empty());
        SequenceTest::SetUp();
        g_lines.clear();
        Console_SetOutputCallback(Capture);
    }
    void TearDown() override {
        Console_SetOutputCallback(nullptr);
        // Tests expect their first curve at index 0, and the growth test expects a capacity of 1
        // after one create, so the table must be left empty here.
        AnimCurveManager::Clear();
        SequenceTest::TearDown();
    }

    // Gives null when the built-in returned something other than an object.
    static QBObjectBase* New(const char* builtin) {
        restest::Call c = CallBuiltin(builtin, {});
        return RValue_Kind(c.value.get()) == KIND_OBJECT ? c.value.get()->obj : nullptr;
    }
    static QBObjectBase* Point(double x, double value) {
        QBObjectBase* p = New("animcurve_point_new");
        Set(p, "posx", Num(x));
        Set(p, "value", Num(value));
        return p;
    }
    // A channel of the type whose points are (x, value) pairs.
    static CAnimCurveChannel* Channel(int type, const std::vector<std::pair<double, double>>& pts,
                                      int iterations = 16) {
        // Everything is set through the struct members, so the channel is changed the way a script
        // changes it. No samples are asked for here; tests evaluate the channel before they look
        // at its table.
        QBObjectBase* ch = New("animcurve_channel_new");
        Set(ch, "type", Num(type));
        Set(ch, "iterations", Num(iterations));
        std::vector<LocalValue> values;
        for (auto [x, v] : pts) values.push_back(Obj(Point(x, v)));
        EXPECT_EQ(Set(ch, "points", Array(values)), "");
        return static_cast<CAnimCurveChannel*>(ch);
    }
    static restest::Call Eval(QBObjectBase* ch, double x) {
        return CallBuiltin("animcurve_channel_evaluate", {Obj(ch), x});
    }
    // Counts the captured lines that contain the text anywhere, so a test can match on part of a
    // message.
    static int Lines(const std::string& text) {
        int n = 0;
        for (const std::string& l : g_lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(AnimCurves, LinearChannelsInterpolateClampAndTakeTheLaterOfTwoEqualPositions) {
    CAnimCurveChannel* ramp = Channel(0, {{0, 0}, {1, 10}});
    // The two points at 0.5 form a jump from 1 to 3. At exactly 0.5 the later point wins and gives
    // 3, while 0.25 is halfway from (0, 0) to (0.5, 1) and gives 0.5.
    CAnimCurveChannel* step = Channel(0, {{0, 0}, {0.5, 1}, {0.5, 3}, {1, 3}});
    struct {
        QBObjectBase* channel;
        double x;
        double expected;
    } cases[] = {{ramp, 0.25, 2.5}, {ramp, -3, 0}, {ramp, 7, 10}, {step, 0.5, 3}, {step, 0.25, 0.5}};
    for (const auto& c : cases) {
        restest::Call r = Eval(c.channel, c.x);
        EXPECT_EQ(r.error, "");
        EXPECT_FLOAT_EQ(r.Real(), c.expected) << c.x;
    }
    // Any type other than 1 and 2 samples as linear.
    EXPECT_FLOAT_EQ(Eval(Channel(7, {{0, 0}, {1, 10}}), 0.25).Real(), 2.5);
}

TEST_F(AnimCurves, SplineChannelsHoldTheirSampleCountsAndMeetTheirPoints) {
    CAnimCurveChannel* bezier = Channel(2, {{0, 0}, {0.5, 1}, {1, 0}});
    CAnimCurveChannel* catmull = Channel(1, {{0, 0}, {0.5, 1}, {1, 0}});
    // The results are ignored: these calls are made to fill the sample tables counted below.
    Eval(bezier, 0);
    Eval(catmull, 0);
    // Three points make 2 spans at the default of 16 iterations. Bezier takes two samples per
    // iteration, 2 * 16 * 2 + 1 = 65, and Catmull-Rom one, 2 * 16 + 1 = 33.
    EXPECT_EQ(bezier->samples.size(), 65u);
    EXPECT_EQ(catmull->samples.size(), 33u);
    // With every handle 0 a Bezier span from (0, 0) to (1, 1) keeps its samples on y = x.
    EXPECT_FLOAT_EQ(Eval(Channel(2, {{0, 0}, {1, 1}}), 0.5).Real(), 0.5);

    // Values of 100 to 300 over positions 0 to 1 show that the samples come back in the points'
    // own units after normalising. The last sample is compared exactly, so it must equal the last
    // point without rounding.
    CAnimCurveChannel* wide = Channel(1, {{0, 100}, {1, 300}});
    EXPECT_FLOAT_EQ(Eval(wide, 1).Real(), 300);
    EXPECT_FLOAT_EQ(wide->samples.front().x, 0);
    EXPECT_FLOAT_EQ(wide->samples.front().y, 100);
    EXPECT_EQ(wide->samples.back().x, 1.0f);
    EXPECT_EQ(wide->samples.back().y, 300.0f);
    // Sample positions may repeat but must not run backwards.
    for (size_t i = 1; i < wide->samples.size(); ++i) EXPECT_LE(wide->samples[i - 1].x, wide->samples[i].x);
}

TEST_F(AnimCurves, AnAllNegativeCatmullRomChannelNormalisesAgainstTheSmallestPositiveMaximum) {
    // -5 and -3 span 2, but the running maximum never drops below the smallest positive float, so
    // the scale is 5; the twin 10 higher uses the scale 2 and so bends differently.
    CAnimCurveChannel* negative = Channel(1, {{0, -5}, {1, -3}}, 4);
    CAnimCurveChannel* positive = Channel(1, {{0, 5}, {1, 7}}, 4);
    Eval(negative, 0);
    Eval(positive, 0);
    ASSERT_EQ(negative->samples.size(), positive->samples.size());
    bool differ = false;
    // The first and last samples are left out, since they meet their points whatever the scale.
    // Only the positions of the inner ones show the different bend.
    for (size_t i = 1; i + 1 < negative->samples.size(); ++i)
        differ |= std::fabs(negative->samples[i].x - positive->samples[i].x) > 1e-4f;
    EXPECT_TRUE(differ);
    EXPECT_FLOAT_EQ(negative->samples.front().y, -5);
    EXPECT_EQ(negative->samples.back().y, -3.0f);
}

TEST_F(AnimCurves, ChannelsWithoutTwoSamplesAnswerWithoutReadingPastTheirTable) {
    for (int type : {1, 2}) {
        CAnimCurveChannel* one = Channel(type, {{0.5, 4}});
        g_lines.clear();
        EXPECT_EQ(Eval(one, 0.5).Real(), 0);
        EXPECT_EQ(Eval(one, 0.7).Real(), 0);
        const char* line = type == 2 ? "Cannot evaluate bezier animation curve, a minimum of 2 points is required"
                                     : "Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required";
        EXPECT_EQ(Lines(line), 2) << type;  // every evaluation rebuilds the empty table again
    }
    // A linear channel needs no second point: a single one answers its value at any position, here
    // 4 at 0.9, and no points at all answer 0.
    EXPECT_EQ(Eval(Channel(0, {{0.5, 4}}), 0.9).Real(), 4);
    EXPECT_EQ(Eval(Channel(0, {}), 0.9).Real(), 0);
    EXPECT_EQ(Eval(Channel(2, {{0, 1}, {1, 2}}, 0), 0.1).Real(), 2);  // iterations 0: the last point only
}

TEST_F(AnimCurves, HugeIterationsAreRefusedWithALineAndAnEmptyTable) {
    for (int type : {1, 2}) {
        // With one span the Bezier count would be 2000000000 * 2 + 1, which is beyond a signed
        // 32-bit integer, while the Catmull-Rom count of 2000000001 still fits. Both have to be
        // refused before a table is allocated.
        CAnimCurveChannel* ch = Channel(type, {{0, 0}, {1, 1}}, 2000000000);
        g_lines.clear();
        EXPECT_EQ(Eval(ch, 0.5).Real(), 0);
        EXPECT_TRUE(ch->samples.empty());
        EXPECT_EQ(Lines("samples, more than the"), 1) << type;
    }
}

TEST_F(AnimCurves, StructMembersReadWriteAndRefuseWhatTheyCannotHold) {
    QBObjectBase* ch = New("animcurve_channel_new");
    EXPECT_EQ(Get(ch, "name").value.get()->kind, KIND_STRING);
    EXPECT_EQ(RValueString_Text(Get(ch, "name").value.get()->str), std::string(""));
    EXPECT_EQ(Get(ch, "type").Real(), 0);
    EXPECT_EQ(Get(ch, "iterations").Real(), 16);
    EXPECT_EQ(Get(ch, "points").Length(), 0);
    EXPECT_EQ(Set(ch, "type", Num(7)), "");
    EXPECT_EQ(Get(ch, "type").Real(), 7);

    QBObjectBase* p = Point(0.1, 2);
    // Positions are stored as float, so 0.1 reads back as the nearest float widened to double.
    EXPECT_EQ(Get(p, "posx").Real(), 0.10000000149011612);

    QBObjectBase* a = Point(0, 0);
    QBObjectBase* b = Point(1, 1);
    EXPECT_EQ(Set(ch, "points", Array({Obj(a), Obj(b), Obj(p)})), "");
    EXPECT_EQ(Get(ch, "points", 3).error, "Trying to access entry 3 in an array with 3 elements");
    EXPECT_EQ(Get(ch, "points", 1).Object(), b);
    EXPECT_EQ(Set(ch, "points", Array({Obj(a), Num(5)})), "Entry 1 in array passed to points property is not a point");
    EXPECT_EQ(Set(ch, "points", Num(5)), "");
    // Neither write above changed the points. The array with a bad entry was refused whole, not
    // stored up to entry 1, and the plain number was ignored without an error.
    EXPECT_EQ(Get(ch, "points").Objects(), (std::vector<QBObjectBase*>{a, b, p}));
    EXPECT_EQ(Set(ch, "points", Obj(a), 0), "Can't currently set an individual element of the points property");
    EXPECT_EQ(Get(ch, "name", 0).error, "trying to index a property which is not an array");

    QBObjectBase* curve = New("animcurve_create");
    EXPECT_EQ(Set(curve, "channels", Array({Obj(ch), Obj(p)})),
              "Entry 1 in array passed to channels property is not an animation curve channel");
    EXPECT_EQ(Set(curve, "channels", Array({Obj(ch)})), "");
    EXPECT_EQ(Get(curve, "channels", 0).Object(), ch);
}

TEST_F(AnimCurves, AChangedPointRebuildsTheSamplesOnTheNextUseOnly) {
    CAnimCurveChannel* ch = Channel(0, {{0, 0}, {1, 10}});
    EXPECT_FLOAT_EQ(Eval(ch, 0.5).Real(), 5);
    // Writes to the point alone; the channel finds out when it is next used. The evaluation below
    // then gives half of 20.
    Set(ch->points[1], "value", Num(20));
    EXPECT_FLOAT_EQ(ch->samples[1].y, 10);  // nothing rebuilt yet
    EXPECT_FLOAT_EQ(Eval(ch, 0.5).Real(), 10);

    // The curve's change test folds in the channel, which rebuilds from the changed point once.
    auto* curve = static_cast<CAnimCurve*>(New("animcurve_create"));
    Set(curve, "channels", Array({Obj(ch)}));
    Set(ch->points[1], "value", Num(40));
    // Taken after the channels were set and the point changed, so the curve's own id cannot
    // account for the change. The true answer has to come from the channel.
    const int32_t before = curve->changeId;
    EXPECT_TRUE(curve->HasChangedSince(before));
    // Asking the curve was enough to rebuild the channel's samples, without an evaluation.
    EXPECT_FLOAT_EQ(ch->samples[1].y, 40);
    EXPECT_FALSE(ch->NeedsRebuild());
}

TEST_F(AnimCurves, TheTableGrowsByDoublingAndReusesFreedSlots) {
    std::vector<int32_t> capacities;
    std::vector<CAnimCurve*> curves;
    for (int i = 0; i < 4; ++i) {
        curves.push_back(static_cast<CAnimCurve*>(New("animcurve_create")));
        capacities.push_back(AnimCurveManager::Capacity());
        EXPECT_EQ(curves.back()->index, i);
    }
    // The third create finds 2 slots full and doubles them to 4; the fourth fits without growing.
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4}));
    EXPECT_EQ(CallBuiltin("animcurve_destroy", {Obj(curves[1])}).error, "");
    EXPECT_EQ(CallBuiltin("animcurve_exists", {Obj(curves[1])}).Real(), 0);
    EXPECT_EQ(CallBuiltin("animcurve_exists", {restest::Ref(0x100000A, 2)}).Real(), 1);
    // Index 0 holds a live curve, so the answer 0 must come from the ref's kind. A ref of another
    // kind is not an error here.
    restest::Call sprite = CallBuiltin("animcurve_exists", {restest::Ref(0x1000001, 0)});
    EXPECT_EQ(sprite.Real(), 0);
    EXPECT_EQ(sprite.error, "");
    // The new curve takes the slot freed by curves[1] and not index 4, so the table does not grow.
    EXPECT_EQ(static_cast<CAnimCurve*>(New("animcurve_create"))->index, 1);
    EXPECT_EQ(CallBuiltin("animcurve_get", {restest::Ref(0x100000A, 3)}).value->obj, curves[3]);

    Set(curves[2], "name", restest::Value("crv_b"));
    int32_t kind = -1;
    // The lookup that succeeds fills in kind, and the name and id queries below depend on it. The
    // failed lookup in between is passed the same variable.
    EXPECT_EQ(Asset_FindByName("crv_b", &kind), 2);
    EXPECT_EQ(Asset_FindByName("CRV_B", &kind), -1);
    EXPECT_EQ(std::string(Asset_NameOf(2, kind)), "crv_b");
    std::vector<int32_t> ids;
    Asset_ListIds(kind, ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(AnimCurves, ChannelLookupsAndEvaluationRefuseWrongArguments) {
    auto* curve = static_cast<CAnimCurve*>(New("animcurve_create"));
    QBObjectBase* x = New("animcurve_channel_new");
    QBObjectBase* y = New("animcurve_channel_new");
    Set(x, "name", restest::Value("x"));
    Set(y, "name", restest::Value("y"));
    Set(curve, "channels", Array({Obj(x), Obj(y)}));

    EXPECT_EQ(CallBuiltin("animcurve_get_channel", {Obj(curve), "y"}).value->obj, y);
    EXPECT_EQ(CallBuiltin("animcurve_get_channel", {Obj(curve), 0.0}).value->obj, x);
    // An unknown name is an ordinary answer of -1 with no error, whereas an index out of range
    // raises one.
    restest::Call missing = CallBuiltin("animcurve_get_channel", {Obj(curve), "z"});
    EXPECT_EQ(missing.Real(), -1);
    EXPECT_EQ(missing.error, "");
    EXPECT_EQ(CallBuiltin("animcurve_get_channel", {Obj(curve), 5.0}).error,
              "animcurve_get_channel() - specified channel index out of range");
    EXPECT_EQ(CallBuiltin("animcurve_get_channel", {Obj(x), 0.0}).error,
              "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
    EXPECT_EQ(CallBuiltin("animcurve_get_channel_index", {Obj(curve), "y"}).Real(), 1);
    EXPECT_EQ(CallBuiltin("animcurve_get_channel_index", {Obj(curve), 0.0}).error,
              "animcurve_get_channel() - second parameter must be channel name");
    // A point is an object too, so this shows that the type is checked and not merely that an
    // object was given. The call still returns 0 along with its error.
    restest::Call onPoint = Eval(New("animcurve_point_new"), 0.5);
    EXPECT_EQ(onPoint.error, "animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
    EXPECT_EQ(onPoint.Real(), 0);

    // Setting the flag by hand gives a script-made curve the protection of a loaded one. The
    // destroy is refused and the curve stays in the table.
    curve->fromGameData = true;
    EXPECT_EQ(CallBuiltin("animcurve_destroy", {Obj(curve)}).error,
              "animcurve_destroy() - can't delete a curve created in the IDE");
    EXPECT_EQ(CallBuiltin("animcurve_exists", {Obj(curve)}).Real(), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
