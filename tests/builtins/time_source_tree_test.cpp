// The time-source tree: ids, periods, the per-frame pass, states over subtrees, repetitions,
// self-destruction, callbacks that change the tree, configuration errors and collector roots.
#include <cmath>

#include "runner/shell/time_sources/time_source_callback.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/gc.h"
#include "tests/builtins/time_source_test_util.h"
#include "tests/core/object_test_util.h"

namespace VH_UNITY_ID {

using namespace tstest;

namespace {
// The tree is driven here through its own functions, without the built-in call gate. A test makes
// sources under a root, starts them, feeds Frame and reads back state, elapsed time and the
// callbacks in g_calls. Seconds are held as whole microseconds, so 1.0 is 1000000, while
// frame-based sources count passes. A source has to be started before time counts for it, except
// one from TimeSource_CallLater, which runs at once.
constexpr const char* kNonIntegral = "Warning: Non-integral period for a frame-based time source will be converted to an integer.\n";
constexpr const char* kSecondsTooLow = "Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n";
constexpr const char* kFramesTooLow = "Warning: Frame-based time source period was too low and will be clipped (min: 1).\n";

using TimeSourceTree = TimeSources;
}  // namespace

TEST_F(TimeSourceTree, RootsComeFirstAndGameCodeStartsAtThree) {
    EXPECT_EQ(TimeSource_Root(0)->Id(), 0);
    EXPECT_EQ(TimeSource_Root(1)->Kind(), TS_KIND_STATEFUL_ROOT);
    EXPECT_EQ(TimeSource_Root(2)->GetParent(), TimeSource_Root(2));
    EXPECT_EQ(Make(1, 1.0), 3);
    EXPECT_EQ(Make(3, 1.0), 4);
    EXPECT_EQ(Source(3)->State(), TS_STATE_INITIAL);
    Frame(5);
    EXPECT_TRUE(g_calls.empty()) << "a new source waits for its start";
}

TEST_F(TimeSourceTree, PeriodsAreStoredInTheirUnitsWithTheirWarnings) {
    // Seconds are multiplied by 1000000 and whole frame counts kept as they are. The text is
    // compared whole, so 0.5 frames must give the too-low warning alone, without the non-integral
    // one. 1e300 is far beyond 64 bits and settles at 0x7ffffffffffffc00, the largest double below
    // 2^63.
    struct Case {
        double period;
        int32_t units;
        int64_t stored;
        const char* warning;  // null: none
    } cases[] = {
        {0.5, TS_UNITS_SECONDS, 500000, nullptr},
        {0, TS_UNITS_SECONDS, 1, kSecondsTooLow},
        {-3, TS_UNITS_SECONDS, 1, kSecondsTooLow},
        {2.5, TS_UNITS_FRAMES, 2, kNonIntegral},
        {3, TS_UNITS_FRAMES, 3, nullptr},
        {0.5, TS_UNITS_FRAMES, 1, kFramesTooLow},
        {1e300, TS_UNITS_SECONDS, 0x7ffffffffffffc00, nullptr},
    };
    for (const Case& c : cases) {
        m_console.Clear();
        const int32_t id = Make(1, c.period, c.units);
        ASSERT_NE(Source(id), nullptr);
        EXPECT_EQ(Source(id)->Period(), c.stored) << c.period;
        if (c.warning) EXPECT_EQ(m_console.Text(), c.warning) << c.period;
        else EXPECT_EQ(m_console.Text(), "") << c.period;
    }
}

TEST_F(TimeSourceTree, NotANumberPeriodIsClippedNotConverted) {
    // Ordered comparisons with NaN are false, so a plain test for a period below the minimum would
    // let it through to an integer conversion that C++ leaves undefined. It has to end as 1
    // microsecond, like a period of 0.
    const int32_t id = Make(1, std::nan(""));
    EXPECT_EQ(Source(id)->Period(), 1);
    EXPECT_TRUE(m_console.Contains(kSecondsTooLow));
}

TEST_F(TimeSourceTree, SecondsSourceFiresOncePerPassAndCarriesTheOvershoot) {
    const int32_t id = Make(1, 0.5, TS_UNITS_SECONDS, -1);
    TimeSource_Start(id);
    // 2000000 microseconds hold four periods of 500000, yet one pass fires once and leaves no
    // remainder. Later 250000 + 350000 = 600000 passes the period by 100000, which stays as
    // elapsed time.
    Frame(2.0);
    EXPECT_EQ(CallsOf(id), 1) << "one firing on a long frame, not four";
    EXPECT_EQ(Source(id)->Elapsed(), 0);

    Frame(0.25);
    EXPECT_EQ(CallsOf(id), 1);
    Frame(0.35);
    EXPECT_EQ(CallsOf(id), 2) << "fires on the first pass that reaches the period";
    EXPECT_EQ(Source(id)->Elapsed(), 100000) << "the overshoot carries over";
}

TEST_F(TimeSourceTree, FramesSourceCountsPassesWhateverTheDelta) {
    // 2.5 is stored as 2, so the firings fall on the second and fourth pass. A pass with no time
    // counts, and one of 10 seconds counts no more than that.
    const int32_t id = Make(0, 2.5, TS_UNITS_FRAMES, -1);
    TimeSource_Start(id);
    Frame(0, 0);
    EXPECT_EQ(CallsOf(id), 0);
    Frame(10, 10);
    EXPECT_EQ(CallsOf(id), 1);
    Frame(0.001, 0.001);
    Frame(0.001, 0.001);
    EXPECT_EQ(CallsOf(id), 2);
}

TEST_F(TimeSourceTree, RealAndGameRootsTakeTheirOwnTime) {
    const int32_t real = Make(0, 1.0);
    const int32_t game = Make(1, 1.0);
    TimeSource_Start(real);
    TimeSource_Start(game);
    // Real time runs a full second and game time a tenth, so only the source under root 0 fires;
    // the next frame brings the game source to 1.1 seconds.
    Frame(1.0, 0.1);
    EXPECT_EQ(CallsOf(real), 1);
    EXPECT_EQ(CallsOf(game), 0);
    Frame(0.1, 1.0);
    EXPECT_EQ(CallsOf(game), 1);
}

TEST_F(TimeSourceTree, PauseResumeAndStartApplyToTheSubtree) {
    const int32_t parent = Make(1, 10.0);
    const int32_t active = Make(parent, 10.0);
    const int32_t initial = Make(parent, 10.0);
    const int32_t grandchild = Make(active, 10.0);
    TimeSource_Start(active);
    EXPECT_EQ(Source(grandchild)->State(), TS_STATE_ACTIVE);
    TimeSource_Start(parent);
    EXPECT_EQ(Source(initial)->State(), TS_STATE_ACTIVE) << "start reaches every descendant";
    // Puts one child back to initial so that the pause and resume below meet a subtree of mixed
    // states.
    TimeSource_Reset(initial);

    TimeSource_Pause(parent);
    EXPECT_EQ(Source(parent)->State(), TS_STATE_PAUSED);
    EXPECT_EQ(Source(active)->State(), TS_STATE_PAUSED);
    EXPECT_EQ(Source(grandchild)->State(), TS_STATE_PAUSED);
    EXPECT_EQ(Source(initial)->State(), TS_STATE_INITIAL) << "only active sources pause";
    Frame(20);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(Source(active)->Elapsed(), 0);

    TimeSource_Resume(parent);
    EXPECT_EQ(Source(active)->State(), TS_STATE_ACTIVE);
    EXPECT_EQ(Source(grandchild)->State(), TS_STATE_ACTIVE);
    EXPECT_EQ(Source(initial)->State(), TS_STATE_INITIAL);
}

TEST_F(TimeSourceTree, ReconfigureReturnsTheSubtreeToInitial) {
    const int32_t parent = Make(1, 1.0);
    const int32_t child = Make(parent, 1.0);
    TimeSource_Start(parent);
    Frame(0.5);
    // The half second already elapsed would mean nothing as a number of frames, so it is cleared
    // with the unit change. The child is not reconfigured itself, yet its state goes back with its
    // parent's.
    TimeSource_Reconfigure(parent, 2.0, TS_UNITS_FRAMES, Fn(), nullptr, 3, 1);
    EXPECT_EQ(Source(parent)->State(), TS_STATE_INITIAL);
    EXPECT_EQ(Source(child)->State(), TS_STATE_INITIAL);
    EXPECT_EQ(Source(parent)->Elapsed(), 0);
    EXPECT_EQ(Source(parent)->RepetitionsRemaining(), 3);
    EXPECT_EQ(Source(parent)->Units(), TS_UNITS_FRAMES);
}

TEST_F(TimeSourceTree, RepetitionsRunOutStopAndStartReloadsThem) {
    const int32_t id = Make(1, 1.0, TS_UNITS_SECONDS, 2);
    TimeSource_Start(id);
    // Two frames more than there are repetitions, to show that the source stops and is not
    // deleted; s therefore stays valid for the restart.
    for (int i = 0; i < 4; ++i) Frame(1.0);
    EXPECT_EQ(CallsOf(id), 2);
    CConfigurableTimeSource* s = Source(id);
    EXPECT_EQ(s->State(), TS_STATE_STOPPED);
    EXPECT_EQ(s->RepetitionsRemaining(), 0);
    EXPECT_EQ(s->RepetitionsCompleted(), 2);
    EXPECT_EQ(s->TimeRemainingInUnits(), 0);

    TimeSource_Start(id);
    EXPECT_EQ(s->RepetitionsRemaining(), 2);
    EXPECT_EQ(s->Elapsed(), 0);
    Frame(1.0);
    EXPECT_EQ(CallsOf(id), 3);
}

TEST_F(TimeSourceTree, StopClearsElapsedOnlyForSourcesThatRan) {
    const int32_t ran = Make(1, 1.0);
    const int32_t fresh = Make(1, 1.0);
    TimeSource_Start(ran);
    Frame(0.4);
    TimeSource_Stop(ran);
    TimeSource_Stop(fresh);
    EXPECT_EQ(Source(ran)->State(), TS_STATE_STOPPED);
    EXPECT_EQ(Source(ran)->Elapsed(), 0);
    EXPECT_EQ(Source(fresh)->State(), TS_STATE_INITIAL);
}

TEST_F(TimeSourceTree, SelfDestructingSourcesLeaveAfterTheirLastFiring) {
    const int32_t once = TimeSource_CallLater(1.0, TS_UNITS_SECONDS, Fn(), false);
    const int32_t loop = TimeSource_CallLater(1.0, TS_UNITS_SECONDS, Fn(), true);
    EXPECT_EQ(Source(once)->Kind(), TS_KIND_SELF_DESTRUCTING);
    EXPECT_EQ(Source(once)->State(), TS_STATE_ACTIVE) << "running at once";
    for (int i = 0; i < 3; ++i) Frame(1.0);
    EXPECT_EQ(CallsOf(once), 1);
    // Source looks in the registry and then under the call_later root, so null means the source is
    // gone from both.
    EXPECT_EQ(Source(once), nullptr);
    EXPECT_EQ(CallsOf(loop), 3);
    ASSERT_NE(Source(loop), nullptr);
}

TEST_F(TimeSourceTree, CallbackDestroyingItsOwnSourceOnlyMarksIt) {
    const int32_t id = Make(1, 1.0, TS_UNITS_SECONDS, -1);
    TimeSource_Start(id);
    bool markedInside = false;
    g_during = [&] {
        TimeSource_Destroy(id);
        // Inside the callback the source can no longer be looked up by id, but Running still finds
        // the object in the tree with its mark set. It has to outlive the callback because its own
        // update is still on the call stack.
        markedInside = Source(id) == nullptr && Running() && Running()->DestroyMarked();
    };
    Frame(1.0);
    EXPECT_TRUE(markedInside);
    EXPECT_TRUE(TimeSource_Root(1)->Children().empty()) << "deleted when the update returned to its parent";
}

TEST_F(TimeSourceTree, CallbackMayDestroyTheTreeAboveItWhileRunning) {
    const int32_t parent = Make(1, 100.0);
    const int32_t child = Make(parent, 1.0);
    TimeSource_Start(parent);
    // The child's update and its parent's are both on the stack here, so neither may be deleted
    // until the pass has unwound. Root 1 itself stays, and the registry size of 2 afterwards
    // stands for roots 0 and 1.
    g_during = [&] { TimeSource_DestroyTree(1); };
    Frame(1.0);
    EXPECT_EQ(CallsOf(child), 1);
    EXPECT_TRUE(TimeSource_Root(1)->Children().empty());
    EXPECT_EQ(TimeSourceRegistry_Size(), 2);
}

TEST_F(TimeSourceTree, CallbackChangesToSiblingsAreSeenByTheSamePass) {
    const int32_t first = Make(1, 1.0, TS_UNITS_SECONDS, -1);
    const int32_t doomed = Make(1, 1.0, TS_UNITS_SECONDS, -1);
    TimeSource_Start(first);
    TimeSource_Start(doomed);
    int32_t made = -1;
    g_during = [&] {
        // The source in made runs this callback too when it fires, so without the guard the edits
        // would be repeated in the second pass.
        if (made >= 0) return;
        TimeSource_Destroy(doomed);
        made = Make(1, 1.0, TS_UNITS_SECONDS, -1);
        TimeSource_Start(made);
        // Already five periods old, so it would fire in this pass if the pass reached it. That is
        // also why a frame of zero length is enough below.
        Source(made)->AddTime(5000000);
    };
    Frame(1.0);
    EXPECT_EQ(CallsOf(first), 1);
    EXPECT_EQ(CallsOf(doomed), 0) << "a sibling deleted by a callback is skipped";
    EXPECT_EQ(CallsOf(made), 0) << "a source made by a callback waits for the next pass";
    Frame(0);
    EXPECT_EQ(CallsOf(made), 1);
}

TEST_F(TimeSourceTree, ArgumentsAreAPrivateRootedCopy) {
    LocalValue args = mathtest::ArrayOf({valtest::Num(7), valtest::Num(8)});
    const int32_t id = TimeSource_Create(1, 1.0, TS_UNITS_SECONDS, Fn(), args.get(), 1, 1);
    CConfigurableTimeSource* s = Source(id);
    ASSERT_NE(s->ArgumentsHandle(), nullptr);
    EXPECT_NE(s->ArgumentsHandle(), static_cast<QBObjectBase*>(args->arr->handle));
    EXPECT_TRUE(GC_IsRoot(s->ArgumentsHandle()));
    // Changes the caller's array after the source was made; the callback must still see 7 and not
    // 99.
    args->arr->elements[0].real = 99;
    TimeSource_Start(id);
    Frame(1.0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].argc, 2);
    EXPECT_EQ(g_calls[0].firstArg, 7);

    QBObjectBase* handle = s->ArgumentsHandle();
    // Passing no arguments drops the old copy, which must stop being a root or the collector could
    // never free it.
    TimeSource_Reconfigure(id, 1.0, TS_UNITS_SECONDS, Fn(), nullptr, 1, 1);
    EXPECT_FALSE(GC_IsRoot(handle));
    EXPECT_EQ(s->ArgumentCount(), 0);
}

TEST_F(TimeSourceTree, TheProxyKeepsAMethodCallbackAliveOnlyWhileHeld) {
    objtest::Watch watch;
    GC_Enable(true);
    RValue method;
    RValue_InitObject(&method, JS_CreateFunction(Record, 0, false));
    method.flags = 0;
    // The weak reference sees the function die without keeping it alive. Unlike the fixture's
    // callback, this one is not added as a root by the test, so the source's proxy is what holds
    // it.
    CWeakRef* alive = watch.On(method.obj);
    const int32_t id = TimeSource_Create(1, 1.0, TS_UNITS_SECONDS, &method, nullptr, 1, 1);
    TSCallback_GCProxy* proxy = Source(id)->CallbackProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->kind, OBJECT_KIND_CONTAINER);
    GC_CollectAll();
    EXPECT_TRUE(objtest::Alive(alive)) << "held by the source alone";

    TimeSource_Destroy(id);
    EXPECT_FALSE(GC_IsRoot(proxy));
    GC_CollectAll();
    EXPECT_FALSE(objtest::Alive(alive));
}

TEST_F(TimeSourceTree, ConfigurationErrorsAreRaisedInOrder) {
    LocalValue args = mathtest::ArrayOf({valtest::Num(1)});
    const RValue number = valtest::Num(-1);  // names no function
    // Each row spoils one setting and leaves the others valid, so the message shows which check
    // raised it. Repetitions of -1 pass in the last row, while 0 and -2 are refused.
    struct Case {
        int32_t units;
        const RValue* callback;
        const RValue* args;
        int64_t reps;
        int32_t expiry;
        const char* message;
    } cases[] = {
        {2, Fn(), nullptr, 1, 1, "Illegal time source unit type: 2"},
        {0, &number, nullptr, 1, 1, "Time source callback must be a method or function"},
        {0, Fn(), &number, 1, 1, "Time source callback arguments must be an array"},
        {0, Fn(), args.get(), 0, 1, "Illegal time source repetition value: 0"},
        {0, Fn(), args.get(), -2, 1, "Illegal time source repetition value: -2"},
        {0, Fn(), args.get(), -1, 2, "Illegal time source expiry type: 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valtest::RaisedBy([&] { TimeSource_Create(1, 1.0, c.units, c.callback, c.args, c.reps, c.expiry); }),
                  c.message);
    m_console.Clear();
    // The lower limit for a period depends on its unit, so an unknown unit also prints that the
    // period was not checked.
    valtest::RaisedBy([&] { TimeSource_Create(1, 1.0, 5, Fn(), nullptr, 1, 1); });
    EXPECT_TRUE(m_console.Contains("Error: Time source units were invalid and so the period could not be validated.\n"));
}

TEST_F(TimeSourceTree, ARaisedConfigurationMakesNothingAndChangesNothing) {
    Error_SetVariableTablesExist(true);
    const RValue number = valtest::Num(-1);  // names no function
    EXPECT_THROW(TimeSource_Create(1, 1.0, 0, &number, nullptr, 1, 1), QBVHLException);
    EXPECT_TRUE(m_console.Contains("Error: Failed to create the time source\n"));
    EXPECT_TRUE(TimeSource_Root(1)->Children().empty());
    EXPECT_EQ(TimeSourceRegistry_Size(), 2);

    const int32_t id = Make(1, 1.0);
    TimeSource_Start(id);
    // Only the repetition count is wrong. The new period differs from the stored 1 second, so if
    // it were written before the check, Period would read 2000000.
    EXPECT_THROW(TimeSource_Reconfigure(id, 2.0, 0, Fn(), nullptr, 0, 1), QBVHLException);
    EXPECT_EQ(Source(id)->Period(), 1000000);
    EXPECT_EQ(Source(id)->State(), TS_STATE_ACTIVE);
    EXPECT_EQ(Source(id)->CallbackProxy()->Method(), Fn()->obj);
}

TEST_F(TimeSourceTree, ExpiryTypeZeroFiresAtExpiryLikeTypeOne) {
    const int32_t id = TimeSource_Create(1, 1.0, TS_UNITS_SECONDS, Fn(), nullptr, 1, 0);
    TimeSource_Start(id);
    Frame(0.9);
    EXPECT_EQ(CallsOf(id), 0);
    // 900000 + 100000 microseconds reach the period exactly, and the only firing comes there and
    // not at the start.
    Frame(0.1);
    EXPECT_EQ(CallsOf(id), 1);
}
}  // namespace VH_UNITY_ID
