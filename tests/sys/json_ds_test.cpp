/*
 * Converts JSON text to data-structure maps and lists and back again. Decoding yields the index of
 * a map in the global tables, with nested containers stored as numbers whose kind carries a mark,
 * and the writer follows those marks to rebuild the nesting. The tables are shared state, so the
 * fixture empties them before and after each test.
 */
#include <string>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/memory_manager.h"
#include "runner/core/json/json_ds.h"
#include "tests/sys/sys_test_util.h"

namespace VH_UNITY_ID {

using systest::Str;
using systest::TextOf;

namespace {
class JsonDs : public ::testing::Test {
protected:
    void SetUp() override {
        GC_InitGlobals();
        Ds_FreeTables();
    }
    void TearDown() override { Ds_FreeTables(); }
    static std::string Json(int32_t index) {
        char* text = nullptr;
        // A null result means that no text was written. The marker string lets a test compare
        // success and failure in the same way.
        if (!DsMap_ToJsonText(index, &text)) return "<failed>";
        std::string s = text;
        VH_FREE(text);
        return s;
    }
};
}  // namespace

TEST_F(JsonDs, DecodeBuildsMarkedMapsAndLists) {
    EXPECT_EQ(Json_DecodeToDsMap("{", -1), -1);
    // The top level must be an object: a valid array is refused just like broken text.
    EXPECT_EQ(Json_DecodeToDsMap("[1]", -1), -1);
    EXPECT_EQ(Json_DecodeToDsMap(nullptr, -1), -1);

    const char* text = "{\"a\":[1,{\"b\":\"x\"},[2]]}";
    int32_t index = Json_DecodeToDsMap(text, -1);
    ASSERT_GE(index, 0);
    CDS_Map* map = DsMap_Lookup(index);
    ASSERT_NE(map, nullptr);
    LocalValue key = Str("a");
    DsMapEntry* a = map->Find(key.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value.kind & DS_MARKS, DS_MARK_LIST);
    // The number in a marked entry is the index of the nested list in the table for its kind.
    auto* list = static_cast<CDS_List*>(Ds_Find(DS_KIND_LIST, int32_t(a->value.real)));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 3);
    EXPECT_EQ(list->GetItem(0)->real, 1.0);
    EXPECT_EQ(list->GetItem(1)->kind & DS_MARKS, DS_MARK_MAP);
    EXPECT_EQ(list->GetItem(2)->kind & DS_MARKS, DS_MARK_LIST);

    // Written back as nested objects and arrays.
    EXPECT_EQ(Json(index), text);
    DsMap_Destroy(index);
    EXPECT_EQ(Json(index), "<failed>");
}

TEST_F(JsonDs, TextReplacesTheCallersBlockAndStopsAtCycles) {
    int32_t outer = DsMap_Create();
    int32_t inner = DsMap_Create();
    DsMap_AddReal(inner, "n", 2);
    DsMap_AddMap(outer, "inner", inner);
    DsMap_AddMap(inner, "back", outer);  // a cycle: written once, then null
    // The result needs 30 bytes with its terminator, more than these 8. Afterwards text points to
    // the block holding the result, and that is the one to free.
    char* text = static_cast<char*>(VH_ALLOC(8));
    ASSERT_NE(DsMap_ToJsonText(outer, &text), nullptr);
    EXPECT_EQ(std::string(text), "{\"inner\":{\"n\":2,\"back\":null}}");
    VH_FREE(text);
    // Break the cycle so the tables free cleanly.
    LocalValue back = Str("back");
    // Without its mark the entry is a plain number that happens to equal outer's index, so nothing
    // follows it any more.
    DsMap_Lookup(inner)->Find(back.get())->value.kind &= ~DS_MARKS;
}
}  // namespace VH_UNITY_ID
