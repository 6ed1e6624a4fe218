/*
 * Exercises the queue, stack and priority queue directly, without the id tables. Removal from a
 * queue or stack returns a pointer to the slot, and Ds_TakeSlot then moves the value out, so the
 * slot must be taken before the container is used again. The priority queue instead writes the
 * removed value to a result. String reference counts show whether copies, clears and removals
 * balance.
 */
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "tests/builtins/ds_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
using DsQueues = DsTest;
}  // namespace

TEST_F(DsQueues, SeventeenDequeuesOfTwentyCompactTheQueue) {
    CDS_Queue q;
    Str s("seventeenth");
    for (int i = 0; i < 20; ++i) {
        RValue n = Num(i);
        // Item 16, the seventeenth, is a string, so the dequeue that triggers compaction returns a
        // value with a reference count to check.
        q.Enqueue(i == 16 ? &s.v : &n);
    }
    RValue taken = Undefined();
    for (int i = 0; i < 16; ++i) {
        Ds_TakeSlot(q.Dequeue(), &taken);
        EXPECT_EQ(taken.real, i);
    }
    EXPECT_EQ(q.HeadIndex(), 16) << "16 is not above 16: no compaction yet";
    RValue* slot = q.Dequeue();
    // This dequeue moves the head to 17, above 16, so the three live values shift to the front:
    // head 0, tail 3.
    EXPECT_EQ(q.HeadIndex(), 0);
    EXPECT_EQ(q.TailIndex(), 3);
    EXPECT_EQ(q.Size(), 3);
    // The returned slot must still hold the dequeued value even though compaction has just moved
    // the storage.
    EXPECT_EQ(Text(slot), "seventeenth");
    Ds_TakeSlot(slot, &taken);
    EXPECT_EQ(Text(&taken), "seventeenth");
    RValue_Release(&taken);
    for (int i = 17; i < 20; ++i) {
        Ds_TakeSlot(q.Dequeue(), &taken);
        EXPECT_EQ(taken.real, i);
    }
    EXPECT_EQ(q.Dequeue(), nullptr);
    EXPECT_EQ(s.v.str->refCount.load(), 1);
}

TEST_F(DsQueues, QueueClearKeepsNothingAndCopyTakesTheWholeStorage) {
    CDS_Queue a, b;
    Str s("x");
    for (int i = 0; i < 3; ++i) a.Enqueue(&s.v);
    RValue taken;
    Ds_TakeSlot(a.Dequeue(), &taken);
    RValue_Release(&taken);
    b.Copy(&a);
    // The copy keeps the source's positions instead of packing the values: slot 0 stays empty and
    // the two live values sit in 1 and 2.
    EXPECT_EQ(b.HeadIndex(), 1);
    EXPECT_EQ(b.TailIndex(), 3);
    EXPECT_EQ(b.Capacity(), 16);
    EXPECT_EQ(Text(b.Head()), "x");
    b.Copy(&b);
    EXPECT_EQ(b.Size(), 2);
    // One reference for s, two in a and two in b; copying b onto itself changed nothing.
    EXPECT_EQ(s.v.str->refCount.load(), 5);
    a.Clear();
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_TRUE(a.Empty());
    EXPECT_EQ(a.Head(), nullptr);
    EXPECT_EQ(a.Tail(), nullptr);
    a.Enqueue(&s.v);
    EXPECT_EQ(Text(a.Tail()), "x");
    // One for s, two still in b, and the one just queued in a.
    EXPECT_EQ(s.v.str->refCount.load(), 4);
}

TEST_F(DsQueues, StackPopsFromTheTop) {
    CDS_Stack st;
    EXPECT_EQ(st.Pop(), nullptr);
    EXPECT_EQ(st.Top(), nullptr);
    for (int i = 0; i < 17; ++i) {
        RValue n = Num(i);
        st.Push(&n);
    }
    EXPECT_EQ(st.Top()->real, 16);
    RValue taken;
    Ds_TakeSlot(st.Pop(), &taken);
    EXPECT_EQ(taken.real, 16);
    EXPECT_EQ(st.Size(), 16);
    CDS_Stack copy;
    copy.Copy(&st);
    EXPECT_EQ(copy.Top()->real, 15);
    st.Clear();
    EXPECT_TRUE(st.Empty());
    // The copy owns its values, so clearing the source leaves all sixteen.
    EXPECT_EQ(copy.Size(), 16);
}

namespace {
struct PriorityFixture {
    CDS_Priority pq;
    Str names[4] = {Str("a"), Str("b"), Str("c"), Str("d")};
    // Slots in order: a with 5, b with 9, c with 9, d with 2. The equal pair is there to test
    // ties.
    PriorityFixture() {
        const double priorities[] = {5, 9, 9, 2};
        for (int i = 0; i < 4; ++i) {
            RValue p = Num(priorities[i]);
            pq.Add(&names[i].v, &p);
        }
    }
};
}  // namespace

TEST_F(DsQueues, PrioritySelectionTakesTheFirstOfEqualsAndFillsHolesFromTheEnd) {
    PriorityFixture f;
    EXPECT_EQ(Text(f.pq.FindMax()), "b");
    EXPECT_EQ(Text(f.pq.FindMin()), "d");
    RValue result;
    // Removes b from the second slot and moves the last entry into the hole, leaving a, d, c.
    f.pq.DeleteMax(&result);
    EXPECT_EQ(Text(&result), "b");
    RValue_Release(&result);
    EXPECT_EQ(f.pq.Size(), 3);
    EXPECT_EQ(Text(f.pq.FindMax()), "c");
    EXPECT_EQ(Text(f.pq.FindMin()), "d");
    // "d" now sits in the second slot: a second max among equals would pick it before "c".
    RValue nine = Num(9);
    f.pq.ChangePriority(&f.names[3].v, &nine);
    EXPECT_EQ(Text(f.pq.FindMax()), "d");
    EXPECT_EQ(f.pq.FindPriority(&f.names[3].v)->real, 9);
    // Removing a from the first slot brings c there, leaving c, d, both with priority 9.
    f.pq.DeleteValue(&f.names[0].v);
    EXPECT_EQ(f.pq.Size(), 2);
    EXPECT_EQ(f.pq.FindPriority(&f.names[0].v), nullptr);
    // With equal priorities the first slot wins for the minimum as well.
    EXPECT_EQ(Text(f.pq.FindMin()), "c");
}

TEST_F(DsQueues, EmptyPriorityGivesZeroOrNull) {
    CDS_Priority pq;
    RValue result = Undefined();
    pq.DeleteMin(&result);
    // The result starts undefined, so the number 0 shows that DeleteMin writes it even when there
    // is nothing to remove.
    EXPECT_EQ(result.kind, uint32_t{KIND_NUMBER});
    EXPECT_EQ(result.real, 0);
    EXPECT_EQ(pq.FindMin(), nullptr);
    EXPECT_EQ(pq.FindMax(), nullptr);
}

TEST_F(DsQueues, UncomparablePrioritiesLoseForMaxAndWinForMin) {
    CDS_Priority pq;
    Str a("a"), b("b");
    RValue one = Num(1), undef = Undefined();
    pq.Add(&a.v, &one);
    pq.Add(&b.v, &undef);
    EXPECT_EQ(Text(pq.FindMax()), "a");
    // b wins although a was added first, so this is not the tie rule at work.
    EXPECT_EQ(Text(pq.FindMin()), "b");
}

TEST_F(DsQueues, PriorityCopyAndClearBalanceReferences) {
    PriorityFixture f;
    CDS_Priority copy;
    copy.Copy(&f.pq);
    copy.Copy(&copy);
    EXPECT_EQ(copy.Size(), 4);
    // One reference each for the name, the original and the copy; the self-copy added none.
    EXPECT_EQ(f.names[1].v.str->refCount.load(), 3);
    copy.Clear();
    f.pq.Clear();
    for (auto& n : f.names) EXPECT_EQ(n.v.str->refCount.load(), 1);
}
}  // namespace VH_UNITY_ID
