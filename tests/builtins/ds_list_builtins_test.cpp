/*
 * Drives the list, stack, queue and priority built-ins through the call gate, using the shared
 * fixture that empties the id tables before each test. Values go in through one call and are
 * checked through later ones, along with errors and printed lines. Reference counts on a string
 * held by the test show who else still holds it. The families differ in how they answer an empty
 * container, a bad index or a second destroy, and the tests pin down those differences.
 */
#include "runner/core/ds/ds_list.h"
#include "tests/builtins/ds_builtins_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

TEST_F(DsBuiltins, ListSetNegativeAndPastTheEnd) {
    RValue l = Create("ds_list_create");
    Call("ds_list_add", {l, Num(1), Num(2), Num(3)});
    // With no values after the list the call adds nothing, and the size stays 3.
    Call("ds_list_add", {l});
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 3);

    // The plain set merely prints a line for a negative index and changes nothing. The post and
    // pre forms below raise an error instead.
    Result quiet = Call("ds_list_set", {l, Num(-1), Num(5)});
    EXPECT_EQ(quiet.error, "");
    EXPECT_TRUE(Printed("LIST 0 index is negative (-1)\n"));
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 3);

    EXPECT_EQ(Call("ds_list_set_post", {l, Num(-1), Num(5)}).error, "DS_LIST index is negative (-1)\n");
    EXPECT_EQ(Call("ds_list_set_pre", {l, Num(-2), Num(5)}).error, "DS_LIST index is negative (-2)\n");

    // Setting past the end grows the list: index 10 makes the size 11. The post form returns the
    // old value, which for a slot just created is 0.
    Result post = Call("ds_list_set_post", {l, Num(10), Num(1)});
    EXPECT_EQ(post.Kind(), KIND_NUMBER);
    EXPECT_EQ(post.Real(), 0);
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 11);
    EXPECT_EQ(Call("ds_list_set_post", {l, Num(0), Num(9)}).Real(), 1);
    // The pre form returns the value just stored, where the post form above gave back the old 1.
    EXPECT_EQ(Call("ds_list_set_pre", {l, Num(1), Num(8)}).Real(), 8);
    EXPECT_EQ(Call("ds_list_find_value", {l, Num(1)}).Real(), 8);
    // Index 11 is one past the end. Reading there gives undefined, and replacing raises an error
    // rather than growing the list as set does.
    EXPECT_TRUE(Call("ds_list_find_value", {l, Num(11)}).Undefined());
    EXPECT_EQ(Call("ds_list_replace", {l, Num(11), Num(0)}).error,
              "ds_list_replace :: Trying to access an out-of-bounds index [| 11]");
}

TEST_F(DsBuiltins, ListMarksAreSetReadAndDroppedOnTheWayOut) {
    RValue l = Create("ds_list_create");
    for (int i = 0; i < 7; ++i) Call("ds_list_add", {l, Num(7)});
    Result marked = Call("ds_list_mark_as_map", {l, Num(0)});
    // Marking returns the element's value, here 7, as a plain number. An index outside the list
    // gives -1.
    EXPECT_EQ(marked.Real(), 7);
    EXPECT_EQ(marked.value.get()->kind, KIND_NUMBER);
    EXPECT_EQ(Call("ds_list_mark_as_map", {l, Num(99)}).Real(), -1);
    EXPECT_EQ(Call("ds_list_is_map", {l, Num(0)}).Real(), 1);
    EXPECT_EQ(Call("ds_list_is_map", {l, Num(0)}).Kind(), KIND_BOOL);
    EXPECT_EQ(Call("ds_list_is_list", {l, Num(0)}).Real(), 0);
    EXPECT_TRUE(Call("ds_list_is_map", {l, Num(99)}).Undefined());
    // The raw kind field is compared here, not the result of Kind(), so a mark still attached to
    // the returned value would show.
    EXPECT_EQ(Call("ds_list_find_value", {l, Num(0)}).value.get()->kind, KIND_NUMBER);
    // Element 0 now owns map 7, which does not exist: clearing skips it.
    Call("ds_list_clear", {l});
    EXPECT_EQ(Call("ds_list_empty", {l}).Real(), 1);
}

// Clearing zeroes only the used slots and destroying frees without clearing: the slots past the
// count must still read as 0 once the list grows over them, and every string must be let go.
TEST_F(DsBuiltins, ListClearAndDestroyReleaseStringsAndLeaveZeroSlots) {
    Str text("held");
    RValue l = Create("ds_list_create");
    for (int i = 0; i < 40; ++i) Call("ds_list_add", {l, text.v});
    Call("ds_list_delete", {l, Num(39)});
    // After the delete 39 elements hold the string, and the test's own reference makes 40.
    EXPECT_EQ(coretest::Count(text.v), 40);
    Call("ds_list_clear", {l});
    EXPECT_EQ(coretest::Count(text.v), 1);
    // The list grows from 0 to 46 elements, passing over slots that held strings before the clear.
    // Slots 0 to 44 must all read as 0.
    Call("ds_list_set", {l, Num(45), text.v});
    for (int i = 0; i < 45; ++i) {
        Result slot = Call("ds_list_find_value", {l, Num(i)});
        // The kind is asserted before the value is read, because Real() on a string slot would
        // interpret something other than a number.
        ASSERT_EQ(slot.Kind(), KIND_NUMBER) << i;
        EXPECT_EQ(slot.Real(), 0) << i;
    }
    for (int i = 0; i < 5; ++i) Call("ds_list_add", {l, text.v});
    // One reference is the test's own, one sits at index 45 and five come from the adds.
    EXPECT_EQ(coretest::Count(text.v), 7);
    Call("ds_list_destroy", {l});
    EXPECT_EQ(coretest::Count(text.v), 1);
}

TEST_F(DsBuiltins, ListDestroyToleratesAnEmptySlotButNotAnotherIndex) {
    RValue l = Create("ds_list_create");
    Call("ds_list_destroy", {l});
    // Destroying the same list twice is accepted without an error, while index 3, where no list
    // was created, raises one.
    EXPECT_EQ(Call("ds_list_destroy", {l}).error, "");
    EXPECT_NE(Call("ds_list_destroy", {Num(3)}).error, "");
}

TEST_F(DsBuiltins, StackAndQueueHandValuesOutAndUndefinedWhenEmpty) {
    RValue s = Create("ds_stack_create");
    // The values are pushed in argument order, so 2 ends up on top.
    Call("ds_stack_push", {s, Num(1), Num(2)});
    EXPECT_EQ(Call("ds_stack_top", {s}).Real(), 2);
    EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 2);
    EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 1);
    EXPECT_TRUE(Call("ds_stack_pop", {s}).Undefined());
    EXPECT_TRUE(Call("ds_stack_top", {s}).Undefined());

    RValue q = Create("ds_queue_create");
    EXPECT_TRUE(Call("ds_queue_dequeue", {q}).Undefined());
    for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {q, Num(i)});
    // These calls take out 0 to 18, leaving 19 at the front. After one more dequeue the queue
    // holds 20 to 39, which is 20 values.
    for (int i = 0; i < 19; ++i) Call("ds_queue_dequeue", {q});
    EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), 19) << "the twentieth dequeue";
    EXPECT_EQ(Call("ds_queue_head", {q}).Real(), 20);
    EXPECT_EQ(Call("ds_queue_tail", {q}).Real(), 39);
    EXPECT_EQ(Call("ds_queue_size", {q}).Real(), 20);

    // A string moves out with its reference: the queue's slot no longer holds it.
    Str text("moved");
    RValue q2 = Create("ds_queue_create");
    Call("ds_queue_enqueue", {q2, text.v});
    Result out = Call("ds_queue_dequeue", {q2});
    EXPECT_EQ(Text(out.value.get()), "moved");
    // A count of 3 would mean that the queue still kept its reference after handing the string
    // out.
    EXPECT_EQ(coretest::Count(text.v), 2) << "ours and the result's";
}

TEST_F(DsBuiltins, StackTextRoundTripAndDoubleDestroyRaises) {
    RValue s = Create("ds_stack_create");
    Call("ds_stack_push", {s, Num(4), Num(5)});
    Result text = Call("ds_stack_write", {s});
    RValue t = Create("ds_stack_create");
    // The text has to preserve the order as well as the values, so 5 is again the first to come
    // off the new stack.
    Call("ds_stack_read", {t, *text.value.get()});
    EXPECT_EQ(Call("ds_stack_pop", {t}).Real(), 5);
    Call("ds_stack_destroy", {s});
    // Unlike a list, a stack that was already destroyed raises an error the second time.
    EXPECT_NE(Call("ds_stack_destroy", {s}).error, "");
}

TEST_F(DsBuiltins, PriorityEmptyResultsAndSelection) {
    RValue p = Create("ds_priority_create");
    // Deleting from an empty queue gives the number 0, whereas the find calls below give
    // undefined.
    Result none = Call("ds_priority_delete_max", {p});
    EXPECT_EQ(none.Kind(), KIND_NUMBER);
    EXPECT_EQ(none.Real(), 0);
    EXPECT_TRUE(Call("ds_priority_find_max", {p}).Undefined());
    EXPECT_TRUE(Call("ds_priority_find_priority", {p, Num(1)}).Undefined());
    Call("ds_priority_add", {p, Num(10), Num(1)});
    Call("ds_priority_add", {p, Num(20), Num(5)});
    Call("ds_priority_add", {p, Num(30), Num(3)});
    // Value 30 moves from priority 3 to 9 and so passes value 20 at priority 5. It is the maximum
    // taken out next. Value 10, at priority 1, is the minimum, and 20 is what remains.
    Call("ds_priority_change_priority", {p, Num(30), Num(9)});
    EXPECT_EQ(Call("ds_priority_find_priority", {p, Num(30)}).Real(), 9);
    EXPECT_EQ(Call("ds_priority_delete_max", {p}).Real(), 30);
    EXPECT_EQ(Call("ds_priority_find_min", {p}).Real(), 10);
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).Real(), 10);
    EXPECT_EQ(Call("ds_priority_size", {p}).Real(), 1);
}
}  // namespace VH_UNITY_ID
