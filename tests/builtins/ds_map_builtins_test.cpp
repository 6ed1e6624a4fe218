/*
 * Runs the ds_map script functions by name through Call and checks the result, its kind and any
 * error text. Create gives a handle that is passed back as the first argument of later calls. The
 * tests cover what each way of storing reports, how a map owns a nested list, which arguments are
 * refused, and how keys and values come out as arrays or as text.
 */
#include "runner/core/ds/ds_map.h"
#include "tests/builtins/ds_builtins_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

TEST_F(DsBuiltins, MapAddReplaceAndSetReportWhatHappened) {
    RValue m = Create("ds_map_create");
    // The upper 32 bits hold 0x2000002 and the lower 32 bits the index, which is 0 for the first
    // map.
    EXPECT_EQ(static_cast<uint64_t>(m.i64), uint64_t{0x2000002} << 32);
    Str key("k");
    // The result is 1 when the entry was stored and 0 when the key was already there.
    EXPECT_EQ(Call("ds_map_add", {m, key.v, Num(1)}).Real(), 1);
    EXPECT_EQ(Call("ds_map_add", {m, key.v, Num(2)}).Real(), 0);
    EXPECT_EQ(Call("ds_map_find_value", {m, key.v}).Real(), 1) << "add keeps the old value";

    EXPECT_EQ(Call("ds_map_replace", {m, Num(5), Num(50)}).Real(), 0) << "absent: added";
    EXPECT_EQ(Call("ds_map_find_value", {m, Num(5)}).Real(), 50);
    EXPECT_EQ(Call("ds_map_replace", {m, Num(5), Num(51)}).Real(), 1);
    EXPECT_EQ(Call("ds_map_find_value", {m, Num(5)}).Real(), 51);

    EXPECT_EQ(Call("ds_map_set_post", {m, Num(9), Num(90)}).Real(), 90) << "new key: the new value";
    EXPECT_EQ(Call("ds_map_set_post", {m, Num(9), Num(91)}).Real(), 90) << "existing key: the old value";
    // set_post answers with the value from before the write, while set_pre answers with the value
    // just written, here 92 and not 91.
    EXPECT_EQ(Call("ds_map_set_pre", {m, Num(9), Num(92)}).Real(), 92);
    // The keys are "k", 5 and 9; the repeated writes added no entries.
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 3);
    EXPECT_TRUE(Call("ds_map_find_value", {m, Num(404)}).Undefined());
}

TEST_F(DsBuiltins, NestedListIsMarkedOwnedAndHandedOutWithoutTheMark) {
    RValue m = Create("ds_map_create");
    RValue l = Create("ds_list_create");
    Str key("items");
    // add_list stores the handle with a mark in its kind. That mark is what ds_map_is_list reads
    // and what makes the map destroy the list along with itself.
    EXPECT_EQ(Call("ds_map_add_list", {m, key.v, l}).Real(), 1);
    Result isList = Call("ds_map_is_list", {m, key.v});
    EXPECT_EQ(isList.Kind(), KIND_BOOL);
    EXPECT_EQ(isList.Real(), 1);
    EXPECT_EQ(Call("ds_map_is_map", {m, key.v}).Real(), 0);
    Result found = Call("ds_map_find_value", {m, key.v});
    EXPECT_EQ(found.value.get()->kind, l.kind) << "no mark on the copy";
    EXPECT_EQ(found.value.get()->i64, l.i64);
    Str absent("nope");
    // An absent key gives undefined, so a script can tell it from a value that is present but is
    // not a list.
    EXPECT_TRUE(Call("ds_map_is_list", {m, absent.v}).Undefined());

    Call("ds_map_destroy", {m});
    // Maps and lists are numbered separately, so the first list has index 0 just as the first map
    // does.
    EXPECT_EQ(Ds_Find(DS_KIND_LIST, 0), nullptr) << "the map owned the list";
    Call("ds_map_destroy", {m});  // a second destroy does nothing
    EXPECT_EQ(Call("ds_map_destroy", {m}).error, "");
}

TEST_F(DsBuiltins, MapArgumentErrors) {
    RValue m = Create("ds_map_create");
    RValue l = Create("ds_list_create");
    Str key("k");
    // The map is offered as a value for itself; it is refused before anything is stored, as the
    // size check below confirms.
    Result same = Call("ds_map_replace_map", {m, key.v, m});
    EXPECT_EQ(same.error, "Unable to use same map for replace");
    EXPECT_EQ(same.Real(), 0);
    EXPECT_EQ(Call("ds_map_replace_list", {m, key.v, Num(-1)}).error, "Invalid list index for value");
    EXPECT_EQ(Call("ds_map_replace_map", {m, key.v, Num(7)}).error, "Invalid map index for value");
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 0) << "nothing stored";

    Result notArray = Call("ds_map_keys_to_array", {m, Num(5)});
    EXPECT_EQ(notArray.error, "expected array got number\n");
    EXPECT_TRUE(notArray.Undefined());

    // The handle carries its kind, so a list is refused even though its index is also that of a
    // live map. The message has to name both kinds.
    Result wrongKind = Call("ds_map_size", {l});
    EXPECT_NE(wrongKind.error.find("ds_list"), std::string::npos) << wrongKind.error;
    EXPECT_NE(wrongKind.error.find("ds_map"), std::string::npos) << wrongKind.error;

    // replace_list of a live list stores it marked.
    EXPECT_EQ(Call("ds_map_replace_list", {m, key.v, l}).Real(), 0);
    EXPECT_EQ(Call("ds_map_is_list", {m, key.v}).Real(), 1);
}

TEST_F(DsBuiltins, KeysToArrayAppendsToAPassedArrayInBucketOrder) {
    RValue m = Create("ds_map_create");
    // With no array passed the function makes a new one, and an empty map gives an array of length
    // 0, not undefined.
    Result empty = Call("ds_map_keys_to_array", {m});
    ASSERT_EQ(empty.Kind(), KIND_ARRAY);
    EXPECT_EQ(empty.value.get()->arr->length, 0);

    Call("ds_map_add", {m, Num(10), Num(100)});
    Call("ds_map_add", {m, Num(20), Num(200)});
    // Which key comes first depends on the hashes of 10 and 20, so the order is asked for here and
    // not assumed.
    RValue first = *Call("ds_map_find_first", {m}).value.get();
    RValue last = *Call("ds_map_find_last", {m}).value.get();

    LocalValue array;
    NewArray(array.get());
    RValue two = Num(2);
    // The array already holds 1 in slot 0, so it has two elements before the call and four after
    // the two keys are appended.
    RValue_SetArrayElement(array.get(), &two, nullptr, 1);
    Result keys = Call("ds_map_keys_to_array", {m, *array.get()});
    ASSERT_EQ(keys.Kind(), KIND_ARRAY);
    RValueArray* a = keys.value.get()->arr;
    ASSERT_EQ(a->length, 4);
    EXPECT_EQ(a->elements[0].real, 1);
    EXPECT_EQ(a->elements[1].real, 2);
    EXPECT_EQ(a->elements[2].real, first.real);
    EXPECT_EQ(a->elements[3].real, last.real);

    Result values = Call("ds_map_values_to_array", {m});
    ASSERT_EQ(values.value.get()->arr->length, 2);
    // Each value is ten times its key, so this holds in either order and shows that values are
    // walked in the same order as keys.
    EXPECT_EQ(values.value.get()->arr->elements[0].real, first.real * 10);
    // Both the last key and a key that is not in the map give undefined, so the result alone does
    // not tell the two apart.
    EXPECT_TRUE(Call("ds_map_find_next", {m, last}).Undefined());
    EXPECT_TRUE(Call("ds_map_find_next", {m, Num(999)}).Undefined());
}

TEST_F(DsBuiltins, MapTextRoundTripsThroughWriteAndRead) {
    RValue m = Create("ds_map_create");
    Call("ds_map_add", {m, Num(1), Num(2)});
    Result text = Call("ds_map_write", {m});
    ASSERT_EQ(text.Kind(), KIND_STRING);
    RValue other = Create("ds_map_create");
    Call("ds_map_read", {other, *text.value.get()});
    // The lookup uses the number 1, so the key has to come back from the text as a number; the
    // string "1" would be another key.
    EXPECT_EQ(Call("ds_map_find_value", {other, Num(1)}).Real(), 2);
}
}  // namespace VH_UNITY_ID
