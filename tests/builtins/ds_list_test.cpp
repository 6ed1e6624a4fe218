/*
 * Checks the growable list CDS_List by calling its methods directly. The tests follow three
 * things: how size and capacity move as elements are added or written past the end, what a slot
 * holds when no one has stored into it, and how many references a stored string has. Strings serve
 * as probes, because their count shows whether a slot took or gave back its share. Search, sort,
 * shuffle and copy are then run on lists with mixed kinds of values.
 */
#include <climits>
#include <map>

#include "runner/core/base/random.h"
#include "tests/builtins/ds_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
using DsList = DsTest;

// Appends 0 to n - 1, so in a list that was empty each value equals its index, and a later check
// can tell from the value which element has moved.
void Fill(CDS_List& list, int n) {
    for (int i = 0; i < n; ++i) {
        RValue v = Num(i);
        list.Add(&v);
    }
}
}  // namespace

TEST_F(DsList, AddGrowsBySixteenThenByAnEighth) {
    CDS_List list;
    RValue v = Num(1);
    list.Add(&v);
    EXPECT_EQ(list.Capacity(), 16);
    // An eighth of 128 is 16, so 128 grows to 144, where both steps agree. An eighth of 256 is 32,
    // which gives 288 and shows that the step is no longer a fixed 16.
    struct {
        int before, after;
    } cases[] = {{128, 144}, {256, 288}};
    for (auto c : cases) {
        CDS_List grown;
        // For a wanted capacity of 128 the index is 111, which makes the count 112 and the
        // capacity 112 + 16 = 128.
        grown.Set(c.before - 17, &v, nullptr);  // Set grows to count + 16
        while (grown.Size() < grown.Capacity()) grown.Add(&v);
        ASSERT_EQ(grown.Capacity(), c.before);
        // The list is exactly full here, so this one Add has to grow it.
        grown.Add(&v);
        EXPECT_EQ(grown.Capacity(), c.after);
    }
}

// Storage outlives the capacity it was made for: whatever a shrink, a clear or a delete leaves
// there must read as zeros once the list extends over it again.
TEST_F(DsList, ExtendingOverOldStorageReadsZeros) {
    Str s("old");
    CDS_List small;
    Fill(small, 2);
    for (int way = 0; way < 3; ++way) {
        CDS_List list;
        // Puts a string in 300 slots, so that a stale slot would show up later as a string and not
        // as a zero.
        for (int i = 0; i < 300; ++i) list.Add(&s.v);
        if (way == 0) list.Copy(&small);
        if (way == 1) list.Clear();
        if (way == 2)
            while (list.Size() > 2) list.Delete(0);
        RValue v = Num(9);
        // Index 250 lies below the 300 slots filled before, so the gap that Set opens covers slots
        // that once held strings. The check starts at 2 because two of the three ways leave live
        // elements in slots 0 and 1.
        list.Set(250, &v, nullptr);
        for (int i = 2; i < 250; ++i) {
            ASSERT_EQ(list.GetItem(i)->kind, uint32_t{KIND_NUMBER}) << "way " << way << " slot " << i;
            ASSERT_EQ(list.GetItem(i)->real, 0) << "way " << way << " slot " << i;
        }
    }
}

TEST_F(DsList, SetExtendsWithZerosAndRejectsBadIndices) {
    CDS_List list;
    Str s("five");
    RValue previous = Undefined();
    // On success Set hands back the pointer it was given for the previous value; the rejected
    // indices below give null.
    EXPECT_EQ(list.Set(5, &s.v, &previous), &previous);
    EXPECT_EQ(list.Size(), 6);
    // The count becomes 5 + 1 = 6, and growth adds 16 to it.
    EXPECT_EQ(list.Capacity(), 22);
    // Slot 5 did not exist before, so its previous value reads as a number, not as the undefined
    // that the variable started with.
    EXPECT_EQ(RValue_Kind(&previous), uint32_t{KIND_NUMBER});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.GetItem(i)->kind, uint32_t{KIND_NUMBER});
        EXPECT_EQ(list.GetItem(i)->real, 0);
    }
    EXPECT_EQ(Text(list.GetItem(5)), "five");
    RValue seven = Num(7);
    list.Set(5, &seven, &previous);
    EXPECT_EQ(Text(&previous), "five") << "previous is a copy of the old value";
    // The copy handed out holds its own reference to the string, so the caller has to release it.
    RValue_Release(&previous);

    EXPECT_EQ(list.Set(-1, &seven, nullptr), nullptr);
    EXPECT_STREQ(Error_LastText(), "DS_LIST index is negative (-1)\n");
    EXPECT_EQ(list.Set(INT32_MAX, &seven, nullptr), nullptr) << "index + 1 would overflow";
    // Index INT32_MAX - 16 needs a count of INT32_MAX - 15, which still fits; only the 16 spare
    // slots push it past the limit.
    EXPECT_EQ(list.Set(INT32_MAX - 16, &seven, nullptr), nullptr) << "count + 16 would overflow";
    EXPECT_EQ(list.Size(), 6);
}

TEST_F(DsList, InsertDeleteAndReplaceRespectTheirBounds) {
    CDS_List list;
    Fill(list, 3);
    RValue nine = Num(9);
    list.Insert(3, &nine);
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(list.GetItem(3)->real, 9) << "insert at count appends";
    list.Insert(5, &nine);
    list.Insert(-1, &nine);
    EXPECT_EQ(list.Size(), 4) << "insert past count + 0 does nothing";
    list.Insert(0, &nine);
    EXPECT_EQ(list.GetItem(0)->real, 9);
    EXPECT_EQ(list.GetItem(1)->real, 0);

    Str s("gone");
    // The list is 9, 0, 1, 2, 9 at this point. Slot 1 becomes the string, and deleting it moves
    // the rest down, so slot 1 then holds 1.
    list.Replace(1, &s.v);
    list.Delete(1);
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(list.GetItem(1)->real, 1);
    list.Delete(4);
    EXPECT_EQ(list.Size(), 4);
    // Index 4 equals the count. Insert would append there, but Replace needs an existing element
    // and reports an error.
    list.Replace(4, &nine);
    EXPECT_STREQ(Error_LastText(), "ds_list_replace :: Trying to access an out-of-bounds index [| 4]");
    EXPECT_EQ(list.GetItem(4), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST_F(DsList, AnElementStoredIntoItsOwnListSurvivesGrowth) {
    CDS_List list;
    Str s("self");
    list.Add(&s.v);
    // One string and 15 numbers fill the first capacity of 16, so the next Add must move the
    // storage while its argument still points into it.
    Fill(list, 15);
    ASSERT_EQ(list.Size(), list.Capacity());
    list.Add(list.GetItem(0));     // grows: the argument's storage moves
    list.Insert(0, list.GetItem(0));
    list.Set(3, list.GetItem(3), nullptr);
    EXPECT_EQ(Text(list.GetItem(0)), "self");
    EXPECT_EQ(Text(list.GetItem(1)), "self");
    // The copy added at slot 16 was moved up by one when Insert put another at the front.
    EXPECT_EQ(Text(list.GetItem(17)), "self");
    // One reference belongs to the local string and one to each of slots 0, 1 and 17.
    EXPECT_EQ(s.v.str->refCount.load(), 4);
}

TEST_F(DsList, FindIndexUsesThePrecision) {
    CDS_List list;
    Str text("0.3");
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so an exact comparison would miss it.
    RValue sum = Num(0.1 + 0.2);
    RValue four = Num(4);
    list.Add(&four);
    list.Add(&sum);
    RValue target = Num(0.3);
    EXPECT_EQ(list.FindIndex(&target), 1);
    // 4.4 is 0.4 away from 4: outside the starting precision, but inside the 0.5 set below.
    RValue near = Num(4.4);
    EXPECT_EQ(list.FindIndex(&near), -1);
    Ds_SetPrecision(0.5);
    EXPECT_EQ(list.FindIndex(&near), 0);
}

TEST_F(DsList, SortOrdersNumericStringsAsNumbers) {
    CDS_List list;
    RValue three = Num(3), two = Num(2);
    // Compared as text, "10" would come before "2"; as a number it comes after 3.
    Str ten("10");
    list.Add(&three);
    list.Add(&ten.v);
    list.Add(&two);
    list.Sort(true);
    EXPECT_EQ(list.GetItem(0)->real, 2);
    EXPECT_EQ(list.GetItem(1)->real, 3);
    EXPECT_EQ(Text(list.GetItem(2)), "10");
    list.Sort(false);
    EXPECT_EQ(Text(list.GetItem(0)), "10");
    EXPECT_EQ(list.GetItem(2)->real, 2);
}

TEST_F(DsList, SortAndShuffleKeepEveryElementWhateverTheKinds) {
    CDS_List list;
    Str word("word"), digits("12");
    RValue undef = Undefined(), arr;
    NewArray(&arr);
    for (int i = 0; i < 40; ++i) {
        const RValue* pick[] = {&word.v, &digits.v, &undef, &arr};
        RValue n = Num(i % 7);
        // Every fifth element is a number, with repeats because of i % 7; the others cycle through
        // string, numeric string, undefined and array. With such a mix only the count of each kind
        // is checked, not the order.
        list.Add(i % 5 == 4 ? &n : pick[i % 4]);
    }
    auto census = [&list] {
        std::map<uint32_t, int> kinds;
        for (int i = 0; i < list.Size(); ++i) ++kinds[RValue_Kind(list.GetItem(i))];
        return kinds;
    };
    auto before = census();
    int32_t wordRefs = word.v.str->refCount.load();
    Random_SetSeed(7);
    list.Shuffle();
    list.Sort(true);
    list.Sort(false);
    EXPECT_EQ(list.Size(), 40);
    EXPECT_EQ(census(), before);
    EXPECT_EQ(word.v.str->refCount.load(), wordRefs);
    RValue_Release(&arr);
}

TEST_F(DsList, CopyTakesEverySlotAndOntoItselfIsNoChange) {
    CDS_List a, b;
    Str s("shared");
    a.Add(&s.v);
    Fill(a, 2);
    a.GetItem(1)->kind |= DS_MARK_LIST;
    Fill(b, 30);
    b.Copy(&a);
    EXPECT_EQ(b.Size(), 3);
    EXPECT_EQ(b.Capacity(), a.Capacity());
    EXPECT_EQ(Text(b.GetItem(0)), "shared");
    EXPECT_EQ(b.GetItem(1)->kind, KIND_NUMBER | DS_MARK_LIST) << "marks travel";
    // The local string, slot 0 of a and slot 0 of b hold one reference each. Copying a onto itself
    // must leave this at 3.
    EXPECT_EQ(s.v.str->refCount.load(), 3);
    a.Copy(&a);
    EXPECT_EQ(a.Size(), 3);
    EXPECT_EQ(Text(a.GetItem(0)), "shared");
    EXPECT_EQ(s.v.str->refCount.load(), 3);
    // A null source empties the list, which gives back the reference b held.
    b.Copy(nullptr);
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(s.v.str->refCount.load(), 2);
}

TEST_F(DsList, ClearKeepsTheStorageAndZeroFillsIt) {
    CDS_List list;
    Str s("x");
    Fill(list, 20);
    list.Add(&s.v);
    int32_t capacity = list.Capacity();
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.Capacity(), capacity);
    EXPECT_EQ(s.v.str->refCount.load(), 1);
    RValue previous;
    // Writing slot 2 brings slots 0 and 1 back into the list. Slot 1 held the number 1 before the
    // clear, so reading 0 there shows that it was wiped.
    list.Set(2, &s.v, &previous);
    EXPECT_EQ(list.GetItem(0)->kind, uint32_t{KIND_NUMBER});
    EXPECT_EQ(list.GetItem(1)->real, 0);
}
}  // namespace VH_UNITY_ID
