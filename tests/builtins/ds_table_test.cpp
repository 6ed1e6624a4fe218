/*
 * Checks the tables that map an index to a data structure, and the functions that turn script
 * arguments into such an index. A table fills its lowest empty slot first, and its count covers
 * every slot handed out so far, so destroying a structure leaves a hole and does not lower the
 * count. Bad arguments are reported through the last error text, which the tests compare word for
 * word. The base fixture frees the tables around each test, so indexes start at 0.
 */
#include "runner/builtins/ds/ds_functions.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/async/async_load.h"
#include "tests/builtins/ds_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
class DsTables : public DsTest {
protected:
    BuiltinFunctionEntry m_entry{"ds_list_size", nullptr, 1};
    // Error texts name the current builtin. The pointer leads into this fixture, and the base
    // TearDown resets it before the fixture goes away.
    void Current(const char* name) {
        m_entry.name = name;
        Core_State().exec.currentBuiltin = &m_entry;
    }
    // Calls the script function itself, so each use also checks that the answer is a bool.
    static bool Exists(const RValue& id, int kind) {
        RValue args[2] = {id, Num(kind)};
        RValue result = Undefined();
        F_DsExists(&result, nullptr, nullptr, 2, args);
        EXPECT_EQ(RValue_Kind(&result), KIND_BOOL);
        return result.real != 0;
    }
};
}  // namespace

TEST_F(DsTables, FreedIndexIsReusedLowestFirstAndCountStays) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DsList_Create(), i);
    Ds_DestroyAt(DS_KIND_LIST, 1);
    // Index 1 is the only hole, so it is filled before the table grows to index 3.
    EXPECT_EQ(DsList_Create(), 1);
    int32_t highest, size;
    EXPECT_EQ(Ds_CountLists(&highest, &size), 3);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(Ds_Table(DS_KIND_LIST)->capacity, 16);
}

TEST_F(DsTables, SeventeenthStructureGrowsTheSlotArrayTo32) {
    for (int i = 0; i < 16; ++i) Ds_AddContainer(DS_KIND_STACK, new CDS_Stack());
    EXPECT_EQ(Ds_Table(DS_KIND_STACK)->capacity, 16);
    // Indexes 0 to 15 fill the first sixteen slots; the next add doubles the array and must keep
    // the numbering going.
    EXPECT_EQ(Ds_AddContainer(DS_KIND_STACK, new CDS_Stack()), 16);
    EXPECT_EQ(Ds_Table(DS_KIND_STACK)->capacity, 32);
    EXPECT_EQ(Ds_Table(DS_KIND_STACK)->count, 17);
}

TEST_F(DsTables, CountsReportLiveSlotsHighestIndexAndSize) {
    for (int i = 0; i < 3; ++i) DsList_Create();
    Ds_DestroyAt(DS_KIND_LIST, 1);
    int32_t highest = 0, size = 0;
    EXPECT_EQ(Ds_CountLists(&highest, &size), 2);
    // Slots 0 and 2 are live, so the highest index is 2 while the size still counts the hole at 1.
    EXPECT_EQ(highest, 2);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(Ds_CountGrids(&highest, &size), 0);
    // An untouched table gives -1, which keeps it apart from one whose only structure sits at
    // index 0.
    EXPECT_EQ(highest, -1);
    EXPECT_EQ(size, 0);
}

TEST_F(DsTables, DsExistsChecksKindRangeAndSlot) {
    int32_t index = DsList_Create();
    RValue handle;
    Ds_MakeHandle(&handle, DS_KIND_LIST, index);
    // The upper 32 bits carry the kind and the lower 32 bits the index, here 0.
    EXPECT_EQ(static_cast<uint64_t>(handle.i64), (uint64_t{0x2000001} << 32) | 0);
    EXPECT_TRUE(Exists(handle, DS_KIND_LIST));
    EXPECT_TRUE(Exists(Num(0), DS_KIND_LIST));
    EXPECT_FALSE(Exists(handle, DS_KIND_MAP)) << "a handle of another kind";
    EXPECT_FALSE(Exists(Num(0), DS_KIND_MAP));
    EXPECT_FALSE(Exists(Num(5), 7));
    EXPECT_FALSE(Exists(Num(-1), 1));
    EXPECT_FALSE(Exists(Num(1), DS_KIND_LIST)) << "beyond the count";
    Ds_DestroyAt(DS_KIND_LIST, index);
    // The handle itself has not changed; the answer depends on the slot being filled at the time
    // of the call.
    EXPECT_FALSE(Exists(handle, DS_KIND_LIST)) << "an empty slot";
}

TEST_F(DsTables, SetPrecisionStoresTheAbsoluteValueAndReturnsNothing) {
    RValue arg = Num(-0.001);
    RValue result = Undefined();
    F_DsSetPrecision(&result, nullptr, nullptr, 1, &arg);
    EXPECT_DOUBLE_EQ(Core_State().compare.dsEpsilon, 0.001);
    EXPECT_EQ(RValue_Kind(&result), KIND_UNDEFINED);
    // The stored value is also returned to engine callers, whereas the script function leaves its
    // result undefined.
    EXPECT_DOUBLE_EQ(Ds_SetPrecision(-0.5), 0.5);
}

TEST_F(DsTables, RegistersPrecisionThenExists) {
    int before = Builtin_Count();
    DsFunctions_Init();
    // Compared with the count taken before, since other builtins may already be registered.
    ASSERT_EQ(Builtin_Count(), before + 137);
    const char* name;
    BuiltinHandler handler;
    int args;
    Builtin_GetEntry(before, &name, &handler, &args);
    EXPECT_STREQ(name, "ds_set_precision");
    EXPECT_EQ(args, 1);
    Builtin_GetEntry(before + 1, &name, &handler, &args);
    EXPECT_STREQ(name, "ds_exists");
    EXPECT_EQ(args, 2);
}

TEST_F(DsTables, ArgumentRuleReportsTypeAndReferenceErrors) {
    DsList_Create();
    DsList_Create();
    // Leaves slot 0 live, slot 1 empty and the count at 2, so the cases below can tell an empty
    // slot from one past the end.
    Ds_DestroyAt(DS_KIND_LIST, 1);
    Current("ds_list_size");
    RValue mapHandle;
    Ds_MakeHandle(&mapHandle, DS_KIND_MAP, 0);
    struct Case {
        RValue arg;
        const char* message;
    } cases[] = {
        {Undefined(), "ds_list_size argument 1 incorrect type (undefined) expecting a ds_list"},
        {mapHandle, "ds_list_size argument 1 incorrect type (ds_map) expecting a ds_list"},
        {Num(1), "ds_list_size argument 1 invalid reference to (ds_list) - requested 1 max is 2"},
        {Num(-1), "ds_list_size argument 1 invalid reference to (ds_list) - requested -1 max is 2"},
        {Num(2), "ds_list_size argument 1 invalid reference to (ds_list) - requested 2 max is 2"},
    };
    // The maximum in these texts is the count, not the last valid index, which is why a request
    // for 2 fails with a maximum of 2.
    for (const Case& c : cases) {
        EXPECT_EQ(Ds_GetArg(&c.arg, 1, 0, DS_KIND_LIST), nullptr) << c.message;
        EXPECT_STREQ(Error_LastText(), c.message);
    }
    RValue good = Num(0.9);
    EXPECT_EQ(Ds_GetArg(&good, 1, 0, DS_KIND_LIST), Ds_Find(DS_KIND_LIST, 0)) << "reals truncate";
    Str digits("0");
    // A text holding a number is accepted as an index.
    EXPECT_EQ(Ds_GetArg(&digits.v, 1, 0, DS_KIND_LIST), Ds_Find(DS_KIND_LIST, 0));
    int32_t index = -1;
    RValue emptySlot = Num(1);
    // With the flag set, only the range is enforced: index 1 is empty but below the count of 2,
    // and it is still handed back.
    EXPECT_TRUE(Ds_ReadIndex(&emptySlot, 1, 0, DS_KIND_LIST, true, &index)) << "destroy tolerates an empty slot";
    EXPECT_EQ(index, 1);
}

TEST_F(DsTables, LookupOfAMissingListReportsAndGivesNull) {
    int32_t index = DsList_Create();
    EXPECT_NE(DsList_Lookup(index), nullptr);
    // One index below the range, one just past the count of 1, and one far beyond.
    for (int32_t bad : {-1, 1, 99}) {
        EXPECT_EQ(DsList_Lookup(bad), nullptr);
        EXPECT_STREQ(Error_LastText(), "Data structure with index does not exist.");
    }
}

TEST_F(DsTables, EngineSideListOperations) {
    int32_t l = DsList_Create();
    DsList_AddInt64(l, int64_t{1} << 40);
    DsList_AddMap(l, 4);
    CDS_List* list = ListAt(l);
    ASSERT_EQ(list->Size(), 2);
    // The value must stay a 64-bit integer and not be turned into a double on the way in.
    EXPECT_EQ(list->GetItem(0)->kind, uint32_t{KIND_INT64});
    EXPECT_EQ(list->GetItem(0)->i64, int64_t{1} << 40);
    // The id is stored as a plain number with the map mark added to its kind, so a clear knows it
    // owns map 4. No such map exists here, and the clear below skips it.
    EXPECT_EQ(list->GetItem(1)->kind, KIND_NUMBER | DS_MARK_MAP);
    EXPECT_EQ(list->GetItem(1)->real, 4);
    DsList_Clear(l);
    EXPECT_EQ(list->Size(), 0);

    Current("json_decode");
    DsList_AddInt64(7, 1);
    EXPECT_STREQ(Error_LastText(), "json_decode argument 1 invalid reference to (ds_list) - requested 7 max is 1");
    Core_State().exec.currentBuiltin = nullptr;
    DsList_Clear(-3);
    // Without a current builtin the message falls back to a fixed name.
    EXPECT_STREQ(Error_LastText(), "Unknown Function argument 1 invalid reference to (ds_list) - requested -3 max is 1");
}

TEST_F(DsTables, DestroyAllEmptiesEverySlotAndForgetsAsyncLoad) {
    DsList_Create();
    DsList_Create();
    Ds_AddContainer(DS_KIND_STACK, new CDS_Stack());
    Ds_AddContainer(DS_KIND_QUEUE, new CDS_Queue());
    Ds_AddContainer(DS_KIND_PRIORITY, new CDS_Priority());
    AsyncLoad_SetMapId(3);
    Ds_DestroyAll();
    for (int kind = DS_KIND_FIRST; kind <= DS_KIND_LAST; ++kind) {
        int32_t highest, size;
        EXPECT_EQ(Ds_Count(kind, &highest, &size), 0) << kind;
        EXPECT_EQ(highest, -1);
    }
    // The slots are emptied but the count of 2 remains, and index 0 is then the lowest free one.
    EXPECT_EQ(Ds_Table(DS_KIND_LIST)->count, 2) << "counts stay";
    EXPECT_EQ(AsyncLoad_GetMapId(), -1);
    EXPECT_EQ(DsList_Create(), 0) << "the tables stay usable";
}
}  // namespace VH_UNITY_ID
