// Creating, reading, writing, growing and shrinking arrays.
#include "tests/builtins/array_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace arraytest;

namespace {
TEST_F(ArrayBuiltins, CreateFillsWithZerosOrCopies) {
    EXPECT_EQ(Numbers(*Call("array_create", {Num(3)})), (Nums{0, 0, 0}));
    LocalValue x = Str("x");
    // The expected text comes from joining two one-element arrays, so the fill value must land in
    // both slots.
    EXPECT_EQ(TextOf(*Call("array_create", {Num(2), *x})), TextOf(*Call("array_concat", {*ArrayOf({*x}), *ArrayOf({*x})})));
    // A zero or negative size gives an empty array, not an error, even with a fill value.
    for (double size : {0.0, -2.0}) {
        LocalValue r = Call("array_create", {Num(size), *x});
        ASSERT_EQ(RValue_Kind(r.get()), uint32_t(KIND_ARRAY));
        EXPECT_EQ(r->arr->length, 0);
    }
    EXPECT_EQ(Call("array_create", {})->arr->length, 0);
}

TEST_F(ArrayBuiltins, InsertGrowsAndCountsFromTheEnd) {
    LocalValue v = Str("v");
    LocalValue a = NumArray({1, 2, 3});
    // Index 10 lies past the three elements, so slots 3 to 9 are filled with zeros and the length
    // becomes 10 + 1 = 11.
    Call("array_insert", {*a, Num(10), *v});
    ASSERT_EQ(a->arr->length, 11);
    EXPECT_EQ(TextOf(*a), "[ 1,2,3,0,0,0,0,0,0,0,\"v\" ]");

    LocalValue b = NumArray({1, 2, 3});
    // With length 3, -1 means index 2, so the value goes in before the last element, not after it.
    Call("array_insert", {*b, Num(-1), *v});
    EXPECT_EQ(TextOf(*b), "[ 1,2,\"v\",3 ]");
    LocalValue c = NumArray({1, 2, 3});
    // An index of -10 reaches beyond the start and is held at 0. Several values go in together and
    // keep their order.
    Call("array_insert", {*c, Num(-10), Num(7), Num(8)});
    EXPECT_EQ(Numbers(*c), (Nums{7, 8, 1, 2, 3}));
    EXPECT_EQ(Raised("array_insert", {*c, Num(0)}), "array_insert :: takes at least 3 arguments.");
}

TEST_F(ArrayBuiltins, DeleteFollowsTheRangeRule) {
    const struct {
        double index, count;
        Nums left;
    } cases[] = {{1, 2, {0, 3, 4}}, {3, -2, {0, 1, 4}}, {5, -2, {0, 1, 2, 3}}, {-1, 9, {0, 1, 2, 3}}, {9, 1, {0, 1, 2, 3, 4}}};
    for (const auto& c : cases) {
        LocalValue a = NumArray({0, 1, 2, 3, 4});
        Call("array_delete", {*a, Num(c.index), Num(c.count)});
        EXPECT_EQ(Numbers(*a), c.left) << c.index << " " << c.count;
    }
    LocalValue s = Str("gone");
    // The array holds a second reference to the string beside the one in s, so a proper delete
    // brings the count back to 1.
    LocalValue a = ArrayOf({Num(1), *s, Num(3)});
    Call("array_delete", {*a, Num(1), Num(1)});
    EXPECT_EQ(s->str->refCount.load(), 1);  // the deleted element let go of its reference
    EXPECT_EQ(Raised("array_delete", {*a, Num(0)}), "array_delete :: takes 3 arguments.");
}

TEST_F(ArrayBuiltins, CopyReadsRangesAndSnapshotsWithinOneArray) {
    LocalValue src = NumArray({10, 11, 12, 13});
    LocalValue dest = NumArray({0, 0, 0, 0});
    // A negative count reads the source backwards, 12, 11, 10 from index 2, while the destination
    // is still filled forwards.
    Call("array_copy", {*dest, Num(0), *src, Num(2), Num(-3)});
    EXPECT_EQ(Numbers(*dest), (Nums{12, 11, 10, 0}));

    LocalValue up = NumArray({1, 2, 3, 4});
    // The ranges overlap. Copying element by element in place would read values already
    // overwritten and give 1, 1, 1, 1, so the source has to be taken as it was before the copy.
    Call("array_copy", {*up, Num(1), *up, Num(0), Num(3)});
    EXPECT_EQ(Numbers(*up), (Nums{1, 1, 2, 3}));
    LocalValue down = NumArray({1, 2, 3, 4});
    Call("array_copy", {*down, Num(0), *down, Num(1), Num(3)});
    EXPECT_EQ(Numbers(*down), (Nums{2, 3, 4, 4}));

    LocalValue grow = NumArray({1});
    // Writing from index 3 into a one-element array pads slots 1 and 2 with zeros, then grows to 3
    // + 2 = 5 elements.
    Call("array_copy", {*grow, Num(3), *src, Num(0), Num(2)});
    EXPECT_EQ(Numbers(*grow), (Nums{1, 0, 0, 10, 11}));
    LocalValue tail = NumArray({1, 2, 3});
    // Here -1 is index 2: the copy overwrites the 3 and appends one more, where an insert would
    // have kept it.
    Call("array_copy", {*tail, Num(-1), *src, Num(0), Num(2)});  // negative destination counts from the end
    EXPECT_EQ(Numbers(*tail), (Nums{1, 2, 10, 11}));
    EXPECT_EQ(Raised("array_copy", {*tail, Num(0), *src, Num(0)}), "array_copy :: takes 5 arguments");
}

TEST_F(ArrayBuiltins, StackAndQueueOperations) {
    LocalValue a = NumArray({});
    Call("array_push", {*a, Num(1), Num(2), Num(3)});
    EXPECT_EQ(Numbers(*a), (Nums{1, 2, 3}));
    EXPECT_EQ(Real("array_pop", {*a}), 3);
    EXPECT_EQ(Real("array_shift", {*a}), 1);
    EXPECT_EQ(Numbers(*a), (Nums{2}));
    EXPECT_EQ(Real("array_first", {*a}), 2);
    EXPECT_EQ(Real("array_last", {*a}), 2);
    // Removes the last element, so the loop below runs on an empty array. Each call must return
    // undefined there and leave the length at 0.
    Call("array_pop", {*a});
    for (const char* name : {"array_pop", "array_shift", "array_first", "array_last"}) {
        EXPECT_EQ(RValue_Kind(Call(name, {*a}).get()), uint32_t(KIND_UNDEFINED)) << name;
        EXPECT_EQ(a->arr->length, 0) << name;
    }
}

TEST_F(ArrayBuiltins, ResizeTrimsAndPads) {
    LocalValue s = Str("s");
    LocalValue a = ArrayOf({Num(1), *s});
    // Cutting off the string must release the array's reference to it, leaving only the one in s.
    Call("array_resize", {*a, Num(1)});
    EXPECT_EQ(s->str->refCount.load(), 1);
    // Growing again pads with zeros; the string trimmed before does not come back.
    Call("array_resize", {*a, Num(3)});
    EXPECT_EQ(Numbers(*a), (Nums{1, 0, 0}));
    Call("array_resize", {*a, Num(-4)});
    EXPECT_EQ(a->arr->length, 0);
}

TEST_F(ArrayBuiltins, LengthsNeverRaise) {
    LocalValue inner = NumArray({1, 2});
    LocalValue a = ArrayOf({Num(0), *inner});
    EXPECT_EQ(Real("array_length", {Num(5)}), 0);
    EXPECT_EQ(Real("array_length_1d", {*a}), 2);
    EXPECT_EQ(Real("array_length_2d", {*a, Num(1)}), 2);
    // Row 0 holds a number and row 5 does not exist, and both count as length 0.
    EXPECT_EQ(Real("array_length_2d", {*a, Num(0)}), 0);
    EXPECT_EQ(Real("array_length_2d", {*a, Num(5)}), 0);
    EXPECT_EQ(Real("array_height_2d", {*a}), 2);
    // The height is that of the outer array, so naming a row asks about the two-element array
    // inside, whose own entry is no array, or simply yields 0.
    EXPECT_EQ(Real("array_height_2d", {*a, Num(1)}), 0);
    EXPECT_FALSE(Core_State().errors.occurred);
}

TEST_F(ArrayBuiltins, GetAndSetReportIndexErrors) {
    LocalValue a = NumArray({1, 2, 3});
    EXPECT_EQ(Raised("array_get", {Num(5), Num(0)}), "array_get :: argument 0 is not an array 0(00000000)");
    // Reading is strict: index 3 is already outside a length of 3. Writing at 10 further down
    // grows the array instead.
    EXPECT_EQ(Raised("array_get", {*a, Num(3)}), "array_get :: Index [3] out of range [3]");
    EXPECT_EQ(Real("array_get", {*a, Num(1)}), 2);
    // A negative index is an error here, unlike in array_insert, array_delete and array_copy,
    // where it counts from the end. The array must come out unchanged.
    EXPECT_EQ(Raised("array_set", {*a, Num(-1), Num(0)}), "array_set :: variable Index [-1] out of range [3]");
    EXPECT_EQ(Numbers(*a), (Nums{1, 2, 3}));
    EXPECT_EQ(Raised("array_set", {Num(1), Num(0), Num(0)}), "array_set :: argument 0 is not an array");
    EXPECT_EQ(Raised("array_set", {*a, Num(0)}), "array_set :: takes 3 arguments");
    Call("array_set", {*a, Num(10), Num(7)});
    EXPECT_EQ(a->arr->length, 11);
    // The pre form returns the value just written, 9. The post form returns the one it replaced,
    // so it also gives 9 while storing 8.
    EXPECT_EQ(Real("array_set_pre", {*a, Num(0), Num(9)}), 9);
    EXPECT_EQ(Real("array_set_post", {*a, Num(0), Num(8)}), 9);
    EXPECT_EQ(Raised("array_set_post", {*a, Num(11), Num(8)}), "array_set_post :: variable Index [11] out of range [11]");
    EXPECT_EQ(a->arr->length, 11);  // array_set_post never grows
}

TEST_F(ArrayBuiltins, PointerArgumentsReachTheVariable) {
    LocalValue a = NumArray({1, 2});
    RValue pointer = valtest::Make(KIND_PTR);
    // The pointer refers to the variable itself, so the write through it below must show up in a.
    pointer.ptr = a.get();
    EXPECT_EQ(Real("array_get", {pointer, Num(1)}), 2);
    Call("array_set", {pointer, Num(0), Num(5)});
    EXPECT_EQ(Numbers(*a), (Nums{5, 2}));
    // The true third argument asks for a pointer to the element instead of its value. It points
    // straight into the array's own storage, so a nested write lands there.
    LocalValue prepared = Call("array_get", {pointer, Num(1), valtest::Bool(1)});
    ASSERT_EQ(RValue_Kind(prepared.get()), uint32_t(KIND_PTR));
    EXPECT_EQ(prepared->ptr, &a->arr->elements[1]);
    EXPECT_EQ(RValue_Kind(&a->arr->elements[1]), uint32_t(KIND_ARRAY));  // made an array for the nested write
}

TEST_F(ArrayBuiltins, TwoDimensionalForms) {
    LocalValue a = NumArray({});
    // Writing [1][2] into an empty array builds both levels: two outer entries, with row 1 padded
    // to 0, 0, 7. Row 0 does not become an array, which the first error below relies on.
    Call("array_set_2D", {*a, Num(1), Num(2), Num(7)});
    ASSERT_EQ(a->arr->length, 2);
    EXPECT_EQ(Real("array_get_2D", {*a, Num(1), Num(2)}), 7);
    EXPECT_EQ(Numbers(a->arr->elements[1]), (Nums{0, 0, 7}));
    EXPECT_EQ(Real("array_set_2D_pre", {*a, Num(1), Num(0), Num(4)}), 4);
    EXPECT_EQ(Real("array_set_2D_post", {*a, Num(1), Num(0), Num(5)}), 4);
    EXPECT_EQ(Raised("array_get_2D", {*a, Num(0), Num(0)}), "array_get_2D :: first referenced entry is not an array");
    // The range shown is the length of the level that failed: 3 for the row here, 2 for the outer
    // array in the next check. The texts are compared exactly, including 2D or 2d in the name.
    EXPECT_EQ(Raised("array_get_2D", {*a, Num(1), Num(5)}), "array_get_2d :: variable Index [5] out of range [3]");
    EXPECT_EQ(Raised("array_set_2D", {*a, Num(-1), Num(0), Num(0)}), "array_set_2d :: variable Index [-1] out of range [2]");
    EXPECT_EQ(Raised("array_set_2D", {*a, Num(1), Num(0)}), "array_set_2d :: takes 4 arguments");
    EXPECT_EQ(Raised("array_set_2D_pre", {Num(3), Num(1), Num(0), Num(0)}), "array_set_2d_pre :: argument 0 is not an array");
    EXPECT_EQ(Raised("array_set_2D_post", {*a, Num(1), Num(9), Num(0)}),
              "array_set_2d_post :: variable Index [9] out of range [3]");
    EXPECT_EQ(Raised("array_get_2D", {Num(3), Num(1), Num(0)}), "array_get_2D :: argument 0 is not an array");
}

TEST_F(ArrayBuiltins, ImmutableArraysRefuseChanges) {
    LocalValue a = NumArray({1, 2});
    a->arr->flags |= ARRAY_FLAG_IMMUTABLE;
    EXPECT_EQ(Raised("array_push", {*a, Num(3)}), "array_push :: argument 0 cannot be an immutable array");
    EXPECT_EQ(Raised("array_sort", {*a, valtest::Bool(1)}), "array_sort :: argument 0 cannot be an immutable array");
    // This message carries no function name, unlike the two above.
    EXPECT_EQ(Raised("array_set", {*a, Num(0), Num(3)}), "Unable to write to immutable array");
    a->arr->flags = 0;
}

TEST_F(ArrayBuiltins, CreateExtCallsPerIndexAndOwnerTokenIsSet) {
    // The callback gets the index as its first argument, so indexes 0 to 3 give 0, 1, 4, 9.
    LocalValue square = Callable([](RValue* result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
        RValue_AssignReal(result, args[0].real * args[0].real);
    });
    EXPECT_EQ(Numbers(*Call("array_create_ext", {Num(4), *square})), (Nums{0, 1, 4, 9}));
    EXPECT_EQ(Raised("array_create_ext", {Num(4), valtest::Undefined()}),
              "array_create_ext :: argument 1 is neither a method or a function");
    // The owner lives in the shared core state and is stamped on new arrays, so the old value is
    // saved and put back at the end. EXPECT checks do not leave the test early, so a failed one
    // still reaches the restore.
    const uint64_t saved = Core_State().arrays.owner;
    Call("@@array_set_owner@@", {valtest::I64(77)});
    EXPECT_EQ(Core_State().arrays.owner, 77u);
    EXPECT_EQ(Call("array_create", {Num(1)})->arr->owner, 77u);
    Core_State().arrays.owner = saved;
}
}  // namespace
}  // namespace VH_UNITY_ID
