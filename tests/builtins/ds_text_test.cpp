/*
 * Checks the hexadecimal text format that containers are saved in and read back from. A text
 * starts with a little-endian int32 that identifies structure and version, followed by counts and
 * typed values. The tests compare written bytes, read texts of older versions and legacy layouts,
 * and feed in damaged ones. A refused text leaves a list, queue or grid as it was, while a map is
 * cleared before its text is read.
 */
#include <string>

#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_text.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/ds/ds_text.h"
#include "tests/builtins/ds_test_util.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
using DsText = DsTest;

// The text of a container, freed after the copy.
template <class C>
std::string Written(const C& c) {
    // WriteToString allocates the buffer and the caller must free it with VH_FREE, hence the copy
    // into a string first.
    char* text = nullptr;
    c.WriteToString(&text);
    std::string s = text ? text : "";
    VH_FREE(text);
    return s;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Sets the raw 64-bit payload, so handles and integers can be built without a helper for each
// kind.
RValue Typed(uint32_t kind, int64_t payload) {
    RValue v{};
    v.i64 = payload;
    v.kind = kind;
    return v;
}

// Little-endian int32 as hexadecimal text.
std::string I32(int32_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < 4; ++i) {
        // The low byte comes first: 303 is 0x12F and gives 2F010000. The digits within a byte keep
        // their usual order.
        uint8_t b = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}
}  // namespace

TEST_F(DsText, ListTextsHaveTheDocumentedBytes) {
    CDS_List list;
    // Header 303 and a count of 0, four bytes each.
    EXPECT_EQ(Written(list), "2F01000000000000");
    RValue one = Num(1);
    list.Add(&one);
    // After the header and a count of 1 comes kind 0 for a number, then the double 1.0 with its
    // lowest byte first.
    EXPECT_EQ(Written(list), "2F01000001000000" "00000000" "000000000000F03F");
    Str ab("ab");
    CDS_List strings;
    strings.Add(&ab.v);
    // A string is kind 1, its length in bytes, then the bytes without a terminator.
    EXPECT_EQ(Written(strings), "2F01000001000000" "01000000" "02000000" "6162");

    CDS_List back;
    EXPECT_TRUE(back.ReadFromString(Lower(Written(list)).c_str(), false)) << "lowercase reads the same";
    ASSERT_EQ(back.Size(), 1);
    EXPECT_EQ(back.GetItem(0)->real, 1);
    // The reader treats the first pair that is not hexadecimal as the end. All the data the list
    // needs comes before it, so the text is accepted.
    EXPECT_TRUE(back.ReadFromString((Written(strings) + "zz0000").c_str(), false)) << "data end at a non-hex pair";
    EXPECT_EQ(Text(back.GetItem(0)), "ab");
}

TEST_F(DsText, EveryKindRoundTripsThroughAList) {
    CDS_List list;
    RValue values[] = {Num(2.5), Typed(KIND_INT32, -7), Typed(KIND_INT64, int64_t{1} << 40),
                       Typed(KIND_REF, (int64_t{0x2000001} << 32) | 3), Typed(KIND_UNDEFINED, 0), Num(1)};
    // Built as the number 1 and relabelled, so a bool's payload is a double.
    values[5].kind = KIND_BOOL;
    for (RValue& v : values) list.Add(&v);
    RValue marked = Num(4);
    marked.kind |= DS_MARK_MAP;
    list.Add(&marked);
    RValue array;
    NewArray(&array);
    list.Add(&array);
    RValue_Release(&array);

    CDS_List back;
    ASSERT_TRUE(back.ReadFromString(Written(list).c_str(), false));
    ASSERT_EQ(back.Size(), 8);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.GetItem(i)->kind, values[i].kind) << i;
        // Only the low 32 bits belong to an int32. The sign extension of -7 in the upper half is
        // not part of the value and is not compared.
        if (i == 1) EXPECT_EQ(back.GetItem(i)->i32, values[i].i32);
        else EXPECT_EQ(back.GetItem(i)->i64, values[i].i64) << i;
    }
    // An id read back is a plain number, so the new list does not claim to own map 4 as the
    // original does.
    EXPECT_EQ(back.GetItem(6)->kind, uint32_t{KIND_NUMBER}) << "marks are not written";
    ASSERT_EQ(back.GetItem(7)->kind, uint32_t{KIND_ARRAY});
    EXPECT_EQ(back.GetItem(7)->arr->length, 1);
    EXPECT_EQ(back.GetItem(7)->arr->elements[0].real, 1);
}

TEST_F(DsText, UnsupportedKindsAreReportedAndReadAsUndefined) {
    vhtest::ConsoleCapture capture;
    CDS_List list;
    RValue vec3 = Typed(KIND_VEC3, 0);
    list.Add(&vec3);
    std::string text = Written(list);
    // Only the kind is written, with no payload after it; the reader makes the same assumption and
    // so stays in step with the data.
    EXPECT_EQ(text, "2F01000001000000" "04000000");
    EXPECT_TRUE(capture.Contains("Attempting to WriteValue for unsupported type 4\n"));
    CDS_List back;
    ASSERT_TRUE(back.ReadFromString(text.c_str(), false));
    EXPECT_EQ(back.GetItem(0)->kind, uint32_t{KIND_UNDEFINED});
    EXPECT_TRUE(capture.Contains("Attempting to ReadValue for unsupported type 4\n"));
}

TEST_F(DsText, OlderVersionsAndLegacyRecords) {
    CDS_List list;
    // Version 2: an array of row count 1 is one-dimensional, of row count 2 an array of arrays.
    std::string v2 = I32(302) + I32(2) + I32(2) + I32(1) + I32(1) + I32(0) + "000000000000F03F" + I32(2) + I32(2) +
                     I32(1) + I32(0) + "0000000000000040" + I32(0);
    // The first item is kind 2, row count 1, row length 1, then the number 1. The second has row
    // count 2: a row of length 1 holding the number 2, then a row of length 0.
    ASSERT_TRUE(list.ReadFromString(v2.c_str(), false));
    RValue* flat = list.GetItem(0);
    RValue* rows = list.GetItem(1);
    ASSERT_EQ(flat->kind, uint32_t{KIND_ARRAY});
    EXPECT_EQ(flat->arr->length, 1);
    EXPECT_EQ(flat->arr->elements[0].real, 1);
    ASSERT_EQ(rows->arr->length, 2);
    EXPECT_EQ(rows->arr->elements[0].arr->elements[0].real, 2);
    EXPECT_EQ(rows->arr->elements[1].arr->length, 0);

    // Version 1: one row is still an array of arrays.
    std::string v1 = I32(301) + I32(1) + I32(2) + I32(1) + I32(1) + I32(0) + "000000000000F03F";
    // The same array record as the first one above, but under header 301 it gains an outer array.
    ASSERT_TRUE(list.ReadFromString(v1.c_str(), false));
    EXPECT_EQ(list.GetItem(0)->arr->elements[0].arr->elements[0].real, 1);

    // Legacy records: kind, double, text; the text counts only for kind 1.
    std::string legacy = I32(303) + I32(2) + I32(1) + "0000000000000000" + I32(1) + "41" + I32(0) + "000000000000F03F" +
                         I32(1) + "42";
    // Each record is a kind, a double, a text length and the text. The second is kind 0, so its
    // text 42 is only stepped over and the double 1.0 is used.
    ASSERT_TRUE(list.ReadFromString(legacy.c_str(), true));
    EXPECT_EQ(Text(list.GetItem(0)), "A");
    EXPECT_EQ(list.GetItem(1)->real, 1);
}

TEST_F(DsText, ShortTextsReadAsZerosAndBadTextsAreRefused) {
    CDS_List list;
    RValue keep = Num(9);
    list.Add(&keep);
    std::string short3 = I32(303) + I32(3) + I32(0) + "000000000000F03F";
    // The count says three but only one value follows. Missing bytes read as zero, and a zero kind
    // with a zero payload is the number 0.
    ASSERT_TRUE(list.ReadFromString(short3.c_str(), false));
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(list.GetItem(0)->real, 1);
    EXPECT_EQ(list.GetItem(2)->real, 0);

    // Brings the size to 4, so the check after each refusal cannot pass by matching the three
    // items read before.
    list.Add(&keep);
    const std::string refused[] = {
        I32(203) + I32(0),                                   // another structure
        I32(304) + I32(0),                                   // unknown version
        I32(303) + I32(-1),                                  // negative count
        I32(303) + I32(1000000),                             // count beyond the data
        I32(303) + I32(1) + I32(1) + I32(-5),                // negative string length
        I32(303) + I32(1) + I32(1) + I32(100) + "41",        // string longer than the data
        I32(303) + I32(1) + I32(2) + I32(0x7FFFFFFF),        // array longer than the data
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(list.ReadFromString(text.c_str(), false)) << text;
        EXPECT_EQ(list.Size(), 4) << "a refused text leaves the list: " << text;
    }
    EXPECT_FALSE(list.ReadFromString(nullptr, false));
    std::string deep = I32(303) + I32(1);
    // Each step opens an array of length 1 whose only element is the next array, giving a thousand
    // levels.
    for (int i = 0; i < 1000; ++i) deep += I32(2) + I32(1);
    EXPECT_FALSE(list.ReadFromString(deep.c_str(), false)) << "nesting deeper than the reader goes";
}

TEST_F(DsText, MapsWriteInBucketOrderAndReadBack) {
    CDS_Map map;
    Str k("k"), v("v");
    RValue one = Num(1), nested = Num(3);
    nested.kind |= DS_MARK_MAP;
    map.Add(&k.v, &v.v);
    map.Add(&one, &nested);
    std::string text = Written(map);
    // 9301 is the low half of 403, the map header, followed by a count of 2. The order of the
    // entries depends on the buckets, so only this start is compared.
    EXPECT_EQ(text.substr(0, 16), "9301000002000000");

    CDS_Map back(16);
    ASSERT_TRUE(back.ReadFromString(text.c_str()));
    EXPECT_EQ(back.Size(), 2);
    EXPECT_EQ(Text(&back.Find(&k.v)->value), "v");
    EXPECT_EQ(back.Find(&one)->value.kind, uint32_t{KIND_NUMBER}) << "the mark is not kept";
    // Removes the mark from the original, so the local map no longer claims map 3 when it is
    // destroyed.
    map.Find(&one)->value.kind = KIND_NUMBER;

    EXPECT_FALSE(back.ReadFromString("2F01000000000000")) << "a list text";
    // Unlike a list, the map loses its old entries even when the new text is refused.
    EXPECT_TRUE(back.Empty()) << "the map is cleared first";
    EXPECT_FALSE(back.ReadFromString("9"));
}

TEST_F(DsText, LegacyMapTexts) {
    CDS_Map map;
    Str k("k"), key2("kk");
    // An entry is a type digit, the key and the value, separated by colons. Digit 1 means a text
    // key, 6B being k, and a number value given by the bits of a double.
    ASSERT_TRUE(map.ReadFromString("1:6B:3FF0000000000000"));
    ASSERT_EQ(map.Size(), 1);
    EXPECT_EQ(map.Find(&k.v)->value.real, 1);
    // Digit 3 has text for both key and value; digit 0 has numbers for both. The key 3FF0 is
    // filled up with zeros on the right to the bits of 1.0.
    ASSERT_TRUE(map.ReadFromString("3:6B:76,0:3FF0:6B6B"));
    EXPECT_EQ(Text(&map.Find(&k.v)->value), "v");
    RValue one = Num(1);
    ASSERT_NE(map.Find(&one), nullptr);
    EXPECT_EQ(static_cast<uint64_t>(map.Find(&one)->value.i64), 0x6B6B000000000000u) << "most significant byte first";
    ASSERT_TRUE(map.ReadFromString("1:6B:00,1:6B:3FF0"));
    // Both entries have the key k, so a lookup before adding would have left one.
    EXPECT_EQ(map.Size(), 2) << "legacy entries are added without looking for the key";

    // In order: no value, an odd number of key digits, more than the sixteen digits a double
    // takes, an unknown type digit, a comma with nothing after it, and a key that is not
    // hexadecimal.
    const char* bad[] = {"1:6B", "1:6:00", "1:6B:3FF00000000000000000", "4:6B:00", "1:6B:00,", "1:zz:00"};
    for (const char* text : bad) EXPECT_FALSE(map.ReadFromString(text)) << text;
}

TEST_F(DsText, OtherContainersKeepTheirLayout) {
    CDS_Stack stack;
    RValue a = Num(1), b = Num(2);
    stack.Push(&a);
    stack.Push(&b);
    // Values are written from the bottom up, so pushing them in reading order puts 2 on top again.
    EXPECT_EQ(Written(stack), I32(103) + I32(2) + I32(0) + "000000000000F03F" + I32(0) + "0000000000000040");
    CDS_Stack stackBack;
    ASSERT_TRUE(stackBack.ReadFromString(Written(stack).c_str(), false));
    EXPECT_EQ(stackBack.Top()->real, 2);

    CDS_Priority pq;
    Str va("a"), vb("b");
    RValue two = Num(2), one = Num(1);
    pq.Add(&va.v, &two);
    pq.Add(&vb.v, &one);
    // All priorities come first and then all values, in the same order, so the reader has to pair
    // them by position.
    EXPECT_EQ(Written(pq), I32(503) + I32(2) + I32(0) + "0000000000000040" + I32(0) + "000000000000F03F" + I32(1) +
                               I32(1) + "61" + I32(1) + I32(1) + "62");
    CDS_Priority pqBack;
    ASSERT_TRUE(pqBack.ReadFromString(Written(pq).c_str(), false));
    EXPECT_EQ(Text(pqBack.FindMax()), "a");

    CDS_Queue queue;
    for (int i = 0; i < 3; ++i) {
        RValue v = Num(i);
        queue.Enqueue(&v);
    }
    // Moves the head to 1, so the test can see that positions are saved and not just the live
    // values.
    queue.Dequeue();
    CDS_Queue queueBack;
    ASSERT_TRUE(queueBack.ReadFromString(Written(queue).c_str(), false));
    EXPECT_EQ(queueBack.HeadIndex(), 1);
    EXPECT_EQ(queueBack.TailIndex(), 3);
    EXPECT_EQ(queueBack.Capacity(), queue.Capacity());
    EXPECT_EQ(queueBack.Head()->real, 1);
    // The pairs are a head past the tail, negative positions, and a tail of 5 with only two stored
    // values.
    for (auto [tail, head] : {std::pair{1, 2}, std::pair{-1, -1}, std::pair{5, 0}}) {
        std::string text = I32(203) + I32(tail) + I32(head) + I32(2) + I32(0) + "0000000000000000" + I32(5);
        EXPECT_FALSE(queueBack.ReadFromString(text.c_str(), false)) << tail << " " << head;
        // Still the head from the good text, so a refusal does not leave the queue half replaced.
        EXPECT_EQ(queueBack.HeadIndex(), 1);
    }
}

TEST_F(DsText, GridsWriteXMajorAndRefuseOversizedCells) {
    CDS_Grid grid(2, 3);
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 3; ++y) {
            RValue v = Typed(KIND_INT32, x * 10 + y);
            grid.SetCell(x, y, &v);
        }
    std::string expected = I32(603) + I32(2) + I32(3);
    // The x index is the outer one: the whole column x = 0 with cells 0, 1, 2 comes before 10, 11,
    // 12.
    for (int cell : {0, 1, 2, 10, 11, 12}) expected += I32(KIND_INT32) + I32(cell);
    EXPECT_EQ(Written(grid), expected);
    CDS_Grid back(1, 1);
    ASSERT_TRUE(back.ReadFromString(expected.c_str(), false));
    EXPECT_EQ(back.Width(), 2);
    EXPECT_EQ(back.Cell(1, 2)->i32, 12);
    // The product is ten billion cells, more than an int32 can count, and the text holds none of
    // them.
    EXPECT_FALSE(back.ReadFromString((I32(603) + I32(100000) + I32(100000)).c_str(), false));
    EXPECT_FALSE(back.ReadFromString((I32(303) + I32(0)).c_str(), false));
    EXPECT_EQ(back.Width(), 2) << "a refused text leaves the grid";
}

TEST_F(DsText, SecureHeaderComparesEightyCharacters) {
    std::string header(80, 'A');
    EXPECT_TRUE(DsMapSecure_HeaderMatches((header + "rest").c_str(), header.c_str()));
    // One character short of eighty is refused, while the extra characters in the line above are
    // ignored.
    EXPECT_FALSE(DsMapSecure_HeaderMatches(header.substr(0, 79).c_str(), header.c_str()));
    std::string other = header;
    // Index 77 is near the end of the compared range, so a comparison that stopped well short
    // would miss it.
    other[77] = 'B';
    EXPECT_FALSE(DsMapSecure_HeaderMatches(other.c_str(), header.c_str()));
    EXPECT_FALSE(DsMapSecure_HeaderMatches(nullptr, header.c_str()));
}
}  // namespace VH_UNITY_ID
