/*
 * Tests CDS_Map both directly and through the DsMap functions that take an id. A key is hashed,
 * the low bits of the hash pick a bucket, and entries in a bucket keep the order in which they
 * were added; walks and lookups both rest on this. Later tests turn to ownership: a value whose
 * kind carries a map or list mark makes the map destroy that structure when it is cleared or
 * destroyed. Cycles of such marks have to end with each map destroyed once.
 */
#include "runner/core/ds/ds_map.h"

#include <cmath>

#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/base/crc32.h"
#include "tests/builtins/ds_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
using DsMap = DsTest;

// Sets the 64-bit payload and the kind separately, for kinds that Num cannot make.
RValue Typed(uint32_t kind, int64_t payload) {
    RValue v{};
    v.i64 = payload;
    v.kind = kind;
    return v;
}

// Gives null once the id is no longer live, which is how the tests see that a map was destroyed.
// Look it up again after any call that may destroy it, as the pointer does not outlive the map.
CDS_Map* MapAt(int32_t id) { return static_cast<CDS_Map*>(Ds_Find(DS_KIND_MAP, id)); }

// Makes the number form of an owning value: the id as a real, with the mark added to the kind
// bits. It does not check that the id names anything.
RValue Marked(int32_t id, uint32_t mark) {
    RValue v = Num(id);
    v.kind |= mark;
    return v;
}
}  // namespace

TEST_F(DsMap, FirstMapOfAFreshTableIsIndexZero) {
    int32_t id = DsMap_Create();
    EXPECT_EQ(id, 0);
    RValue handle;
    Ds_MakeHandle(&handle, DS_KIND_MAP, id);
    EXPECT_EQ(handle.kind, uint32_t{KIND_REF});
    EXPECT_EQ(static_cast<uint64_t>(handle.i64), uint64_t{0x2000002} << 32);
    EXPECT_TRUE(Ds_Exists(&handle, DS_KIND_MAP));
}

TEST_F(DsMap, NumericKeysAreKeyedByTheBitsOfTheirDouble) {
    CDS_Map map;
    // Four kinds that all convert to the double 1.0 and so share one key.
    RValue one = Num(1), int32One = Typed(KIND_INT32, 1), int64One = Typed(KIND_INT64, 1), yes = Num(1);
    yes.kind = KIND_BOOL;
    Str value("v");
    EXPECT_TRUE(map.Add(&one, &value.v));
    EXPECT_FALSE(map.Add(&int32One, &one));
    EXPECT_FALSE(map.Add(&int64One, &one));
    EXPECT_FALSE(map.Add(&yes, &one));
    EXPECT_EQ(map.Size(), 1);
    EXPECT_EQ(Text(&map.Find(&int64One)->value), "v") << "Add keeps the old value";

    // The two compare equal in C++, but the sign bit differs. With the key 1 from above that makes
    // three entries.
    RValue zero = Num(0), minusZero = Num(-0.0);
    map.Add(&zero, &one);
    map.Add(&minusZero, &one);
    EXPECT_EQ(map.Size(), 3) << "0 and -0 differ in their bits";

    Str numeric("1");
    EXPECT_FALSE(map.Exists(&numeric.v)) << "the string \"1\" is not the number 1";
    RValue undefined = Undefined();
    EXPECT_TRUE(map.Add(&undefined, &one)) << "undefined is a valid key";
    EXPECT_TRUE(map.Exists(&undefined));
}

TEST_F(DsMap, SetReplacesKeyAndValueAndReportsPrevious) {
    CDS_Map map;
    RValue one = Num(1), ten = Num(10), twenty = Num(20), int64One = Typed(KIND_INT64, 1);
    map.Add(&one, &ten);
    RValue previous = Undefined();
    // The int64 1 finds the entry stored under the real 1, so it is overwritten and the size stays
    // at 1.
    map.Set(&int64One, &twenty, &previous);
    EXPECT_EQ(previous.real, 10);
    ASSERT_EQ(map.Size(), 1);
    EXPECT_EQ(map.FindFirst()->key.kind, uint32_t{KIND_INT64}) << "the stored key is replaced too";
    EXPECT_EQ(map.FindFirst()->value.real, 20);

    RValue two = Num(2);
    map.Set(&two, &ten, &previous);
    EXPECT_EQ(previous.real, 10) << "a new key hands out the new value";
    EXPECT_EQ(map.Size(), 2);

    RValue vec3 = Typed(KIND_VEC3, 5);
    map.Set(&vec3, &ten, nullptr);
    EXPECT_STREQ(Error_LastText(), "Illegal key type for ds_map");
    EXPECT_EQ(map.Size(), 3) << "when the report returns the key is still stored";
}

TEST_F(DsMap, ReplaceAndDelete) {
    CDS_Map map;
    Str key("k"), a("a"), b("b");
    EXPECT_FALSE(map.Replace(&key.v, &a.v)) << "an absent key is added";
    EXPECT_TRUE(map.Replace(&key.v, &b.v));
    EXPECT_EQ(Text(&map.Find(&key.v)->value), "b");
    // Only the local string still holds a reference; the map gave its own back when b took the
    // place.
    EXPECT_EQ(a.v.str->refCount.load(), 1) << "the replaced value is released";
    map.Delete(&key.v);
    // Deleting a key that is no longer there does nothing.
    map.Delete(&key.v);
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(b.v.str->refCount.load(), 1);
}

TEST_F(DsMap, BucketCountIsAPowerOfTwo) {
    struct Case {
        // Other counts are rounded up, such as 3 to 4 and 1000 to 1024, while zero and negative
        // counts fall back to 256. A power of two lets hash & (count - 1) pick the bucket.
        int32_t asked, got;
    } cases[] = {{256, 256}, {1024, 1024}, {0, 256}, {-5, 256}, {1, 1}, {3, 4}, {1000, 1024}, {INT32_MAX, 1 << 30}};
    for (const Case& c : cases) {
        if (c.asked == INT32_MAX) continue;  // the cap is too big to allocate in a test
        CDS_Map map(c.asked);
        EXPECT_EQ(map.BucketCount(), c.got) << c.asked;
        // With a single bucket the mask is 0 and every key lands in it, so storing and finding
        // must work at that extreme too.
        RValue k = Num(12345), v = Num(1);
        map.Add(&k, &v);
        EXPECT_TRUE(map.Exists(&k));
    }
    CDS_Map defaults;
    EXPECT_EQ(defaults.BucketCount(), 256);
}

TEST_F(DsMap, KeysSharingABucketStayApart) {
    // Two reals whose hashes agree in the low 8 bits, found by search.
    RValue a = Num(0), b = Num(0);
    // 255 is the mask for the default 256 buckets, so this is the bucket where key 0 will be
    // stored.
    int32_t target = DsMap_HashKey(&a) & 255;
    for (int i = 1; i < 100000; ++i) {
        b = Num(i);
        if ((DsMap_HashKey(&b) & 255) == target) break;
    }
    ASSERT_NE(b.real, 0);
    // The keys must share a bucket but not a full hash.
    ASSERT_NE(DsMap_HashKey(&a), DsMap_HashKey(&b));
    CDS_Map map;
    RValue va = Num(100), vb = Num(200);
    map.Add(&a, &va);
    map.Add(&b, &vb);
    EXPECT_EQ(map.Find(&a)->value.real, 100);
    EXPECT_EQ(map.Find(&b)->value.real, 200);
    EXPECT_EQ(map.Table().buckets[target].first->entry, map.Find(&a)) << "insertion order within the bucket";
    // The map holds just these two entries in one chain, so they are each other's neighbours in
    // the walk.
    EXPECT_EQ(map.FindNext(&a), map.Find(&b));
    EXPECT_EQ(map.FindPrevious(&b), map.Find(&a));
}

TEST_F(DsMap, HashFollowsTheKindTable) {
    double one = 1.0;
    RValue real = Num(1);
    // A real is hashed over the eight bytes of its double, which is why other numeric kinds of the
    // same value find the same entry.
    EXPECT_EQ(DsMap_HashKey(&real), static_cast<int32_t>(CRC32_Calc(&one, 8)));
    Str s("abc");
    EXPECT_EQ(DsMap_HashKey(&s.v), static_cast<int32_t>(CRC32_String("abc")));
    RValue undefined = Undefined();
    // Undefined has no content to hash, so its hash is fixed at 0 and it falls in the first
    // bucket.
    EXPECT_EQ(DsMap_HashKey(&undefined), 0);
    RValue ptr = Typed(KIND_PTR, 0x1234);
    int64_t payload = 0x1234;
    EXPECT_EQ(DsMap_HashKey(&ptr), static_cast<int32_t>(CRC32_Calc(&payload, 8)));
}

TEST_F(DsMap, WalksFollowBucketOrder) {
    // Twenty keys in four buckets force chains, so the walk has to step both along a chain and on
    // to the next bucket.
    CDS_Map map(4);
    EXPECT_EQ(map.FindFirst(), nullptr);
    EXPECT_EQ(map.FindLast(), nullptr);
    for (int i = 0; i < 20; ++i) {
        RValue k = Num(i), v = Num(i * 2);
        map.Add(&k, &v);
    }
    int visited = 0;
    int32_t lastBucket = -1;
    // FindNext looks up the key it is given to find its place, so that key has to be in the map
    // still when the walk moves on.
    for (DsMapEntry* e = map.FindFirst(); e; e = map.FindNext(&e->key)) {
        int32_t bucket = DsMap_HashKey(&e->key) & 3;
        EXPECT_GE(bucket, lastBucket);
        lastBucket = bucket;
        ++visited;
        // The one entry with no successor has to be the one FindLast returns.
        if (!map.FindNext(&e->key)) {
            EXPECT_EQ(e, map.FindLast());
        }
    }
    EXPECT_EQ(visited, 20);
    RValue absent = Num(99);
    EXPECT_EQ(map.FindNext(&absent), nullptr);
    EXPECT_EQ(map.FindPrevious(&absent), nullptr);
    EXPECT_EQ(map.FindPrevious(&map.FindFirst()->key), nullptr);
}

TEST_F(DsMap, CreateFromListKeepsTheFirstOccurrence) {
    // Each item is a key, a number and a string. The string is stored if it is not null, otherwise
    // the number, so "b" gets "x" and not 0. The second "a" is dropped because adding never
    // overwrites.
    int32_t id = DsMap_CreateFromList({{"a", 1, nullptr}, {"b", 0, "x"}, {"a", 2, nullptr}});
    CDS_Map* map = MapAt(id);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 2);
    Str a("a"), b("b");
    EXPECT_EQ(map->Find(&a.v)->value.real, 1);
    EXPECT_EQ(Text(&map->Find(&b.v)->value), "x");
    EXPECT_EQ(DsMap_Lookup(id), map);
    EXPECT_EQ(DsMap_Lookup(id + 1), nullptr);
    EXPECT_EQ(DsMap_Lookup(-1), nullptr);
}

TEST_F(DsMap, EngineAddersCheckTheirIds) {
    int32_t id = DsMap_Create();
    // The TryAdd functions answer whether the id and key could be used, whereas DsMap_AddString
    // answers whether a new entry was stored.
    EXPECT_TRUE(DsMap_TryAddReal(id, "r", 2.5));
    EXPECT_TRUE(DsMap_TryAddReal(id, "r", 9)) << "true although the key existed";
    EXPECT_TRUE(DsMap_TryAddBool(id, "b", true));
    EXPECT_FALSE(DsMap_TryAddReal(id, nullptr, 1));
    EXPECT_FALSE(DsMap_TryAddReal(id + 5, "r", 1));
    EXPECT_FALSE(DsMap_TryAddBool(-1, "r", true));
    EXPECT_TRUE(DsMap_AddString(id, "s", "text"));
    EXPECT_FALSE(DsMap_AddString(id, "s", "again"));
    // 2 to the power of 40 does not fit in 32 bits, so a narrowed value would show.
    EXPECT_TRUE(DsMap_AddInt64(id, "i", int64_t{1} << 40));
    EXPECT_FALSE(DsMap_AddReal(id + 3, "x", 1)) << "a bad index is rejected";

    CDS_Map* map = MapAt(id);
    Str r("r"), b("b"), i("i");
    // Still 2.5, so the second add of "r" left the entry alone although it returned true.
    EXPECT_EQ(map->Find(&r.v)->value.real, 2.5);
    EXPECT_EQ(map->Find(&b.v)->value.kind, uint32_t{KIND_BOOL});
    EXPECT_EQ(map->Find(&b.v)->value.real, 1);
    EXPECT_EQ(map->Find(&i.v)->value.i64, int64_t{1} << 40);

    RValue seven = Num(7);
    // This function gives no result to test, so a bad id shows only in the error text.
    DsMap_AddValue(id + 2, "v", &seven);
    EXPECT_NE(std::string(Error_LastText()).find("invalid reference to (ds_map)"), std::string::npos);
    DsMap_AddValue(id, "v", &seven);
    // The keys are r, b, s, i and v.
    EXPECT_EQ(map->Size(), 5);
    DsMap_Clear(id);
    EXPECT_TRUE(map->Empty());
    DsMap_Destroy(id);
    EXPECT_EQ(MapAt(id), nullptr);
    // Destroying an id that is already gone, or a negative one, does nothing.
    DsMap_Destroy(id);
    DsMap_Destroy(-3);
}

TEST_F(DsMap, MarkedValuesOwnTheirStructures) {
    int32_t outer = DsMap_Create(), inner = DsMap_Create(), list;
    NewList(&list);
    Str k1("m"), k2("l");
    RValue m = Marked(inner, DS_MARK_MAP), l = Marked(list, DS_MARK_LIST);
    MapAt(outer)->Add(&k1.v, &m);
    MapAt(outer)->Add(&k2.v, &l);
    MapAt(outer)->Delete(&k1.v);
    EXPECT_NE(MapAt(inner), nullptr) << "deleting releases, never destroys";
    // The delete above took only the entry, so inner is put back to show that Clear, unlike
    // Delete, destroys what the marks name.
    MapAt(outer)->Add(&k1.v, &m);
    MapAt(outer)->Clear();
    EXPECT_EQ(MapAt(inner), nullptr);
    EXPECT_EQ(ListAt(list), nullptr);
    EXPECT_NE(MapAt(outer), nullptr);

    DsMap_AddList(outer, "again", DsList_Create());
    // The map now owns itself as well as a list, and destroying it has to finish and still take
    // the list along.
    DsMap_AddMap(outer, "self", outer);
    DsMap_Destroy(outer);
    EXPECT_EQ(MapAt(outer), nullptr);
    EXPECT_EQ(Ds_Count(DS_KIND_LIST, nullptr, nullptr), 0);
}

TEST_F(DsMap, CyclesAreDestroyedOnce) {
    int32_t self = DsMap_Create();
    RValue mark = Marked(self, DS_MARK_MAP);
    RValue key = Num(0);
    MapAt(self)->Add(&key, &mark);
    MapAt(self)->Clear();
    EXPECT_NE(MapAt(self), nullptr) << "a map cleared directly stays";
    // The clear removed the entry, so the cycle has to be built again before the destroy.
    MapAt(self)->Add(&key, &mark);
    DsMap_Destroy(self);
    EXPECT_EQ(MapAt(self), nullptr);

    int32_t a = DsMap_Create(), b = DsMap_Create();
    RValue ma = Marked(a, DS_MARK_MAP), mb = Marked(b, DS_MARK_MAP);
    MapAt(a)->Add(&key, &mb);
    MapAt(b)->Add(&key, &ma);
    // Clearing a destroys b, and b in turn names a. The map being cleared must survive that,
    // because the caller is still using it.
    MapAt(a)->Clear();
    EXPECT_EQ(MapAt(b), nullptr);
    EXPECT_NE(MapAt(a), nullptr);
    int32_t c = DsMap_Create();
    RValue mc = Marked(c, DS_MARK_MAP), ma2 = Marked(a, DS_MARK_MAP);
    MapAt(a)->Add(&key, &mc);
    MapAt(c)->Add(&key, &ma2);
    // Here a owns c and c owns a. Destroying a, unlike clearing it, takes both.
    DsMap_Destroy(a);
    EXPECT_EQ(MapAt(a), nullptr);
    EXPECT_EQ(MapAt(c), nullptr);
}

TEST_F(DsMap, CopyTakesEntriesWithMarksAndKeepsTheBucketCount) {
    CDS_Map source, copy(16);
    Str k("k"), v("v");
    RValue one = Num(1), marked = Marked(3, DS_MARK_LIST);
    source.Add(&k.v, &v.v);
    source.Add(&one, &marked);
    // Gives the copy an entry for "k" with another value, to show that Copy drops what was there
    // before.
    copy.Add(&k.v, &one);
    copy.Copy(&source);
    // The source has 256 buckets, so entries have to be placed by the copy's own mask and not
    // bucket by bucket.
    EXPECT_EQ(copy.BucketCount(), 16);
    EXPECT_EQ(copy.Size(), 2);
    EXPECT_EQ(Text(&copy.Find(&k.v)->value), "v");
    EXPECT_EQ(copy.Find(&one)->value.kind, KIND_NUMBER | DS_MARK_LIST);
    // The local string, the source entry and the copied entry hold one reference each.
    EXPECT_EQ(v.v.str->refCount.load(), 3);
    copy.Copy(&copy);
    EXPECT_EQ(copy.Size(), 2) << "copying onto itself changes nothing";
    copy.Find(&one)->value.kind = KIND_NUMBER;  // id 3 names nothing; keep the clear quiet
}
}  // namespace VH_UNITY_ID
