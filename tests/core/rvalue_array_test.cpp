/*
 * Exercises arrays held in RValues: creation, growth, sharing with copy on write, and the ways an
 * access can fail. The functions read and write shared state in Core_State(), which the fixture
 * resets before each test. Changing arrays.owner there plays the part of entering another frame,
 * which decides whether a shared array is written in place or copied first. Bad indices on plain
 * reads and writes are recorded in arrays.indexError, whereas other misuse raises an error that
 * LastError reads back.
 */
#include "runner/core/rvalue_array.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/core/gc.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/runtime_errors.h"
#include "tests/core/core_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using coretest::Number;
using coretest::Unset;

namespace {
// Arrays made here are not rooted: they live until a collection, which these tests never run.
class Arrays : public ::testing::Test {
protected:
    // Owner 1 is the frame that the arrays built by MakeArray belong to; tests switch to another
    // number to act as a different frame.
    void SetUp() override {
        Core_State().arrays.refCounting = true;
        Core_State().arrays.owner = 1;
        Core_State().arrays.indexError = {};
        Core_State().errors.occurred = false;
    }
    // Some tests turn counting off, and the state outlives the test.
    void TearDown() override { Core_State().arrays.refCounting = true; }

    // Starts from an unset variable, so the first element write creates the array with one
    // reference and the current owner. An empty list would return the value still unset.
    static RValue MakeArray(std::initializer_list<double> items) {
        RValue v = Unset();
        int i = 0;
        for (double d : items) {
            RValue n = Number(d);
            RValue_SetArrayElement(&v, &n, nullptr, i++);
        }
        return v;
    }
    // Reads the number payload without checking the kind or the range, so it suits only number
    // elements that exist.
    static double At(const RValue& v, int i) { return v.arr->elements[i].real; }
    // Gives "" while no error is flagged. A test that expects several errors clears the flag in
    // between, so that an old message cannot satisfy the next check.
    static std::string LastError() { return Core_State().errors.occurred ? Error_LastText() : ""; }
};
}  // namespace

TEST_F(Arrays, CreateStartsEmptyWithOneReference) {
    RValueArray* a = RValueArray::Create();
    EXPECT_EQ(a->length, 0);
    EXPECT_EQ(a->elements, nullptr);
    EXPECT_EQ(a->refCount, 1);
    // A new array belongs to no frame until a write or a whole-value read claims it.
    EXPECT_EQ(a->owner, 0u);
    EXPECT_EQ(GCArrayThing_Array(a->handle), a);
    // With counting off, a new array starts at 0 references instead of 1.
    Core_State().arrays.refCounting = false;
    EXPECT_EQ(RValueArray::Create()->refCount, 0);
}

TEST_F(Arrays, WritingElementFiveOfAnEmptyArrayFillsWithZeros) {
    RValue v = Unset();
    RValue seven = Number(7);
    RValue_SetArrayElement(&v, &seven, nullptr, 5);
    ASSERT_EQ(v.kind, KIND_ARRAY);
    // Writing index 5 grows the length to 5 + 1, and the skipped slots 0 to 4 become number zeros
    // rather than unset values.
    ASSERT_EQ(v.arr->length, 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v.arr->elements[i].kind, KIND_NUMBER);
        EXPECT_EQ(At(v, i), 0.0);
    }
    EXPECT_EQ(At(v, 5), 7.0);
    // The write also claimed the array for the current frame.
    EXPECT_EQ(v.arr->owner, 1u);
}

// A copy needs both a different owner and a shared array. Here the count is 2 and the owner
// changes from 1 to 2, so the write gives arg its own array and the caller's count drops back to
// 1.
TEST_F(Arrays, SharedArrayIsCopiedBeforeAnotherFrameWritesIt) {
    RValue caller = MakeArray({1, 2, 3});
    RValue arg;
    RValue_CopyInit(&arg, &caller);  // passed to a function
    EXPECT_EQ(caller.arr->refCount, 2);
    Core_State().arrays.owner = 2;
    RValue nine = Number(9);
    RValue_SetArrayElement(&arg, &nine, nullptr, 0);
    ASSERT_NE(arg.arr, caller.arr);
    EXPECT_EQ(At(arg, 0), 9.0);
    EXPECT_EQ(At(arg, 2), 3.0);
    EXPECT_EQ(At(caller, 0), 1.0);
    EXPECT_EQ(caller.arr->refCount, 1);
    EXPECT_EQ(arg.arr->owner, 2u);
    RValueArray* copied = arg.arr;
    RValue_SetArrayElement(&arg, &nine, nullptr, 1);  // now its own: written in place
    EXPECT_EQ(arg.arr, copied);
}

// Two references alone do not cause a copy: the current owner is still 1, so the write through
// alias is visible in a as well.
TEST_F(Arrays, OwningFrameWritesInPlace) {
    RValue a = MakeArray({1, 2});
    RValue alias;
    RValue_CopyInit(&alias, &a);
    RValue five = Number(5);
    RValue_SetArrayElement(&alias, &five, nullptr, 0);
    EXPECT_EQ(alias.arr, a.arr);
    EXPECT_EQ(At(a, 0), 5.0);
}

TEST_F(Arrays, WholeValueAssignSharesThenCopiesOnWrite) {
    RValue a = MakeArray({1, 2});
    RValue b = MakeArray({8});
    // ARRAY_INDEX_WHOLE replaces the variable itself instead of an element, so b gives up its own
    // array and shares a's. No elements are copied until frame 3 writes.
    RValue_SetArrayElement(&b, &a, nullptr, ARRAY_INDEX_WHOLE);
    EXPECT_EQ(b.arr, a.arr);
    EXPECT_EQ(a.arr->refCount, 2);
    Core_State().arrays.owner = 3;
    RValue x = Number(42);
    RValue_SetArrayElement(&b, &x, nullptr, 1);
    EXPECT_NE(b.arr, a.arr);
    EXPECT_EQ(At(b, 1), 42.0);
    EXPECT_EQ(At(a, 1), 2.0);
}

// Without counts an array cannot be known to be shared, so even a foreign owner, 9 against 1,
// writes in place and alias and a stay one array.
TEST_F(Arrays, CountingOffNeverCopies) {
    Core_State().arrays.refCounting = false;
    RValue a = MakeArray({1});
    RValue alias;
    RValue_CopyInit(&alias, &a);
    Core_State().arrays.owner = 9;
    RValue two = Number(2);
    RValue_SetArrayElement(&alias, &two, nullptr, 0);
    EXPECT_EQ(alias.arr, a.arr);
    EXPECT_EQ(a.arr->refCount, 0);
}

// The flag blocks the element write and also the request for a writable array, so a caller cannot
// get round it by preparing the array first.
TEST_F(Arrays, ImmutableArrayWritesRaise) {
    RValue a = MakeArray({1, 2});
    a.arr->flags |= ARRAY_FLAG_IMMUTABLE;
    RValue x = Number(3);
    RValue_SetArrayElement(&a, &x, nullptr, 0);
    EXPECT_EQ(LastError(), "Unable to write to immutable array");
    Core_State().errors.occurred = false;
    RValue_ArrayMakeWritable(&a, 1);
    EXPECT_EQ(LastError(), "Unable to write to immutable array");
}

TEST_F(Arrays, ReadingPastTheEndRecordsTheIndexError) {
    RValue a = MakeArray({1, 2, 3});
    RValue result;
    // Starts as a string to show that a failed read replaces the old content with the number 0.
    RValue_InitString(&result, "old");
    EXPECT_FALSE(RValue_ReadArrayElement(&result, &a, nullptr, 3));
    EXPECT_EQ(result.kind, KIND_NUMBER);
    EXPECT_EQ(result.real, 0.0);
    EXPECT_TRUE(Core_State().arrays.indexError.failed);
    // Index 3 is one past the last element of a length of 3; both values are kept for whoever
    // reports the failure later.
    EXPECT_EQ(Core_State().arrays.indexError.index, 3);
    EXPECT_EQ(Core_State().arrays.indexError.length, 3);
    EXPECT_EQ(Core_State().arrays.indexError.zero, 0);
    EXPECT_EQ(Core_State().arrays.indexError.minusOne, -1);
    EXPECT_FALSE(Core_State().errors.occurred);  // recorded, not raised

    EXPECT_TRUE(RValue_ReadArrayElement(&result, &a, nullptr, 2));
    EXPECT_EQ(result.real, 3.0);
    // An ordinary read leaves no element owner; the write access to a nested array further down
    // sets it.
    EXPECT_EQ(Core_State().arrays.elementOwner, nullptr);
}

// These accessors differ in how they fail. RValue_ArrayElement raises and returns null for a bad
// index, but hands back the variable itself when it is not an array. Array_GetElementIfInRange
// returns null in both cases, raising an error for an unset variable.
TEST_F(Arrays, CheckedElementAccessRaises) {
    RValue a = MakeArray({1, 2, 3});
    EXPECT_EQ(RValue_ArrayElement(&a, 5), nullptr);
    EXPECT_EQ(LastError(), "index out of bounds request 5 maximum size is 3");
    EXPECT_EQ(RValue_ArrayElement(&a, 1)->real, 2.0);
    RValue n = Number(1);
    Core_State().errors.occurred = false;
    EXPECT_EQ(RValue_ArrayElement(&n, 0), &n);
    EXPECT_EQ(LastError(), "trying to index variable that is not an array");

    Core_State().errors.occurred = false;
    RValue result = Number(0);
    EXPECT_FALSE(RValue_ReadArrayElement(&result, &n, nullptr, 0));
    EXPECT_EQ(LastError(), "trying to index a variable which is not an array");

    Core_State().errors.occurred = false;
    RValue unset = Unset();
    EXPECT_EQ(Array_GetElementIfInRange(&unset, 0), nullptr);
    EXPECT_EQ(LastError(), "ARRAY argument is unset");
    EXPECT_EQ(Array_GetElementIfInRange(&a, 2)->real, 3.0);
    EXPECT_EQ(Array_GetElementIfInRange(&a, 3), nullptr);
}

// A refused write records the index and leaves the array's length alone.
TEST_F(Arrays, NegativeOrOverflowingWriteIndexStoresNothing) {
    RValue a = MakeArray({1, 2});
    RValue x = Number(5);
    EXPECT_EQ(RValue_SetArrayElement(&a, &x, nullptr, -1), 2);
    EXPECT_TRUE(Core_State().arrays.indexError.failed);
    EXPECT_EQ(Core_State().arrays.indexError.index, -1);
    EXPECT_EQ(Core_State().arrays.indexError.length, 2);
    EXPECT_EQ(a.arr->length, 2);

    // Cleared so that the next failure has to set the flag itself.
    Core_State().arrays.indexError = {};
    RValue_SetArrayElement(&a, &x, nullptr, INT32_MAX);  // index + 1 would overflow
    EXPECT_TRUE(Core_State().arrays.indexError.failed);
    EXPECT_EQ(Core_State().arrays.indexError.index, INT32_MAX);
    EXPECT_EQ(a.arr->length, 2);
    Core_State().arrays.indexError = {};
    // Asking for a writable array refuses the same kinds of index and reports it with a null
    // result.
    EXPECT_EQ(RValue_ArrayMakeWritable(&a, INT32_MAX), nullptr);
    EXPECT_TRUE(Core_State().arrays.indexError.failed);
    EXPECT_EQ(RValue_ArrayMakeWritable(&a, -3), nullptr);
}

TEST_F(Arrays, SelfElementCopyIntoGrownSlot) {
    RValue a = MakeArray({10, 20});
    // The value points into the array's own element storage, which growing to 101 elements may
    // move, so it has to be secured before the old storage goes.
    RValue_SetArrayElement(&a, &a.arr->elements[1], nullptr, 100);  // a[100] = a[1]
    ASSERT_EQ(a.arr->length, 101);
    EXPECT_EQ(At(a, 100), 20.0);
    EXPECT_EQ(At(a, 50), 0.0);
}

// The old string is dropped without an error, and the variable becomes an array of one element.
TEST_F(Arrays, WritingAnElementOfAStringVariableMakesAnArray) {
    RValue v;
    RValue_InitString(&v, "text");
    RValue x = Number(1);
    RValue_SetArrayElement(&v, &x, nullptr, 0);
    ASSERT_EQ(v.kind, KIND_ARRAY);
    EXPECT_EQ(v.arr->length, 1);
    EXPECT_EQ(At(v, 0), 1.0);
}

TEST_F(Arrays, StoringAValueIntoItsOwnElement) {
    RValue v;
    RValue_InitString(&v, "me");
    // Variable and value are the same object. The string must be kept before the variable turns
    // into an array, or there would be nothing left to store in element 0.
    RValue_SetArrayElement(&v, &v, nullptr, 0);  // a[0] = a, where a held a string
    ASSERT_EQ(v.kind, KIND_ARRAY);
    ASSERT_EQ(v.arr->elements[0].kind, KIND_STRING);
    EXPECT_STREQ(v.arr->elements[0].str->text, "me");
}

TEST_F(Arrays, ElementsHoldStringReferences) {
    RValue s;
    RValue_InitString(&s, "shared");
    RValue a = Unset();
    RValue_SetArrayElement(&a, &s, nullptr, 0);
    RValue_SetArrayElement(&a, &s, nullptr, 1);
    // One reference from s and one from each of the two elements.
    EXPECT_EQ(coretest::Count(s), 3);
    RValue other;
    RValue_InitString(&other, "other");
    RValue_SetArrayElement(&a, &other, nullptr, 1);  // the replaced element lets go
    EXPECT_EQ(coretest::Count(s), 2);
    // The element holds its own reference, so the text stays readable after the variable lets go.
    RValue_Release(&other);
    EXPECT_STREQ(a.arr->elements[1].str->text, "other");
    RValue_Release(&s);
}

// Two releases take the count from 2 to 0, yet the array is not freed at that point, so the
// pointer still in a can be read.
TEST_F(Arrays, ReleasingOnlyLowersTheCount) {
    RValue a = MakeArray({4, 5});
    RValue b;
    RValue_CopyInit(&b, &a);
    RValue_Release(&b);
    RValue_Release(&a);
    EXPECT_EQ(a.arr->refCount, 0);
    EXPECT_EQ(At(a, 1), 5.0);  // still readable until the collector frees it
}

// Owner 0 means unclaimed. Reading the whole value shares the array, raising its count to 2, and
// claims it for frame 1.
TEST_F(Arrays, WholeValueReadSharesAndClaimsOwnership) {
    RValue a = MakeArray({1});
    a.arr->owner = 0;
    RValue result = Number(0);
    EXPECT_TRUE(RValue_ReadArrayElement(&result, &a, nullptr, ARRAY_INDEX_WHOLE));
    EXPECT_EQ(result.arr, a.arr);
    EXPECT_EQ(a.arr->owner, 1u);
    EXPECT_EQ(a.arr->refCount, 2);
}

TEST_F(Arrays, WriteModeReachesANestedArray) {
    RValue grid = MakeArray({0, 0});
    RValue slot = Number(0);
    // Write access to element 1 turns the number 0 stored there into an array and returns a
    // pointer to the slot, so that a following write can index into it. The element owner names
    // the outer array, which contains the slot.
    EXPECT_TRUE(RValue_AccessArrayElement(&slot, &grid, nullptr, 1, true, false));
    ASSERT_EQ(slot.kind, KIND_PTR);
    auto* inner = static_cast<RValue*>(slot.ptr);
    EXPECT_EQ(inner, &grid.arr->elements[1]);
    EXPECT_EQ(inner->kind, KIND_ARRAY);
    EXPECT_EQ(Core_State().arrays.elementOwner, grid.arr->handle);

    RValue grown = Number(0);
    // Growing from 2 to 5 elements may move the storage, so inner is not used after this call.
    EXPECT_TRUE(RValue_ReachArrayElementForWrite(&grown, &grid, nullptr, 4));
    EXPECT_EQ(grid.arr->length, 5);
    RValue fresh = Unset();
    // An unset variable becomes an array here too, so nested writes need no prior creation.
    EXPECT_TRUE(RValue_ReachArrayElementForWrite(&grown, &fresh, nullptr, 0));
    EXPECT_EQ(fresh.kind, KIND_ARRAY);
}

// The call leaves one entry on the collector's context stack, and the caller has to pop it once
// the element has been used.
TEST_F(Arrays, ElementForWritePushesTheArrayAsContext) {
    RValue a = Unset();
    int depth = GC_ContextDepth();
    RValue* e = RValue_ArrayElementForWrite(&a, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(GC_ContextDepth(), depth + 1);
    GC_PopContext(1);
    EXPECT_EQ(a.arr->length, 3);
}
}  // namespace VH_UNITY_ID
