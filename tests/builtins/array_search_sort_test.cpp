// Comparison, search, sorting, shuffling, reversal and the set operations.
#include <algorithm>
#include <stdexcept>

#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_sort.h"
#include "runner/core/base/random.h"
#include "tests/builtins/array_test_util.h"

namespace VH_UNITY_ID {

using namespace arraytest;

namespace {
RValue True() { return valtest::Bool(1); }
RValue False() { return valtest::Bool(0); }
// Demands a bool kind as well as a non-zero value, so a built-in that answered with the number 1
// would fail the test.
bool Truth(LocalValue v) { return RValue_Kind(v.get()) == KIND_BOOL && v->real != 0; }

// Elements need not be identical to match: the number 5 matches the text "5" and 1.000001 matches
// 1, while 1.1 is too far away.
TEST_F(ArrayBuiltins, SearchesCompareWithTheMathEpsilon) {
    LocalValue five = Str("5");
    EXPECT_TRUE(Truth(Call("array_contains", {*NumArray({5}), *five})));
    EXPECT_TRUE(Truth(Call("array_contains", {*NumArray({1.000001}), Num(1)})));
    EXPECT_FALSE(Truth(Call("array_contains", {*NumArray({1.1}), Num(1)})));
    LocalValue a = NumArray({4, 7, 9, 7});
    EXPECT_EQ(Real("array_get_index", {*a, Num(7)}), 1);
    // Searching backwards from the last element meets the 7 at position 3 before the one at 1. The
    // position returned is still counted from the start of the array.
    EXPECT_EQ(Real("array_get_index", {*a, Num(7), Num(-1), Num(-4)}), 3);
    // The only 4 is at position 0, before the offset, so the search misses it.
    EXPECT_EQ(Real("array_get_index", {*a, Num(4), Num(1)}), -1);
}

TEST_F(ArrayBuiltins, ContainsExtCountsMatchingElements) {
    LocalValue a = NumArray({1, 2, 3});
    // An empty list of values passes. Without matchAll one matching element is enough; with it,
    // the number of matching elements is held against the number of values, so {1, 9} finds one
    // where two are needed.
    const struct {
        Nums values;
        bool matchAll, expected;
    } cases[] = {{{}, false, true}, {{9, 2}, false, true}, {{9, 8}, false, false},
                 {{1, 3}, true, true},  // two of the elements match, one per value
                 {{3, 2, 1}, true, true}, {{1, 9}, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Truth(Call("array_contains_ext", {*a, *NumArray(c.values), valtest::Bool(c.matchAll)})), c.expected);
    // With duplicates in the array a missing value can still pass.
    EXPECT_TRUE(Truth(Call("array_contains_ext", {*NumArray({1, 1}), *NumArray({1, 2}), True()})));
}

TEST_F(ArrayBuiltins, EqualsComparesNestedArraysElementWise) {
    LocalValue x = NumArray({1, 2});
    LocalValue y = NumArray({1, 2.000001});
    // The inner arrays are different objects, and their second elements differ by 0.000001, so
    // this passes only if the comparison goes inside them and applies the epsilon there too.
    EXPECT_TRUE(Truth(Call("array_equals", {*ArrayOf({Num(0), *x}), *ArrayOf({Num(0), *y})})));
    EXPECT_FALSE(Truth(Call("array_equals", {*x, *NumArray({1, 2, 3})})));
    EXPECT_EQ(Raised("array_equals", {*x, *x, *x}), "array_equals :: takes 2 arguments");
    EXPECT_TRUE(Truth(Call("array_equals", {*x, *x, *x})));  // goes on once the report returns
    // Arrays holding themselves end where the cycle closes.
    LocalValue p = NumArray({1});
    LocalValue q = NumArray({1});
    // Stores each array in its own slot 1, giving p = [1, p] and q = [1, q]. Comparing them leads
    // back to the same pair, which must end the recursion.
    RValue_SetArrayElement(p.get(), p.get(), nullptr, 1);
    RValue_SetArrayElement(q.get(), q.get(), nullptr, 1);
    EXPECT_TRUE(Truth(Call("array_equals", {*p, *q})));
}

TEST_F(ArrayBuiltins, SetOperationsUseValueHashes) {
    LocalValue u = Call("array_union", {*NumArray({1, 2}), *NumArray({2, 3}), *ArrayOf({True()})});
    // true hashes like 1 and is dropped as a duplicate. Numbers would also read a bool as 1, so it
    // is the length of the list that shows this.
    EXPECT_EQ(Numbers(*u), (Nums{1, 2, 3}));
    // 0 and -0.0 are equal as numbers but have different hashes, so a union keeps both.
    EXPECT_EQ(Call("array_union", {*NumArray({0}), *NumArray({-0.0})})->arr->length, 2);
    LocalValue i = Call("array_intersection", {*NumArray({1, 2, 2, 3}), *NumArray({2, 3}), *NumArray({3, 2, 2})});
    // A shared value appears once, however often the inputs repeat it. The result runs 2, 3 as in
    // the first array, not 3, 2 as in the last.
    EXPECT_EQ(Numbers(*i), (Nums{2, 3}));
    EXPECT_EQ(Call("array_intersection", {*NumArray({1}), *NumArray({})})->arr->length, 0);
    EXPECT_EQ(Numbers(*Call("array_concat", {*NumArray({1}), *NumArray({}), *NumArray({2, 3})})), (Nums{1, 2, 3}));
    for (const char* name : {"array_concat", "array_union", "array_intersection"})
        EXPECT_EQ(Raised(name, {*NumArray({1})}), std::string(name) + " :: needs at least 2 arguments to operate on");
    EXPECT_EQ(Raised("array_union", {*NumArray({1}), Num(2)}), "array_union :: argument 1 is not an array");
    // An unset element cannot be hashed, so the hashing itself raises this message, without the
    // name of the built-in in front.
    EXPECT_EQ(Raised("array_unique", {*ArrayOf({valtest::Unset()})}), "HASH argument is unset");
}

TEST_F(ArrayBuiltins, UniqueKeepsFirstOccurrences) {
    EXPECT_EQ(Numbers(*Call("array_unique", {*NumArray({3, 1, 3, 2, 1})})), (Nums{3, 1, 2}));
    // Visits positions 4, 3 and 2, which hold 1, 2 and 3. All are distinct, and the result keeps
    // that visiting order.
    EXPECT_EQ(Numbers(*Call("array_unique", {*NumArray({3, 1, 3, 2, 1}), Num(-1), Num(-3)})), (Nums{1, 2, 3}));
    LocalValue a = NumArray({1, 1, 2, 2});
    EXPECT_EQ(Real("array_unique_ext", {*a}), 2);
    // The distinct values 1 and 2 are packed at the front and counted. The array keeps its length,
    // so the last two positions still hold 2.
    EXPECT_EQ(Numbers(*a), (Nums{1, 2, 2, 2}));
    LocalValue b = NumArray({5, 1, 1, 2});
    // Positions 3, 2 and 1 hold 2, 1 and 1. The two kept values pack downwards from position 3,
    // which puts them where they already were; position 0 is outside the range.
    EXPECT_EQ(Real("array_unique_ext", {*b, Num(3), Num(-3)}), 2);
    EXPECT_EQ(Numbers(*b), (Nums{5, 1, 1, 2}));
}

TEST_F(ArrayBuiltins, ReverseFollowsTheVisitingOrder) {
    LocalValue a = NumArray({1, 2, 3, 4});
    EXPECT_EQ(Numbers(*Call("array_reverse", {*a})), (Nums{4, 3, 2, 1}));
    EXPECT_EQ(Numbers(*Call("array_reverse", {*a, Num(1), Num(2)})), (Nums{3, 2}));
    // The range visits 3 and then 2, and reversing that order gives {2, 3}: a backwards range
    // comes out in array order.
    EXPECT_EQ(Numbers(*Call("array_reverse", {*a, Num(2), Num(-2)})), (Nums{2, 3}));
    EXPECT_EQ(Real("array_reverse_ext", {*a, Num(1)}), 3);
    EXPECT_EQ(Numbers(*a), (Nums{1, 4, 3, 2}));
    // An offset past the end resolves to an empty range, so nothing moves and the count is 0.
    EXPECT_EQ(Real("array_reverse_ext", {*a, Num(9)}), 0);
}

TEST_F(ArrayBuiltins, ShufflesPermuteTheRange) {
    Random_SetSeed(7);
    LocalValue a = NumArray({0, 1, 2, 3, 4, 5, 6, 7});
    // The range visits positions 5 to 2, so the copy holds just those four elements. Each element
    // equals its position, which lets the sorted copy show what was picked.
    Nums shuffled = Numbers(*Call("array_shuffle", {*a, Num(5), Num(-4)}));
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (Nums{2, 3, 4, 5}));
    Call("array_shuffle_ext", {*a, Num(2), Num(4)});
    Nums after = Numbers(*a);
    // Positions outside 2 to 5 must not move. This has to be checked before the sort below, which
    // loses the positions.
    EXPECT_EQ((Nums{after[0], after[1], after[6], after[7]}), (Nums{0, 1, 6, 7}));
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (Nums{0, 1, 2, 3, 4, 5, 6, 7}));
    // The same seed gives the same order.
    Random_SetSeed(7);
    LocalValue b = NumArray({0, 1, 2, 3, 4, 5, 6, 7});
    const Nums first = Numbers(*Call("array_shuffle", {*b}));
    Random_SetSeed(7);
    EXPECT_EQ(Numbers(*Call("array_shuffle", {*b})), first);
}

TEST_F(ArrayBuiltins, SortWithBuiltInOrders) {
    LocalValue a = NumArray({1, 3, 2});
    Call("array_sort", {*a, False()});
    EXPECT_EQ(Numbers(*a), (Nums{3, 2, 1}));
    LocalValue big = NumArray({});
    for (int i = 0; i < 200; ++i) {
        // 101 is prime, so the first 101 values are all different and the remaining 99 repeat
        // earlier ones. The sort therefore meets many equal elements.
        RValue n = Num((i * 37) % 101);
        RValue_SetArrayElement(big.get(), &n, nullptr, i);
    }
    Call("array_sort", {*big, True()});
    const Nums sorted = Numbers(*big);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // Mixed kinds have some order; every element is still there once.
    LocalValue b = Str("b");
    LocalValue s = Str("a");
    LocalValue mixed = ArrayOf({Num(3), *b, Num(1), *s, valtest::Undefined()});
    Call("array_sort", {*mixed, True()});
    EXPECT_EQ(mixed->arr->length, 5);
    // One reference belongs to b and one to the array element, so the sort neither leaked a
    // reference nor dropped one.
    EXPECT_EQ(b->str->refCount.load(), 2);
}

// A negative answer puts the first argument before the second.
void Ascending(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_AssignReal(result, args[0].real - args[1].real);
}
// Ignores its arguments, so the answers for a pair can contradict each other from one call to the
// next.
void AtRandom(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_AssignReal(result, double(int(Random_Int(3)) - 1));
}
LocalValue* g_sorted = nullptr;
// Resizes the array being sorted to nothing on each call, then answers for descending order.
// g_sorted must point at that array before the sort starts.
void EmptiesTheArray(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Array_Resize((*g_sorted)->arr, 0);
    RValue_AssignReal(result, args[1].real - args[0].real);
}
// Stores a -1 three places past the current end on each call, so the array keeps growing while it
// is being sorted.
void GrowsTheArray(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue n = Num(-1);
    RValue_ArrayStoreAt(g_sorted->get(), &n, nullptr, (*g_sorted)->arr->length + 3);
    RValue_AssignReal(result, args[0].real - args[1].real);
}
std::vector<int> g_depths;
// Sorts a second array from inside a comparator. It calls the routine directly with its own
// argument array and checks the inner result, then answers for the outer pair. The depth is read
// before the inner sort starts, so it counts the outer one.
void SortsInside(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    g_depths.push_back(ArraySort_Depth());
    LocalValue inner = NumArray({3, 1, 2});
    LocalValue order = Callable(Ascending);
    RValue innerArgs[2] = {*inner, *order};
    RValue ignored = valtest::Undefined();
    F_ArraySort(&ignored, nullptr, nullptr, 2, innerArgs);
    EXPECT_EQ(Numbers(*inner), (Nums{1, 2, 3}));
    RValue_AssignReal(result, args[0].real - args[1].real);
}

TEST_F(ArrayBuiltins, SortWithUserComparators) {
    LocalValue ascending = Callable(Ascending);
    LocalValue a = NumArray({5, 2, 9, 1});
    Call("array_sort", {*a, *ascending});
    EXPECT_EQ(Numbers(*a), (Nums{1, 2, 5, 9}));
    EXPECT_EQ(ArraySort_Depth(), 0);

    LocalValue nested = Callable(SortsInside);
    LocalValue b = NumArray({2, 1});
    Call("array_sort", {*b, *nested});
    EXPECT_EQ(Numbers(*b), (Nums{1, 2}));
    EXPECT_FALSE(g_depths.empty());
    // The comparator runs with just the outer sort active, so the first recorded depth is 1.
    EXPECT_EQ(g_depths.front(), 1);
    g_depths.clear();
    EXPECT_EQ(Raised("array_sort", {*b, valtest::Undefined()}), "array_sort :: argument 1 is neither a method or a function");
}

TEST_F(ArrayBuiltins, ComparatorsThatMisbehaveCannotBreakTheSort) {
    Random_SetSeed(3);
    LocalValue random = Callable(AtRandom);
    // Runs the contradictory comparator over several lengths. The resulting order means nothing;
    // what must hold is that the sort ends and the array still contains the same elements.
    for (int n : {2, 17, 40, 300}) {
        LocalValue a = NumArray({});
        for (int i = 0; i < n; ++i) {
            // Each element is the text of its own index, so reading the texts back as numbers
            // shows whether any was lost or doubled.
            LocalValue text = Str(std::to_string(i).c_str());
            RValue_SetArrayElement(a.get(), text.get(), nullptr, i);
        }
        Call("array_sort", {*a, *random});
        ASSERT_EQ(a->arr->length, n);
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) seen.push_back(std::stoi(RValueString_Text(a->arr->elements[i].str)));
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(seen[size_t(i)], i);
    }
    // The sorted copy replaces whatever the comparator did to the array.
    LocalValue emptied = NumArray({4, 8, 1, 6, 3});
    g_sorted = &emptied;
    LocalValue empties = Callable(EmptiesTheArray);
    Call("array_sort", {*emptied, *empties});
    // The array has its five elements again although each comparison emptied it, in descending
    // order because the comparator subtracts the first argument from the second.
    EXPECT_EQ(Numbers(*emptied), (Nums{8, 6, 4, 3, 1}));
    LocalValue grown = NumArray({4, 8, 1, 6, 3});
    g_sorted = &grown;
    LocalValue grows = Callable(GrowsTheArray);
    Call("array_sort", {*grown, *grows});
    // The stored -1 values and the extra length are gone: the array is exactly the five sorted
    // elements.
    EXPECT_EQ(Numbers(*grown), (Nums{1, 3, 4, 6, 8}));
    // The arrays are locals of this test, so the pointer must not outlive them.
    g_sorted = nullptr;
}
void Throws(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { throw std::runtime_error("raised in a script"); }

TEST_F(ArrayBuiltins, ErrorsInComparatorsUnwindCleanly) {
    LocalValue s = Str("kept");
    LocalValue a = ArrayOf({Num(2), *s, Num(1)});
    LocalValue throws = Callable(Throws);
    // The exception must pass out through array_sort to the caller. The checks after it cover what
    // the sort has to restore on the way: the nesting depth and the references held.
    EXPECT_THROW(Call("array_sort", {*a, *throws}), std::runtime_error);
    EXPECT_EQ(ArraySort_Depth(), 0);
    EXPECT_EQ(a->arr->length, 3);
    EXPECT_EQ(s->str->refCount.load(), 2);  // the private copy let go of its references
}
}  // namespace
}  // namespace VH_UNITY_ID
