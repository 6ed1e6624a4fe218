/*
 * Exercises the engine's own containers and hash functions: hash maps, a chained hash, growing
 * arrays, lists and arrays that own their elements. Exact capacities, hash values and release
 * counts are checked, not just contents, so a change in growth or ownership shows up here. The map
 * is also run against std::map with a long random sequence. Some tests measure through shared
 * state, such as a static vector, a destructor counter and the live byte count, and so take a
 * fresh start value first.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "runner/core/containers/array_structure.h"
#include "runner/core/containers/c_array.h"
#include "runner/core/containers/chash.h"
#include "runner/core/containers/chash_map.h"
#include "runner/core/containers/grow_array.h"
#include "runner/core/containers/hash_functions.h"
#include "runner/core/containers/linked_list.h"
#include "runner/core/containers/list.h"
#include "tests/support/fresh_process.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

TEST(HashFunctions, MurmurMatchesReferenceVectors) {
    // The length is passed on its own because the text may hold zero bytes: for the four-zero case
    // strlen would give 0 and a different hash.
    const struct {
        const char* text;
        int length;
        uint32_t seed;
        uint32_t hash;
    } cases[] = {{"", 0, 0, 0},
                 {"", 0, 1, 0x514E28B7},
                 {"", 0, 0xffffffff, 0x81F16F39},
                 {"\0\0\0\0", 4, 0, 0x2362F9DE},
                 {"aaaa", 4, 0x9747b28c, 0x5A97808A},
                 {"abc", 3, 0, 0xB3DD93FA},
                 {"test", 4, 0, 0xBA6BD213},
                 {"Hello, world!", 13, 0, 0xC0363E43},
                 {"The quick brown fox jumps over the lazy dog", 43, 0, 0x2E4FF723}};
    for (const auto& c : cases) EXPECT_EQ(Hash_Murmur3(c.text, c.length, c.seed), c.hash) << c.text;
    // Hash_CString agrees with the seed 0 vectors above, so the seed and the length up to the
    // terminator are fixed.
    EXPECT_EQ(Hash_CString("abc"), 0xB3DD93FAu);
    EXPECT_EQ(Hash_CString(""), 0u);
}

TEST(HashFunctions, KeyHashes) {
    // Both integer results fit key * 0x9E3779B1 + 1, which turns key 0 into 1.
    EXPECT_EQ(Hash_IntKey(1), 0x9E3779B2u);
    EXPECT_EQ(Hash_IntKey(0), 1u);
    auto* p = reinterpret_cast<const void*>(uintptr_t(0x12345600));
    // The address is only shifted, never read: 0x12345600 >> 8 is 0x123456, plus 1. The scaled
    // form shifts by 6 and multiplies by 7 before adding 1.
    EXPECT_EQ(Hash_PointerKey(p), 0x123457u);
    EXPECT_EQ(Hash_PointerKeyScaled(p), uint32_t((0x12345600 >> 6) * 7 + 1));
}

TEST(CHashMap, GrowsOnTheInsertThatFindsCountFive) {
    CHashMap<int32_t, int32_t> map;
    EXPECT_EQ(map.Capacity(), 8);
    EXPECT_EQ(map.Threshold(), 4);
    for (int k = 0; k < 5; ++k) map.Insert(k, k * 10);
    EXPECT_EQ(map.Capacity(), 8);
    // The growth check comes before the insert and asks whether the count is already above the
    // threshold. The fifth insert finds 4, which is not above 4, and the sixth finds 5 and grows
    // the map to 16.
    map.Insert(5, 50);
    EXPECT_EQ(map.Capacity(), 16);
    EXPECT_EQ(map.Threshold(), 9);
    EXPECT_EQ(map.Count(), 6);
    for (int k = 0; k < 6; ++k) {
        ASSERT_NE(map.Find(k), nullptr);
        EXPECT_EQ(map.Find(k)->value, k * 10);
    }
}

TEST(CHashMap, ReinsertReplacesWithOneDeleteCallback) {
    // Static, so that the callback can reach it without a capture. It outlives the test, so it is
    // cleared first in case the test is run again.
    static std::vector<std::pair<int, int>> deleted;
    deleted.clear();
    CHashMap<int32_t, int32_t> map(8, [](int32_t* k, int32_t* v) { deleted.emplace_back(*k, *v); });
    map.Insert(7, 1);
    map.Insert(9, 2);
    map.Insert(7, 3);
    EXPECT_EQ(map.Count(), 2);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], std::make_pair(7, 1));
    EXPECT_EQ(map.Find(7)->value, 3);
    // Delete and Free hand their entries to the callback too; a map freed of its slots fills again.
    EXPECT_TRUE(map.Delete(9));
    EXPECT_FALSE(map.Delete(9));
    map.Free();
    // The order shows who released what: the second insert of 7 gave up the old value 1, Delete
    // gave up 9, and Free gave up the last entry. The failed second Delete added nothing.
    EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{7, 1}, {9, 2}, {7, 3}}));
    EXPECT_EQ(map.Find(7), nullptr);
    map.Insert(4, 5);
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Find(4)->value, 5);
}

TEST(CHashMap, KeysSharingA31BitHashStayApart) {
    CHashMap<int32_t, int32_t> map;
    int32_t a = 12345, b = a ^ INT32_MIN;  // hashes differ only in bit 31
    // The test means something only while this holds. If the map told keys apart by the low 31
    // bits of the hash alone, b would replace a and the count would be 1.
    ASSERT_EQ(Hash_IntKey(a) & 0x7FFFFFFF, Hash_IntKey(b) & 0x7FFFFFFF);
    map.Insert(a, 1);
    map.Insert(b, 2);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Find(a)->value, 1);
    EXPECT_EQ(map.Find(b)->value, 2);
}

TEST(CHashMap, RandomInsertsAndDeletesMatchAReferenceMap) {
    CHashMap<int32_t, int32_t> map;
    std::map<int32_t, int32_t> ref;
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; ++step) {
        // With 3000 keys over 20000 steps, the same keys are inserted, replaced, deleted and
        // inserted again many times, and about a third of the steps are deletes, some of them for
        // keys that are absent.
        int32_t key = static_cast<int32_t>(rng() % 3000);
        if (rng() % 3 == 0) {
            EXPECT_EQ(map.Delete(key), ref.erase(key) == 1);
        } else {
            map.Insert(key, step);
            ref[key] = step;
        }
    }
    EXPECT_EQ(map.Count(), static_cast<int>(ref.size()));
    for (int32_t key = 0; key < 3000; ++key) {
        auto* e = map.Find(key);
        auto it = ref.find(key);
        ASSERT_EQ(e != nullptr, it != ref.end()) << key;
        if (e) {
            EXPECT_EQ(e->value, it->second);
        }
    }
    int visited = 0;
    // The walk has to skip slots emptied by deletes, or it would visit more entries than Count
    // reports.
    map.ForEach([&](const auto&) { ++visited; });
    EXPECT_EQ(visited, map.Count());
}

TEST(CHashMap, TextAndPointerKeys) {
    CStringHash names;
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("name_" + std::to_string(i));
    // The inserts wait until the vector is complete. While it still grows, its strings can move,
    // and pointers taken from c_str() before that would dangle.
    for (int i = 0; i < 100; ++i) names.Insert(keys[i].c_str(), i);
    std::string probe = "name_42";  // a different pointer with equal text
    ASSERT_NE(names.Find(probe.c_str()), nullptr);
    EXPECT_EQ(names.Find(probe.c_str())->value, 42);
    EXPECT_EQ(names.Find("name_100"), nullptr);
    EXPECT_EQ(sizeof(CStringHash::Element), 24u);

    // Only the addresses matter, the values are never read. They span 200 bytes, so a shift by 8
    // as in Hash_PointerKey leaves at most two different hashes, and finding the right entry rests
    // on comparing the keys themselves.
    int slots[50];
    CHashMap<int*, int> byPtr;
    CHashMap<const void*, int, CHashMapScaledPointerKey> scaled;
    for (int i = 0; i < 50; ++i) {
        byPtr.Insert(&slots[i], i);
        scaled.Insert(&slots[i], i);
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(byPtr.Find(&slots[i])->value, i);
        EXPECT_EQ(scaled.Find(&slots[i])->value, i);
    }
}

TEST(CHash, ChainsKeepDuplicatesInInsertOrder) {
    int one = 1, two = 2, three = 3;
    CHash<int> hash(16);
    EXPECT_EQ(hash.Mask(), 15);
    hash.Insert(5, &one);
    // 21 & 15 is 5, so all three entries hang on one chain and Find has to compare the keys along
    // it.
    hash.Insert(21, &three);  // same bucket as 5
    hash.Insert(5, &two);
    EXPECT_EQ(hash.Count(), 3);
    EXPECT_EQ(hash.Find(5), &one);
    EXPECT_EQ(hash.Find(21), &three);
    EXPECT_EQ(hash.Find(6), nullptr);
    std::vector<int> order;
    hash.ForEach([&](int32_t, int* v) { order.push_back(*v); });
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    // Delete takes out just the first entry with this key, so the later duplicate comes into view.
    hash.Delete(5);
    EXPECT_EQ(hash.Find(5), &two);
    hash.Delete(21);
    hash.Delete(5);
    EXPECT_EQ(hash.Count(), 0);
    EXPECT_EQ(hash.Find(5), nullptr);
}

TEST(cGrowArray, CapacityGrowsByHalf) {
    // Each step fits capacity + capacity / 2 + 1: 0 gives 1, 4 gives 7, and 8 gives 13, then 20,
    // then 31. The added 1 is what lets an empty array grow at all.
    const struct {
        int start;
        std::vector<int> capacities;
    } cases[] = {{0, {1, 2, 4, 7}}, {8, {13, 20, 31}}};
    for (const auto& c : cases) {
        cGrowArray<int> a(c.start);
        std::vector<int> seen;
        for (int i = 0; i < 40 && seen.size() < c.capacities.size(); ++i) {
            int before = a.Capacity();
            EXPECT_EQ(a.Append(i), i);
            if (a.Capacity() != before) seen.push_back(a.Capacity());
        }
        EXPECT_EQ(seen, c.capacities);
        EXPECT_EQ(a[3], 3);
        a.Reset(0);
        EXPECT_EQ(a.Used(), 0);
        EXPECT_EQ(a.Capacity(), 0);
    }
}

TEST(List, AddUniqueDoublesWhenFull) {
    List<int> list(2);
    EXPECT_EQ(list.AddUnique(4), 0);
    EXPECT_EQ(list.AddUnique(9), 1);
    EXPECT_EQ(list.AddUnique(4), 0);  // already there, but the list was full: it grew first
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(list.Count(), 2);
}

namespace {
int g_destroyed = 0;
struct Counted {
    ~Counted() { ++g_destroyed; }
};
}  // namespace

TEST(cArray, SetLengthReleasesThroughTheElementRule) {
    g_destroyed = 0;
    cOwningArrayDelete<Counted*> owning;
    owning.SetLength(3);
    for (int i = 0; i < 3; ++i) owning[i] = new Counted;
    // Index 3 is one past the end, so nothing is released and the counts below stay exact.
    EXPECT_FALSE(owning.ReleaseElement(3));
    owning.SetLength(1);
    EXPECT_EQ(g_destroyed, 2);
    owning.SetLength(0);
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_EQ(owning.Items(), nullptr);

    cOwningArrayFree<char*> texts;
    texts.SetLength(2);
    // The copies come from MemoryManager because the array itself gives them back when it shrinks.
    texts[0] = MemoryManager::StrDup("a");
    texts[1] = MemoryManager::StrDup("b");
    texts.SetLength(0);  // frees both (ASan would see a leak-free, double-free-free run)

    int x = 0;
    cArray<int*> plain;
    plain.SetLength(2);
    EXPECT_EQ(plain[1], nullptr);
    // The plain array does not own what it points to. ReleaseElement just clears the slot, and x,
    // a local variable, must not be freed.
    plain[0] = &x;
    EXPECT_TRUE(plain.ReleaseElement(0));
    EXPECT_EQ(plain[0], nullptr);
}

TEST(ArrayStructures, ExactLengthsAndOwnedBlocks) {
    cARRAY_STRUCTURE<int> records;
    records.SetLength(3);
    EXPECT_EQ(records[2], 0);
    records.SetLength(0);
    EXPECT_EQ(records.Length(), 0);

    VH_FREE(VH_ALLOC(8));  // pools have their first chunk before live bytes are compared
    cARRAY_MEMORY<void*> blocks;
    blocks.SetLength(2);
    blocks[0] = VH_ALLOC(700);
    blocks[1] = VH_ALLOC(900);
    // Taken after both blocks exist, so the later differences are exactly the blocks' own sizes:
    // 900 for the second, then 700 more for the first.
    uint64_t live = MemoryManager::GetLiveBytes();
    blocks.SetLength(1);
    EXPECT_EQ(MemoryManager::GetLiveBytes(), live - 900);
    blocks.SetLength(0);
    EXPECT_EQ(MemoryManager::GetLiveBytes(), live - 1600);
}

TEST(SLinkedList, AddRemoveKeepsOrder) {
    SLinkedList<int> list;
    for (int i : {1, 2, 3}) list.Add(i);
    EXPECT_TRUE(list.Remove(3));
    EXPECT_FALSE(list.Remove(7));
    // Removing 3 took away the tail. Unless Remove moved the tail back to 2, this 4 would be hung
    // on the removed node and be missing from the walk.
    list.Add(4);
    std::vector<int> items;
    for (auto* n = list.First(); n; n = n->next) items.push_back(n->item);
    EXPECT_EQ(items, (std::vector<int>{1, 2, 4}));
}

TEST(EngineGlobalsDeathTest, StartInTheirInitialState) {
    // Other tests in this process may already have changed Core_State, so its starting values can
    // be seen only in a new one. The mask 511 stands for 512 buckets.
    EXPECT_IN_FRESH_PROCESS({
        EXPECT_EQ(Core_State().instanceIds.Mask(), 511);
        EXPECT_EQ(Core_State().instanceIds.Count(), 0);
        EXPECT_EQ(Core_State().variables.globalFlags.Length(), 0);
        EXPECT_EQ(Core_State().variableNames.preloaded.Capacity(), 8);
        EXPECT_EQ(Core_State().variableNames.members.Capacity(), 8);
    });
}
}  // namespace VH_UNITY_ID
