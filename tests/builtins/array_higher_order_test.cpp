// Built-ins that call a script function per element.
#include "tests/builtins/array_test_util.h"

namespace VH_UNITY_ID {

using namespace arraytest;

namespace {
// Acts as the test for most cases here: records its arguments, then answers 1 or 0. In the
// element-wise built-ins a callback receives the element and its position, so visiting 14 at
// position 4 is recorded as {14, 4}.
void IsEven(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Record(argc, args);
    RValue_AssignReal(result, std::fmod(args[0].real, 2) == 0 ? 1 : 0);
}
void Never(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Record(argc, args);
    RValue_AssignReal(result, 0);
}
void TimesTen(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Record(argc, args);
    RValue_AssignReal(result, args[0].real * 10);
}
// The folding callback. array_reduce passes the running value, the element and its position, which
// is why its records hold three numbers.
void Add(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Record(argc, args);
    RValue_AssignReal(result, args[0].real + args[1].real);
}
// Sets only the kind, so the built-ins have to decide what an undefined answer means to them.
void ReturnsUndefined(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Record(argc, args);
    result->kind = KIND_UNDEFINED;
}

// With nothing to visit the answers are fixed: array_all is true, array_any is false,
// array_find_index is -1 and array_reduce returns its initial value, 10. The empty g_calls at the
// end shows that none of them ran the callback.
TEST_F(ArrayBuiltins, EmptyArraysNeverCall) {
    LocalValue f = Callable(IsEven);
    LocalValue empty = NumArray({});
    EXPECT_EQ(Call("array_all", {*empty, *f})->kind, uint32_t(KIND_BOOL));
    EXPECT_EQ(Call("array_all", {*empty, *f})->real, 1);
    EXPECT_EQ(Call("array_any", {*empty, *f})->real, 0);
    EXPECT_EQ(Real("array_find_index", {*empty, *f}), -1);
    EXPECT_EQ(Real("array_reduce", {*empty, *f, Num(10)}), 10);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ArrayBuiltins, RangesPickAndOrderTheCalls) {
    LocalValue never = Callable(Never);
    LocalValue a = NumArray({10, 11, 12, 13, 14});
    // Offset -1 is the last position, 4, and length -3 walks backwards over 4, 3 and 2. Never
    // rejects each element, so all three calls happen before the answer -1.
    EXPECT_EQ(Real("array_find_index", {*a, *never, Num(-1), Num(-3)}), -1);
    EXPECT_EQ(g_calls, (std::vector<Nums>{{14, 4}, {13, 3}, {12, 2}}));

    g_calls.clear();
    LocalValue timesTen = Callable(TimesTen);
    LocalValue b = NumArray({1, 2, 3});
    // The result is packed in visiting order: positions 2 and 1 hold 3 and 2, which gives {30,
    // 20}. The source array keeps its numbers, as the next in-place call relies on.
    EXPECT_EQ(Numbers(*Call("array_map", {*b, *timesTen, Num(2), Num(-2)})), (Nums{30, 20}));
    EXPECT_EQ(g_calls, (std::vector<Nums>{{3, 2}, {2, 1}}));
    // Writes results back to the visited positions 1 and 2 and returns how many there were.
    // Element 0 lies before the offset and stays 1.
    EXPECT_EQ(Real("array_map_ext", {*b, *timesTen, Num(1)}), 2);
    EXPECT_EQ(Numbers(*b), (Nums{1, 20, 30}));
}

TEST_F(ArrayBuiltins, TestsStopAtTheDecidingCall) {
    LocalValue isEven = Callable(IsEven);
    LocalValue a = NumArray({2, 3, 4, 6});
    EXPECT_EQ(Call("array_all", {*a, *isEven})->real, 0);
    // 2 passes and 3 fails, which settles array_all after two calls; 4 and 6 are not visited.
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(Call("array_any", {*a, *isEven, Num(1)})->real, 1);
    // The answer is a position in the whole array, not one counted from the offset: the search
    // starts at 1 and finds 4 at position 2.
    EXPECT_EQ(Real("array_find_index", {*a, *isEven, Num(1)}), 2);
    g_calls.clear();
    // array_foreach ignores what the callback answers: the 0 given for 3 does not end the walk, so
    // all four elements are visited.
    Call("array_foreach", {*a, *isEven});
    EXPECT_EQ(g_calls.size(), 4u);
}

// array_filter skips a rejected element and goes on, while array_copy_while ends at the first one:
// for {2, 4, 5, 6} it stops at 5 and the even 6 is left out.
TEST_F(ArrayBuiltins, FilteringKeepsOrLeavesElements) {
    LocalValue isEven = Callable(IsEven);
    EXPECT_EQ(Numbers(*Call("array_filter", {*NumArray({1, 2, 3, 4}), *isEven})), (Nums{2, 4}));
    EXPECT_EQ(Numbers(*Call("array_copy_while", {*NumArray({2, 4, 5, 6}), *isEven})), (Nums{2, 4}));

    LocalValue a = NumArray({1, 2, 3, 4});
    EXPECT_EQ(Real("array_filter_ext", {*a, *isEven}), 2);
    // The kept 2 and 4 are moved to the front of the range and the count 2 is returned. The array
    // is not shortened, so positions 2 and 3 still hold their old 3 and 4.
    EXPECT_EQ(Numbers(*a), (Nums{2, 4, 3, 4}));
    LocalValue b = NumArray({1, 2, 3, 4});
    EXPECT_EQ(Real("array_filter_ext", {*b, *isEven, Num(3), Num(-4)}), 2);
    // Going backwards, the kept elements pack from position 3 downwards: 4 stays at 3 and 2 is
    // written at 2. Positions 1 and 0 keep 2 and 1.
    EXPECT_EQ(Numbers(*b), (Nums{1, 2, 2, 4}));
}

TEST_F(ArrayBuiltins, ReduceFoldsFromTheFirstVisitedElement) {
    LocalValue add = Callable(Add);
    EXPECT_EQ(Real("array_reduce", {*NumArray({1, 2, 3}), *add}), 6);
    // Without an initial value, element 0 becomes the running value and the calls begin at
    // position 1: 1 + 2 = 3, then 3 + 3 = 6.
    EXPECT_EQ(g_calls, (std::vector<Nums>{{1, 2, 1}, {3, 3, 2}}));
    g_calls.clear();
    // A single element is returned as it is, without a call; the two records expected below would
    // otherwise be three.
    EXPECT_EQ(Real("array_reduce", {*NumArray({5}), *add}), 5);
    // The initial value 100 makes position 2 the first call: 100 + 3 = 103, then 103 + 2 = 105.
    EXPECT_EQ(Real("array_reduce", {*NumArray({1, 2, 3}), *add, Num(100), Num(-1), Num(-2)}), 105);
    EXPECT_EQ(g_calls, (std::vector<Nums>{{100, 3, 2}, {103, 2, 1}}));
    EXPECT_EQ(Raised("array_reduce", {*NumArray({}), *add}),
              "array_reduce :: called with both empty array and no initial value");
}

TEST_F(ArrayBuiltins, UndefinedAnswersAreFalseAndMisuseIsReported) {
    LocalValue f = Callable(ReturnsUndefined);
    LocalValue a = NumArray({1, 2});
    EXPECT_EQ(Call("array_any", {*a, *f})->real, 0);
    EXPECT_EQ(Call("array_all", {*a, *f})->real, 0);
    EXPECT_EQ(Call("array_filter", {*a, *f})->arr->length, 0);
    EXPECT_EQ(Raised("array_map", {*a}), "array_map : requires at least 2 arguments");
    // The same call again, this time for its value: after the report the built-in still returns an
    // empty array.
    EXPECT_EQ(Call("array_map", {*a})->arr->length, 0);
    EXPECT_EQ(Raised("array_all", {Num(1), *f}), "array_all :: argument 0 is not an array");
    EXPECT_EQ(Raised("array_foreach", {*a, valtest::Undefined()}), "array_foreach :: argument 1 is neither a method or a function");
}

// A callback that empties the array it is visiting after its second call.
LocalValue* g_shrinking = nullptr;
// Record runs first, so a size of 2 means this is the second call of the walk. The answer is 1, so
// array_all does not stop early and only the shrinking can cut the walk short.
void ShrinkAfterTwo(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Record(argc, args);
    if (g_calls.size() == 2) Array_Resize((*g_shrinking)->arr, 1);
    RValue_AssignReal(result, 1);
}

TEST_F(ArrayBuiltins, CallbacksThatShortenTheArrayGetNoStalePositions) {
    LocalValue f = Callable(ShrinkAfterTwo);
    for (const char* name : {"array_foreach", "array_filter", "array_map", "array_filter_ext", "array_map_ext", "array_all"}) {
        LocalValue a = NumArray({0, 1, 2, 3, 4});
        g_shrinking = &a;
        // The callback counts its calls through g_calls, so the list must be emptied before each
        // walk or the resize would not happen at the second call.
        g_calls.clear();
        Call(name, {*a, *f});
        EXPECT_EQ(g_calls, (std::vector<Nums>{{0, 0}, {1, 1}})) << name;
        g_calls.clear();
        LocalValue b = NumArray({0, 1, 2, 3, 4});
        g_shrinking = &b;
        Call(name, {*b, *f, Num(-1), Num(-5)});
        // After positions 4 and 3 the length is 1. Positions 2 and 1 no longer exist and are
        // passed over, but position 0 does, so a backwards walk makes a third call.
        EXPECT_EQ(g_calls, (std::vector<Nums>{{4, 4}, {3, 3}, {0, 0}})) << name;
    }
    LocalValue add = Callable(ShrinkAfterTwo);
    LocalValue c = NumArray({0, 1, 2, 3, 4});
    g_shrinking = &c;
    g_calls.clear();
    Call("array_reduce", {*c, *add});
    // The first call covers positions 0 and 1 and the second covers 2; the resize then leaves
    // nothing more to visit.
    EXPECT_EQ(g_calls.size(), 2u);
    g_shrinking = nullptr;
}
}  // namespace
}  // namespace VH_UNITY_ID
