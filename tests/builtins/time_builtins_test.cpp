// The "Time.." built-ins through the call gate: registration, handles, the registry's console
// lines, destruction rules, call_later and call_cancel, the getters' undefined results and tempo.
#include <cmath>
#include <string>

#include "tests/builtins/time_source_test_util.h"

namespace VH_UNITY_ID {

using namespace tstest;
using valtest::Num;

namespace {
// Tests call the time built-ins by name and judge them by the value returned, the text the console
// printed and the callbacks recorded in g_calls. The fixture empties the tree before a test
// starts, so the first created source has id 3 and expected messages can hold it as a literal.
// Time moves only through Frame, which feeds both clocks and runs one update. Create and CallLater
// hand back bare ids, and Handle packs an id again for the next call.
constexpr uint32_t kTimeSourceRef = 0x8000005;

// The reference type goes in the high 32 bits and the id in the low ones, so id 3 becomes
// 0x0800000500000003. Casting the id to uint32_t first keeps a negative id from spreading its sign
// bits over the type.
RValue Handle(int32_t id) {
    RValue v{};
    v.i64 = int64_t((uint64_t(kTimeSourceRef) << 32) | uint32_t(id));
    v.kind = KIND_REF;
    return v;
}

RValue Bool(bool b) {
    RValue v{};
    v.real = b ? 1 : 0;
    v.kind = KIND_BOOL;
    return v;
}

class TimeBuiltins : public TimeSources {
protected:
    // time_source_create(parent, period, units, callback) as an id (-1 when not a handle).
    int32_t Create(RValue parent, double period, int32_t units = TS_UNITS_SECONDS) {
        // Only the four required arguments are passed, which leaves repetitions and expiry to the
        // built-in's defaults. A result that is not a time source reference, such as the one for
        // an unknown parent, turns into -1.
        LocalValue r = Call("time_source_create", {parent, Num(period), Num(units), *Fn()});
        return RValue_Kind(r.get()) == KIND_REF && uint32_t(r->i64 >> 32) == kTimeSourceRef ? r->i32 : -1;
    }
    int32_t CallLater(double seconds, bool loop) {
        LocalValue r = Call("call_later", {Num(seconds), Num(TS_UNITS_SECONDS), *Fn(), Bool(loop)});
        EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_REF));
        return r->i32;
    }
    bool Exists(int32_t id) {
        LocalValue r = Call("time_source_exists", {Handle(id)});
        EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_BOOL));
        return r->real != 0;
    }
    // The value Call returns lives until the whole expression ends, so the pointer from get()
    // still points at it when the kind is read.
    bool IsUndefined(const char* getter, RValue id) { return RValue_Kind(Call(getter, {id}).get()) == KIND_UNDEFINED; }
    std::vector<double> Children(int32_t id) {
        LocalValue r = Call("time_source_get_children", {Handle(id)});
        std::vector<double> ids;
        // A result of another kind also gives an empty list, so a test that must tell no children
        // from undefined has to check the kind itself.
        if (RValue_Kind(r.get()) == KIND_ARRAY)
            for (int32_t i = 0; i < r->arr->length; ++i) ids.push_back(r->arr->elements[i].real);
        return ids;
    }
};
}  // namespace

TEST_F(TimeBuiltins, RegistersTheCategoryInItsOrder) {
    // The fixture has already registered the math category, so the table is emptied first to put
    // the time entries at index 0.
    Builtin_FreeTable();
    TimeFunctions_Init();
    const char* names[] = {"time_source_create", "time_source_destroy", "time_source_start", "time_source_stop",
                           "time_source_pause", "time_source_resume", "time_source_reset", "time_source_reconfigure",
                           "time_source_get_period", "time_source_get_reps_completed", "time_source_get_reps_remaining",
                           "time_source_get_units", "time_source_get_time_remaining", "time_source_get_state",
                           "time_source_get_parent", "time_source_get_children", "time_source_exists",
                           "time_seconds_to_bpm", "time_bpm_to_seconds", "call_later", "call_cancel"};
    ASSERT_EQ(Builtin_Count(), 21);
    for (int i = 0; i < 21; ++i) {
        const char* name = nullptr;
        BuiltinHandler handler = nullptr;
        int count = 0;
        Builtin_GetEntry(i, &name, &handler, &count);
        EXPECT_STREQ(name, names[i]);
        const std::string n = name;
        // These four take a variable number of arguments and are registered with -1; the others
        // take exactly one, the source id or the number to convert.
        const bool any = n == "time_source_create" || n == "time_source_destroy" || n == "time_source_reconfigure" ||
                         n == "call_later";
        EXPECT_EQ(count, any ? -1 : 1) << n;
    }
}

TEST_F(TimeBuiltins, CreateReturnsAHandleAndCountsAreChecked) {
    EXPECT_EQ(Create(Num(1), 1.0), 3);
    EXPECT_EQ(IsUndefined("time_source_get_state", Handle(3)), false);
    EXPECT_EQ(Call("time_source_get_state", {Num(3)})->real, TS_STATE_INITIAL) << "a plain number names a source too";

    // Declared outside the lambda so that the value returned alongside the raised error can be
    // checked afterwards: a plain number -1, not a handle.
    LocalValue r;
    EXPECT_EQ(valtest::RaisedBy([&] { r = Call("time_source_create", {Num(1), Num(1), Num(0)}); }),
              "time_source_create: 4-7 arguments are required");
    EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_NUMBER));
    EXPECT_EQ(r->real, -1);

    EXPECT_EQ(valtest::RaisedBy([&] { Call("time_source_reconfigure", {Handle(3), Num(5)}); }),
              "time_source_reconfigure: 4-7 arguments are required");
    EXPECT_EQ(Call("time_source_get_period", {Handle(3)})->real, 1.0) << "nothing changed";

    LocalValue args = mathtest::ArrayOf({Num(1)});
    // All seven arguments: after the callback come the argument array, the repetitions (-1 for
    // endless) and the expiry type. The one-element array is why ArgumentCount gives 1, and the
    // period of 4 now counts frames.
    Call("time_source_reconfigure", {Handle(3), Num(4), Num(TS_UNITS_FRAMES), *Fn(), *args, Num(-1), Num(0)});
    EXPECT_EQ(Call("time_source_get_period", {Handle(3)})->real, 4);
    EXPECT_EQ(Call("time_source_get_units", {Handle(3)})->real, TS_UNITS_FRAMES);
    EXPECT_EQ(Source(3)->ExpiryType(), 0);
    EXPECT_EQ(Source(3)->ArgumentCount(), 1);
}

TEST_F(TimeBuiltins, UnknownIdsAndBuiltInRootsPrintTheirLines) {
    // The roots differ: 0 has no state, so start and pause are refused, while 1 may be paused but
    // not stopped, reset or destroyed. The call_later root, 2, is reported as missing, and so is 1
    // when given to call_cancel, which looks only among call_later sources.
    struct Case {
        const char* builtin;
        RValue id;
        const char* line;
    } cases[] = {
        {"time_source_start", Num(99), "Error: Index 99 does not correspond to an existing time source\n"},
        {"time_source_start", Num(0), "Error: Cannot change the state of a stateless built-in time source\n"},
        {"time_source_pause", Num(0), "Error: Cannot change the state of a stateless built-in time source\n"},
        {"time_source_stop", Num(1), "Error: Cannot stop a built-in time source\n"},
        {"time_source_reset", Num(0), "Error: Cannot reset a built-in time source\n"},
        {"time_source_destroy", Num(1), "Error: Cannot destroy a built-in time source\n"},
        {"time_source_destroy", Num(2), "Error: Index 2 does not correspond to an existing time source\n"},
        {"call_cancel", Num(1), "Error: Index 1 does not correspond to an existing time source\n"},
    };
    for (const Case& c : cases) {
        m_console.Clear();
        Call(c.builtin, {c.id});
        EXPECT_EQ(m_console.Text(), c.line) << c.builtin;
    }
    m_console.Clear();
    Call("time_source_reconfigure", {Num(1), Num(1), Num(0), *Fn()});
    EXPECT_EQ(m_console.Text(), "Error: Cannot reset a built-in time source\n");
    EXPECT_TRUE(IsUndefined("time_source_get_period", Num(99)));
    EXPECT_TRUE(IsUndefined("time_source_get_children", Num(99)));
    EXPECT_EQ(Create(Num(99), 1.0), -1) << "an unknown parent makes nothing";
}

TEST_F(TimeBuiltins, DestroyWaitsForChildrenUnlessTheTreeGoes) {
    const int32_t parent = Create(Num(1), 1.0);
    const int32_t child = Create(Handle(parent), 1.0);
    const int32_t grandchild = Create(Handle(child), 1.0);
    Call("time_source_destroy", {Handle(parent)});
    EXPECT_EQ(m_console.Text(),
              "Error: Cannot destroy the time source (index 3) until its children have been destroyed\n");
    EXPECT_TRUE(Exists(parent));

    // The second argument asks for the whole subtree, so the children no longer block the call.
    Call("time_source_destroy", {Handle(parent), Bool(true)});
    for (int32_t id : {parent, child, grandchild}) EXPECT_FALSE(Exists(id));
    EXPECT_TRUE(TimeSource_Root(1)->Children().empty());

    const int32_t leaf = Create(Num(1), 1.0);
    Call("time_source_destroy", {Handle(leaf)});
    EXPECT_FALSE(Exists(leaf));
}

TEST_F(TimeBuiltins, DestroyingTheGameRootTreeKeepsTheRoot) {
    const int32_t a = Create(Num(1), 1.0);
    Create(Handle(a), 1.0);
    const int32_t b = Create(Num(1), 1.0);
    const int32_t underReal = Create(Num(0), 1.0);
    // With the tree flag a root is a legal target: its descendants go and it stays.
    // TimeSource_Count then gives 1, for underReal alone, so the roots are not part of that count.
    Call("time_source_destroy", {Num(1), Bool(true)});
    EXPECT_TRUE(Exists(1));
    EXPECT_TRUE(Children(1).empty());
    EXPECT_FALSE(Exists(b));
    EXPECT_TRUE(Exists(underReal));
    EXPECT_EQ(TimeSource_Count(), 1);
}

TEST_F(TimeBuiltins, CallLaterFiresOnceAfterOneSecondAndLeaves) {
    const int32_t id = CallLater(1.0, false);
    m_console.Clear();
    EXPECT_FALSE(Exists(id)) << "call_later handles are not registered";
    EXPECT_EQ(TimeSource_Count(), 1);
    // Two halves add up to exactly 1000000 microseconds, so the second frame shows that reaching
    // the period is enough to fire.
    Frame(0.5);
    EXPECT_TRUE(g_calls.empty());
    Frame(0.5);
    EXPECT_EQ(CallsOf(id), 1);
    EXPECT_EQ(TimeSource_Count(), 0);
    for (int i = 0; i < 3; ++i) Frame(1.0);
    EXPECT_EQ(CallsOf(id), 1);
}

TEST_F(TimeBuiltins, CallCancelFindsCallLaterSources) {
    const int32_t once = CallLater(1.0, false);
    m_console.Clear();
    Call("call_cancel", {Handle(once)});
    EXPECT_EQ(m_console.Text(), "") << "found under the call_later root";
    Frame(2.0);
    EXPECT_TRUE(g_calls.empty());

    const int32_t loop = CallLater(0.5, true);
    for (int i = 0; i < 4; ++i) Frame(0.5);
    EXPECT_EQ(CallsOf(loop), 4);
    Call("call_cancel", {Handle(loop)});
    Frame(5.0);
    EXPECT_EQ(CallsOf(loop), 4);
    EXPECT_EQ(TimeSource_Count(), 0);

    const int32_t registered = Create(Num(1), 1.0);
    m_console.Clear();
    Call("call_cancel", {Handle(registered)});
    EXPECT_EQ(m_console.Text(), "Error: Index " + std::to_string(registered) + " does not correspond to an existing time source\n");
}

TEST_F(TimeBuiltins, CallLaterCancelledFromItsOwnCallbackIsOnlyMarked) {
    const int32_t loop = CallLater(1.0, true);
    // Runs after the firing is recorded, so the cancelled call still counts as one. The lambda
    // refers to a local, which is gone by TearDown, so g_during has to be cleared there before
    // sources are touched.
    g_during = [&] { Call("call_cancel", {Handle(loop)}); };
    Frame(1.0);
    Frame(1.0);
    EXPECT_EQ(CallsOf(loop), 1);
    EXPECT_EQ(TimeSource_Count(), 0);
}

TEST_F(TimeBuiltins, GettersAnswerUndefinedWhereThereIsNothingToReport) {
    EXPECT_TRUE(IsUndefined("time_source_get_state", Num(0)));
    EXPECT_EQ(Call("time_source_get_state", {Num(1)})->real, TS_STATE_ACTIVE);
    Call("time_source_pause", {Num(1)});
    EXPECT_EQ(Call("time_source_get_state", {Num(1)})->real, TS_STATE_PAUSED);
    Call("time_source_resume", {Num(1)});
    EXPECT_EQ(Call("time_source_get_state", {Num(1)})->real, TS_STATE_ACTIVE);

    EXPECT_TRUE(IsUndefined("time_source_get_parent", Num(0)));
    const int32_t underReal = Create(Num(0), 0.5);
    EXPECT_EQ(Call("time_source_get_parent", {Handle(underReal)})->real, 0);

    // Arguments are positional, so the array has to be given to reach the sixth, repetitions. With
    // -1 there is no number left to report and reps_remaining is undefined, while reps_completed
    // still counts from 0.
    LocalValue r = Call("time_source_create", {Num(1), Num(0.5), Num(0), *Fn(), *mathtest::ArrayOf({Num(2)}), Num(-1)});
    const int32_t forever = r->i32;
    EXPECT_TRUE(IsUndefined("time_source_get_reps_remaining", Handle(forever)));
    EXPECT_EQ(Call("time_source_get_reps_completed", {Handle(forever)})->real, 0);
    Call("time_source_start", {Handle(forever)});
    Frame(0.2);
    EXPECT_NEAR(Call("time_source_get_time_remaining", {Handle(forever)})->real, 0.3, 1e-9);
    EXPECT_EQ(Call("time_source_get_period", {Handle(forever)})->real, 0.5);
}

TEST_F(TimeBuiltins, ChildrenAreListedInOrder) {
    const int32_t a = Create(Num(0), 1.0);
    const int32_t b = Create(Num(0), 1.0);
    const int32_t c = Create(Handle(a), 1.0);
    EXPECT_EQ(Children(0), (std::vector<double>{double(a), double(b)}));
    EXPECT_EQ(Children(a), (std::vector<double>{double(c)}));
    EXPECT_TRUE(Children(b).empty());
    EXPECT_EQ(RValue_Kind(Call("time_source_get_children", {Handle(b)}).get()), uint32_t(KIND_ARRAY));
}

TEST_F(TimeBuiltins, TempoConversions) {
    // Both directions come to 60 divided by the argument: 60 / 120 = 0.5 and 60 / 0.5 = 120. Zero
    // and negative input give infinity, so -60 does not turn into -1.
    EXPECT_EQ(Call("time_bpm_to_seconds", {Num(120)})->real, 0.5);
    EXPECT_EQ(Call("time_seconds_to_bpm", {Num(0.5)})->real, 120);
    EXPECT_TRUE(std::isinf(Call("time_seconds_to_bpm", {Num(0)})->real));
    EXPECT_TRUE(std::isinf(Call("time_bpm_to_seconds", {Num(-60)})->real));
}
}  // namespace VH_UNITY_ID
