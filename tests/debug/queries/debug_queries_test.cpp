// The debugger's queries answered by the runner's read side, on a tool-written bytecode game run
// by the real runner: status, instances, structs and arrays by address, data-structure pages and
// edits, buffers, watches and breakpoint conditions evaluated by the interpreter, the game-state
// dump while paused at a breakpoint and while running, and unknown commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/debug/debug_serialise.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/gc.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/struct_members.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm_frame.h"
#include "runner/shell/main_loop.h"
#include "tests/debug/queries/query_packets.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "tests/support/console_capture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using querytest::Ask;
using querytest::Expression;
using querytest::Packet;
using querytest::Reply;
using querytest::Request;
using vmasm::GameCode;

// Builds a plain numeric value. The value is put in its unset state first, then given its kind and
// payload, so the struct is never used with indeterminate fields set by neither step.
RValue Number(double d) {
    RValue v;
    RValue_InitUnset(&v);
    v.kind = KIND_NUMBER;
    v.real = d;
    return v;
}

// The link's paused flag as the query side reads it.
bool g_paused = false;
// The paused callback reads g_paused on each call, so a test changes the answer by setting the
// flag, without installing another host. The lambdas capture nothing; g_paused has namespace scope
// and needs no capture. The second callback answers a constant 0.
const DebugQueryHost kHost{[] { return g_paused; }, [] { return uint32_t(0); }};

// Gives each test an installed query host, a cleared paused flag and an empty message queue, and
// takes away what the test made. The tests name their structures by literal indices such as 0 and
// 1, which holds only while no earlier test's containers are left in the tables.
class DebugQueries : public vmtest::BytecodeGame {
protected:
    // The base fixture goes first, and TearDown calls its counterpart last, so the query host is
    // installed and removed while the base set-up stands.
    void SetUp() override {
        BytecodeGame::SetUp();
        Debug_InstallQueryHost(&kHost);
        g_paused = false;
        Debug_FreeEventMessages();  // what earlier tests' surfaces and rooms queued
    }
    // Undoes in one place what the tests leave behind, so a test that stops early at a failed
    // ASSERT still cleans up.
    void TearDown() override {
        // Walks the kinds and, within each, the slots of its table. A kind without a table ends
        // its inner loop at once, and count is read again on each pass instead of being kept
        // across the destroy calls.
        for (int kind = DS_KIND_FIRST; kind <= DS_KIND_LAST; ++kind)
            for (int32_t i = 0; Ds_Table(kind) && i < Ds_Table(kind)->count; ++i) Ds_DestroyAt(kind, i);
        Buffers_FreeAll();
        Debug_InstallQueryHost(nullptr);
        // The status test switches the limiter off and on through its request flags; restoring it
        // here keeps a failure between the two requests from leaving it off for later tests.
        Run_SetFrameLimiting(true);
        BytecodeGame::TearDown();
    }
    // Makes a list whose values equal their positions, so NewList(3) holds 0, 1, 2 and a page's
    // first value tells where the page began. The list goes into the table, and TearDown destroys
    // it from there, so callers must not delete the returned pointer. The index is not returned:
    // callers count on the order of their calls.
    static CDS_List* NewList(int items) {
        auto* list = new CDS_List;
        for (int i = 0; i < items; ++i) {
            RValue v = Number(i);
            list->Add(&v);
        }
        Ds_AddContainer(DS_KIND_LIST, list);
        return list;
    }
};

// A page request for one structure: {kind, index, start}.
Reply Page(uint32_t kind, int32_t index, int32_t start) {
    // The leading 1 is the number of page requests in the packet. The reply starts with that
    // count, then echoes kind and index and gives the start with negative values raised to 0:
    // sixteen bytes, which several callers skip.
    return Ask(13, Request(13).U32(1).U32(kind).S32(index).S32(start));
}

// Fills the sample ring one past its capacity: values 0 to 127 come back in order and the 129th,
// 128, is missing. The second request then shows that answering the first one emptied both the
// samples and the messages.
TEST_F(DebugQueries, StatusDrainsTheSamplesAndMessagesAndSwitchesTheFrameLimiter) {
    Load("push.i 0\npopz.i");
    for (int i = 0; i < 129; ++i) Debug_AddFrameSample(float(i));
    Debug_AddEventMessage(kEventMessageGame, "Room %s", "rm_vm");
    // The request carries a word to echo, 77, and the flags; 2 has only bit 1 set.
    Reply r = Ask(1, Request(1).U32(77).S32(2));
    EXPECT_EQ(r.U32(), 0u) << "not paused";
    EXPECT_EQ(r.U32(), 77u) << "the echo";
    ASSERT_EQ(r.U32(), 128u) << "the 129th sample was dropped";
    for (int i = 0; i < 128; ++i) ASSERT_EQ(r.F32(), float(i));
    r.S32();  // frames per second
    r.U32();  // game memory
    r.U64();  // pool bytes
    ASSERT_EQ(r.U16(), 1u);
    EXPECT_EQ(r.U16(), uint16_t(kEventMessageGame));
    EXPECT_EQ(r.String(), "Room rm_vm");
    EXPECT_EQ(r.String(), "") << "no console capture";
    EXPECT_FALSE(Run_GetFrameLimiting()) << "flags bit 1 switches the limiter off";

    Reply again = Ask(1, Request(1).U32(1).S32(0));
    // Passes the paused flag and the echo, two words, to reach the sample count.
    again.Skip(8);
    EXPECT_EQ(again.U32(), 0u) << "the ring was emptied";
    // Passes frames per second, game memory and the eight-byte pool size. No samples lie before
    // them this time, as their count was 0.
    again.Skip(4 + 4 + 8);
    EXPECT_EQ(again.U16(), 0u) << "the messages were taken";
    EXPECT_TRUE(Run_GetFrameLimiting()) << "flags 0 switch it on again";
}

// The game's code moves x to 12.5, so the record must show a live value and not the one the
// instance started with. Three ids are asked for at once, which also checks that a missing one
// takes just its id and a 0 and leaves the next answer readable.
TEST_F(DebugQueries, InstancesAnswerTheirRecordAndMissingIdsAnswerZero) {
    Load("push.d 12.5\nconv.d.v\npop.v.v self.x");
    Reply r = Ask(7, Request(7).U32(3).U32(vmtest::kId).U32(99).S32(-1));
    ASSERT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U32(), uint32_t(vmtest::kId));
    ASSERT_EQ(r.U32(), 1u);
    // Keeps the start of the fixed part, so that fields further on can be reached by their byte
    // offset from it.
    const size_t record = r.at;
    EXPECT_EQ(r.U32(), uint32_t(vmtest::kId));
    EXPECT_EQ(r.U32(), 0u) << "object_index";
    EXPECT_EQ(r.F32(), 12.5f) << "x";
    EXPECT_EQ(r.F32(), 2.0f) << "y";
    r.at = record + 136;
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu) << "path_index without a path";
    // path_index ends at offset 140, so twelve more bytes lead to path_scale at 152.
    r.Skip(12);
    EXPECT_EQ(r.F32(), 1.0f) << "path_scale without a path";
    r.at = record + 320;
    r.Value();  // sequence_instance
    // The member list has no fixed size and must be read through to find the next id's answer. A
    // member is an id and a value; an id of -1 means that the name follows as text before the
    // value.
    const uint32_t members = r.U32();
    for (uint32_t i = 0; i < members; ++i) {
        if (r.S32() == -1) r.String();
        r.Value();
    }
    EXPECT_EQ(r.U32(), 99u);
    EXPECT_EQ(r.U32(), 0u) << "an id that names nothing";
    // The id -1 was sent signed and is echoed as the same 32 bits, which read unsigned are
    // 0xFFFFFFFF.
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.U32(), 0u) << "a negative id";
    EXPECT_TRUE(r.AtEnd());
}

// Asks for objects by raw address. The addresses come from the debugger and may be stale or wrong,
// so the answer for one that names no live object is a 0 after the echoed address, and a live
// object of the wrong type is refused in the same way.
TEST_F(DebugQueries, StructsAndArraysAreReadOnlyAtLiveAddresses) {
    Load("push.i 0\npopz.i");
    RValue holder;
    QBObjectBase* s = Struct_NewInto(&holder);
    s->SetMemberReal("a", 3, 7);
    RValue array;
    RValue_InitUnset(&array);
    for (int i = 0; i < 3; ++i) {
        RValue v = Number(10 + i);
        RValue_SetArrayElement(&array, &v, nullptr, i);
    }
    const uint64_t structAt = reinterpret_cast<uintptr_t>(s);
    const uint64_t arrayAt = reinterpret_cast<uintptr_t>(array.arr);
    // A local's address is readable memory but belongs to no script object, so it tests the lookup
    // of live objects and not just a check for null.
    int local = 0;
    const uint64_t stray = reinterpret_cast<uintptr_t>(&local);

    Reply r = Ask(8, Request(8).U32(3).U64(structAt).U64(stray).U64(0));
    ASSERT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U64(), structAt);
    ASSERT_EQ(r.U32(), 1u);
    const uint32_t members = r.U32();
    std::vector<std::string> seen;
    for (uint32_t i = 0; i < members; ++i) {
        // The name is read in a statement of its own. Both reads move the reply's position, and
        // the order in which the operands of + are evaluated is not fixed, so reading both in one
        // expression could swap them.
        std::string name = r.String();
        seen.push_back(name + "=" + r.Value());
    }
    // Its own member first, then its prototype's (the shared struct prototype's method).
    EXPECT_EQ(seen, (std::vector<std::string>{"a=n:3", "toString=o:3"}));
    for (uint64_t missing : {stray, uint64_t(0)}) {
        EXPECT_EQ(r.U64(), missing);
        EXPECT_EQ(r.U32(), 0u) << "an address that names no live object";
    }

    // Each entry is an address and a start index. The struct's address is sent to the array query
    // on purpose: it is live, but no array.
    Reply a = Ask(12, Request(12).U32(2).U64(arrayAt).S32(0).U64(structAt).S32(0));
    ASSERT_EQ(a.U32(), 2u);
    EXPECT_EQ(a.U64(), arrayAt);
    // Three elements read from start 0 give the words 3, 0 and 3 ahead of the values.
    EXPECT_EQ(a.U32(), 3u);
    EXPECT_EQ(a.U32(), 0u);
    EXPECT_EQ(a.U32(), 3u);
    for (const char* v : {"n:10", "n:11", "n:12"}) EXPECT_EQ(a.Value(), v);
    EXPECT_EQ(a.U64(), structAt);
    EXPECT_EQ(a.U32(), 0u) << "a struct's address is no array";
    // The refused address still fills the two header words that follow its 0 length, so they must
    // be passed before the end is checked.
    a.Skip(8);
    EXPECT_TRUE(a.AtEnd());
    // Released only after both replies are read, since the queries need the struct and the array
    // to be live at the addresses sent.
    RValue_Destroy(&array);
    RValue_Destroy(&holder);
}

// Checks both sides of each limit: 50 against 51 list entries, and 20 x 20 = 400 against 21 x 20 =
// 420 grid cells. Without a start, a structure over its limit answers its size and no items, so
// that the debugger can ask for pages.
TEST_F(DebugQueries, PagesHoldAtMostFiftyItemsAndGridsFourHundredCells) {
    Load("push.i 0\npopz.i");
    NewList(50);  // list 0
    NewList(51);  // list 1
    Ds_AddContainer(DS_KIND_GRID, new CDS_Grid(20, 20));
    Ds_AddContainer(DS_KIND_GRID, new CDS_Grid(21, 20));
    // One request and the reply expected for it. The item count is kept apart from the header,
    // since items vary in size and are read as values.
    struct Case {
        const char* what;
        uint32_t kind;
        int32_t index, start;
        std::vector<uint32_t> header;  // what follows {kind, index, max(start, 0)}
        int items;
    };
    // For lists the header is {size, items sent}: 51 entries from 40 leave 51 - 40 = 11. For grids
    // it is {width, height, columns sent}, and start names a column, so start 3 sends one column
    // of 20 cells. A missing structure answers a single -1, and an unknown kind nothing beyond the
    // echo.
    const Case cases[] = {
        {"50 entries from no start", 0, 0, -1, {50, 50}, 50},
        {"51 entries from no start", 0, 1, -1, {51, 0}, 0},
        {"the last page", 0, 1, 40, {51, 11}, 11},
        {"a start beyond the end", 0, 1, 60, {51, 0}, 0},
        {"20 x 20 from no start", 5, 0, -1, {20, 20, 20}, 400},
        {"21 x 20 from no start", 5, 1, -1, {21, 20, 0}, 0},
        {"one column", 5, 0, 3, {20, 20, 1}, 20},
        {"a column beyond the grid", 5, 0, 20, {20, 20, 0}, 0},
        {"a missing list", 0, 7, -1, {0xFFFFFFFFu}, 0},
        {"a missing grid", 5, -1, 0, {0xFFFFFFFFu}, 0},
        {"an unknown kind", 9, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = Page(c.kind, c.index, c.start);
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), c.kind);
        EXPECT_EQ(r.U32(), uint32_t(c.index));
        // A start of -1 comes back as 0, so the echo alone does not tell a request without a start
        // from one for the first page.
        EXPECT_EQ(r.U32(), uint32_t(std::max(c.start, 0)));
        for (uint32_t h : c.header) EXPECT_EQ(r.U32(), h);
        for (int i = 0; i < c.items; ++i) r.Value();
        EXPECT_TRUE(r.AtEnd());
    }
    // Start 49 of 51 leaves the values 49 and 50. The 24 bytes passed are six words: the request
    // count, kind, index, start, size and item count.
    Reply last = Page(0, 1, 49);
    last.Skip(24);
    EXPECT_EQ(last.Value(), "n:49");
    EXPECT_EQ(last.Value(), "n:50");
}

// Shows that a position counts along the structure's own order and not its storage: a stack from
// its top, a queue from its head after a Dequeue.
TEST_F(DebugQueries, EachKindPagesInItsOwnOrder) {
    Load("push.i 0\npopz.i");
    auto* stack = new CDS_Stack;
    auto* queue = new CDS_Queue;
    auto* priority = new CDS_Priority;
    auto* map = new CDS_Map;
    for (int i = 1; i <= 3; ++i) {
        RValue v = Number(i), p = Number(10 * i);
        stack->Push(&v);
        queue->Enqueue(&v);
        priority->Add(&v, &p);
    }
    queue->Dequeue();  // the head moves on: 2, 3 are left
    map->AddRealOrString("k", 0, "v");
    // Each kind has its own table, so all four structures have index 0.
    Ds_AddContainer(DS_KIND_STACK, stack);
    Ds_AddContainer(DS_KIND_QUEUE, queue);
    Ds_AddContainer(DS_KIND_PRIORITY, priority);
    Ds_AddContainer(DS_KIND_MAP, map);

    Reply s = Page(2, 0, -1);
    s.Skip(16);
    EXPECT_EQ(s.U32(), 3u);
    EXPECT_EQ(s.U32(), 3u);
    for (const char* v : {"n:3", "n:2", "n:1"}) EXPECT_EQ(s.Value(), v) << "from the top";
    // Two items, 2 and 3, are left in the queue, so start 1 passes over 2 and sends one item, 3.
    Reply q = Page(3, 0, 1);
    q.Skip(16);
    EXPECT_EQ(q.U32(), 2u);
    EXPECT_EQ(q.U32(), 1u);
    EXPECT_EQ(q.Value(), "n:3") << "counted from the head";
    // Start 2 is the third entry, value 3, added with priority 10 * 3 = 30. The priority follows
    // as a bare double and not as a tagged value, hence F64.
    Reply p = Page(4, 0, 2);
    p.Skip(24);
    EXPECT_EQ(p.Value(), "n:3");
    EXPECT_EQ(p.F64(), 30.0) << "the value and its priority";
    // A map entry is two values, key then value, and the item count is of entries: 1 here, though
    // two values follow.
    Reply m = Page(1, 0, -1);
    m.Skip(16);
    EXPECT_EQ(m.U32(), 1u);
    EXPECT_EQ(m.U32(), 1u);
    EXPECT_EQ(m.Value(), "s:k");
    EXPECT_EQ(m.Value(), "s:v");
    EXPECT_TRUE(m.AtEnd());
}

// A set request is kind, index, position, row, a type word and the value; the requests here send 1
// before a string and 0 before a double. The answer is 1 when the element was replaced and 0 when
// there was none to replace.
TEST_F(DebugQueries, DsSetReplacesOneElementAndRefusesWhatIsNotThere) {
    Load("push.i 0\npopz.i");
    CDS_List* list = NewList(3);
    auto* grid = new CDS_Grid(2, 2);
    Ds_AddContainer(DS_KIND_GRID, grid);
    auto* stack = new CDS_Stack;
    for (int i = 0; i < 3; ++i) {
        RValue v = Number(i);
        stack->Push(&v);
    }
    Ds_AddContainer(DS_KIND_STACK, stack);

    EXPECT_EQ(Ask(17, Request(17).U32(0).U32(0).U32(1).U32(0).U32(1).String("x")).U32(), 1u);
    ASSERT_EQ(RValue_Kind(list->GetItem(1)), uint32_t(KIND_STRING));
    EXPECT_STREQ(RValueString_Text(list->GetItem(1)->str), "x");
    // A string whose count leaves the NUL out is still read as its text.
    EXPECT_EQ(Ask(17, Request(17).U32(0).U32(0).U32(2).U32(0).U32(1).U32(1).Raw({'y'})).U32(), 1u);
    EXPECT_STREQ(RValueString_Text(list->GetItem(2)->str), "y");
    // Position 1 and row 0 must reach Cell(1, 0). The two differ, so a swap of column and row
    // would write another cell and fail the check.
    EXPECT_EQ(Ask(17, Request(17).U32(5).U32(0).U32(1).U32(0).U32(0).F64(2.5)).U32(), 1u);
    EXPECT_EQ(grid->Cell(1, 0)->real, 2.5) << "grid: column = position, row = row";
    // The pushes were 0, 1, 2, so position 0 is the top, which held 2 and now holds 9.
    EXPECT_EQ(Ask(17, Request(17).U32(2).U32(0).U32(0).U32(0).U32(0).F64(9)).U32(), 1u);
    EXPECT_EQ(stack->Top()->real, 9.0) << "stack positions count from the top";

    struct Refused {
        const char* what;
        uint32_t kind, index, position, row;
    };
    // Each case breaks one rule: position 3 in a list of three, a list index not in use, row 2 in
    // a grid of two rows, and a kind that does not exist.
    for (const Refused& c : {Refused{"past the list's end", 0, 0, 3, 0}, Refused{"a missing list", 0, 4, 0, 0},
                             Refused{"outside the grid", 5, 0, 0, 2}, Refused{"an unknown kind", 7, 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ask(17, Request(17).U32(c.kind).U32(c.index).U32(c.position).U32(c.row).U32(0).F64(1)).U32(), 0u);
    }
    // A refused write one past the end must not grow the list.
    EXPECT_EQ(list->Size(), 3);
}

// A reply carries at most 1,024 bytes of a buffer, and a block number past the end is answered
// with the last block. The replies are compared with the buffer itself, so the test depends on
// nothing writing to it in between.
TEST_F(DebugQueries, BuffersAnswerOneKilobyteBlocks) {
    Load("push.i 0\npopz.i");
    const int full = Buffer_Create(3000, eBuffer_Fixed, 1);
    IBuffer* b = Buffer_Lookup(full);
    // The cast keeps the low eight bits: i = 37 gives 259, stored as 3.
    for (int i = 0; i < 3000; ++i) b->m_pData[i] = uint8_t(i * 7);
    const int empty = Buffer_Create(0, eBuffer_Grow, 1);
    struct Case {
        const char* what;
        int32_t id;
        uint32_t block, offset, count;
    };
    // The last byte of 3,000 is at 2,999, and 2,999 / 1,024 rounds down to block 2. Blocks 5 and
    // 0xFFFFFFFF are both brought down to it: offset 2 * 1,024 = 2,048, with 3,000 - 2,048 = 952
    // bytes. The empty buffer has no last byte and must still answer offset 0 and count 0.
    const Case cases[] = {
        {"block 5 of 3,000 bytes", full, 5, 2048, 952},
        {"block 1", full, 1, 1024, 1024},
        {"a block past the end", full, 0xFFFFFFFFu, 2048, 952},
        {"block 0 of an empty buffer", empty, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = Ask(16, Request(16).S32(1).S32(c.id).U32(c.block));
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), uint32_t(c.id));
        IBuffer* buffer = Buffer_Lookup(c.id);
        EXPECT_EQ(r.U32(), uint32_t(buffer->m_Size));
        EXPECT_EQ(r.U32(), uint32_t(buffer->m_Kind));
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), 0u) << "position";
        EXPECT_EQ(r.U32(), c.offset);
        ASSERT_EQ(r.U32(), c.count);
        // Stops the test when the reply is shorter than the count it states, before memcmp would
        // read past the reply's bytes.
        ASSERT_LE(r.at + c.count, r.bytes.size());
        // With a count of 0 the reply ends here, so r.bytes[r.at] would index one past its last
        // byte.
        if (c.count > 0) {
            EXPECT_EQ(0, std::memcmp(&r.bytes[r.at], buffer->m_pData + c.offset, c.count));
        }
        r.Skip(c.count);
        EXPECT_TRUE(r.AtEnd());
    }
    // A missing buffer is marked by a size of -1, after the request count and the echoed id.
    Reply missing = Ask(16, Request(16).S32(1).S32(42).U32(0));
    missing.Skip(8);
    EXPECT_EQ(missing.U32(), 0xFFFFFFFFu);
}

// Game code sets global.g = 21.
constexpr const char* kSetsG = "push.i 21\nconv.i.v\npop.v.v global.g";
// With global.g at 21 this leaves 21 * 2 = 42, which shows that the expression reads the game's
// live globals.
const Expression kDoubleG{"push.v global.g\npush.i 2\nconv.i.v\nmul.v.v"};

// One request mixes watches that work with ones that fail, so it also shows that a failure neither
// ends the reply nor shifts the answers after it. Each answer carries its watch's id.
TEST_F(DebugQueries, WatchesAnswerValuesAndUnableToEvaluate) {
    Load(kSetsG);
    // A copy of the text, taken before the request, so that the later comparison cannot be with
    // storage the evaluation has changed.
    const std::string lastError = Error_LastText();
    const bool dialogs = Core_State().errors.showDialogs;
    // The request holds the number of watches, then an id and a package for each.
    Packet request = Request(10).U32(5);
    request.U32(11).Raw(Expression{"push.v global.nope"}.Bytes());
    request.U32(12).Raw(kDoubleG.Bytes());
    request.U32(13).Raw(Expression{"push.l.v local.#100321"}.Bytes());
    request.U32(14).Raw(Expression{"push.s \"hi\"\nconv.s.v", {"hi"}}.Bytes());
    request.U32(15).Raw({1, 2, 3});
    Reply r = Ask(10, request);
    ASSERT_EQ(r.U32(), 5u);
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {11, "s:Unable to evaluate"},  // an unknown variable
        {12, "n:42"},
        {13, "s:Unable to evaluate"},  // a runtime error
        {14, "s:hi"},                  // the package's own strings
        {15, "s:Unable to evaluate"},  // a damaged package
    };
    for (const auto& [id, value] : expected) {
        EXPECT_EQ(r.U32(), id);
        EXPECT_EQ(r.Value(), value) << "watch " << id;
    }
    // A failed watch must not look like a failure of the game. The error text and flags are as
    // before, dialogs are still on or off as they were, and no frame of the evaluation is left as
    // the current one.
    EXPECT_EQ(Error_LastText(), lastError) << "no error was shown or recorded";
    EXPECT_FALSE(Core_State().errors.occurred);
    EXPECT_FALSE(Core_State().errors.suppressed);
    EXPECT_EQ(Core_State().errors.showDialogs, dialogs);
    EXPECT_EQ(Core_State().exec.currentFrame, nullptr);
}

// A watch that would loop is not run: a branch back, even to itself, could hold the game in the
// evaluation for ever. A branch forward, as a conditional expression makes, is evaluated.
TEST_F(DebugQueries, WatchesThatBranchBackAreUnableToEvaluate) {
    Load(kSetsG);
    Packet request = Request(10).U32(3);
    request.U32(1).Raw(Expression{"push.d 1\nself:\nb self"}.Bytes());
    // This loop would end if it were run: the counter goes 3, 2, 1, 0. It is refused all the same,
    // because the rule is about the direction of a branch and not about how often it would be
    // taken.
    request.U32(2).Raw(Expression{"push.i 3\ntop:\npush.i 1\nsub.i.i\ndup.i 0\nbt top\nconv.i.v"}.Bytes());
    // The pushed 1 takes the branch to yes, so the result is 5 and the 4 is passed over. Both
    // branches in it lead forward.
    request.U32(3).Raw(Expression{"push.i 1\nbt yes\npush.i 4\nconv.i.v\nb end\nyes:\npush.i 5\nconv.i.v\nend:"}.Bytes());
    Reply r = Ask(10, request);
    ASSERT_EQ(r.U32(), 3u);
    for (const char* value : {"s:Unable to evaluate", "s:Unable to evaluate", "n:5"}) {
        const uint32_t id = r.U32();
        EXPECT_EQ(r.Value(), value) << "watch " << id;
    }
    EXPECT_FALSE(Core_State().errors.occurred);
}

// A watch that stores into its unit's statics leaves nothing behind: the statics its one-off unit
// made go with the evaluation, or each watch a debugger asks for would keep one more object alive.
TEST_F(DebugQueries, WatchesThatUseStaticsLeaveNoObjectBehind) {
    Load(kSetsG);
    // Stores 3 in a static and reads it back, so the answer proves that the static was really made
    // and used.
    const Packet request = Request(10).U32(1).U32(1).Raw(Expression{"push.i 3\nconv.i.v\npop.v.v static.g\npush.v static.g"}.Bytes());
    // Collects before counting, so that the figure holds what is still reachable and not garbage
    // waiting to be freed.
    const auto liveAfterCollecting = [] {
        GC_CollectAll();
        GCStats stats;
        GC_GetStats(&stats);
        return stats.liveObjects;
    };
    // One evaluation runs before the first count is taken, so objects made once, on first use, are
    // part of the baseline.
    Reply first = Ask(10, request);
    ASSERT_EQ(first.U32(), 1u);
    EXPECT_EQ(first.U32(), 1u);
    EXPECT_EQ(first.Value(), "n:3");
    const int live = liveAfterCollecting();
    // One object kept alive by each evaluation would raise the count by 20.
    for (int i = 0; i < 20; ++i) Ask(10, request);
    EXPECT_EQ(liveAfterCollecting(), live);
}

// A watch whose code has an instruction reading an operand its word does not carry is not run:
// its operation would read past the package's code or take the next instruction as the operand.
TEST_F(DebugQueries, WatchesWhoseOperandsTheirWordsDoNotCarryAreUnableToEvaluate) {
    Load(kSetsG);
    // Three packages lack an operand they need, two at the end of the code and one with an
    // instruction standing where the operand should be. The fourth carries its operand inside its
    // own word and must still be evaluated.
    Packet request = Request(10).U32(4);
    request.U32(1).Raw(Expression{"word 0x80000000"}.Bytes());  // pushv.d as the last word
    request.U32(2).Raw(Expression{"word 0x80020000\npush.i 1\nconv.i.v"}.Bytes());
    request.U32(3).Raw(Expression{"word 0xFF0FFFF5"}.Bytes());  // pushref without its word
    request.U32(4).Raw(Expression{"pushv.e 7\nconv.i.v"}.Bytes());
    Reply r = Ask(10, request);
    ASSERT_EQ(r.U32(), 4u);
    for (const char* value : {"s:Unable to evaluate", "s:Unable to evaluate", "s:Unable to evaluate", "n:7"}) {
        const uint32_t id = r.U32();
        EXPECT_EQ(r.Value(), value) << "watch " << id;
    }
    EXPECT_FALSE(Core_State().errors.occurred);
}

// A watch that would read a stack slot as another type than its code pushed there is not run: the
// interpreter would follow a number as a pointer. So is one whose result, the top of its stack, is
// no value; a run an error ends gives no result, whatever its top holds.
TEST_F(DebugQueries, WatchesThatMisreadTheirStackAreUnableToEvaluate) {
    Load(kSetsG);
    // A string value's kind under the difference of two numbers.
    const std::string kindUnderNumber = "push.s \"hi\"\nconv.s.v\npush.s \"hi\"\nsub.d.d\n";
    // Five packages that misuse the stack, then a plain one. The 42 at the end shows that the
    // refusals leave the evaluator fit for the next watch in the same request.
    Packet request = Request(10).U32(6);
    request.U32(1).Raw(Expression{"push.d 0.5\nnot.s"}.Bytes());
    request.U32(2).Raw(Expression{"push.s \"hi\"\npush.s \"hi\"\npush.v stack.#100002", {"hi"}}.Bytes());
    request.U32(3).Raw(Expression{kindUnderNumber + "exit.i", {"hi"}}.Bytes());
    // The string value's kind over the payload of 1, moved there by a swap.
    request.U32(4).Raw(Expression{"push.s \"hi\"\nconv.s.v\npopz.i\npopz.i\npush.d 1\nconv.d.v\nword 0x86029002\n"
                                  "popz.i\npopz.i",
                                  {"hi"}}
                           .Bytes());
    // The same mismatched stack top as in watch 3, but the code ends in a break instruction
    // instead of an exit. What is left on the stack must not be read as the result here either.
    request.U32(5).Raw(Expression{kindUnderNumber + "break.e -99", {"hi"}}.Bytes());
    request.U32(6).Raw(kDoubleG.Bytes());
    Reply r = Ask(10, request);
    ASSERT_EQ(r.U32(), 6u);
    for (const char* value : {"s:Unable to evaluate", "s:Unable to evaluate", "s:Unable to evaluate",
                              "s:Unable to evaluate", "s:Unable to evaluate", "n:42"}) {
        const uint32_t id = r.U32();
        EXPECT_EQ(r.Value(), value) << "watch " << id;
    }
    EXPECT_FALSE(Core_State().errors.occurred);
}

// Records the pauses of the interpreter; onPause runs inside the paused loop, as a debugger's
// requests do. Conditions are evaluated by the query side, as the link installs it.
struct PausingLink {
    // link holds a pointer to state, and the interpreter is given a pointer to link. The object
    // must therefore stay where it is while installed: a copy's link would still point at the
    // first object's state.
    VMStepState state;
    VMDebugLink link;
    int pauses = 0;
    std::function<void(VMExecFrame*)> onPause;
    // The hooks capture nothing and so cannot carry a this pointer; they find the object through
    // this slot. It holds one pointer, so only one PausingLink may exist at a time.
    static PausingLink*& Current() {
        static PausingLink* current = nullptr;
        return current;
    }
    PausingLink() {
        state.connected = true;
        link.state = &state;
        // Returning from this hook ends the pause, so the script goes on by itself. onPause is
        // optional, and an empty std::function would throw if called.
        link.pausedLoop = [](VMExecFrame* f) {
            ++Current()->pauses;
            if (Current()->onPause) Current()->onPause(f);
        };
        link.tick = [] {};
        link.evaluateCondition = Debug_ExecuteExpression;
        link.now = [] { return int64_t(0); };
        // Set before the link is installed, so that a pause finds the object.
        Current() = this;
        VM_InstallDebugLink(&link);
    }
    // The reverse of the constructor: the link is taken away first, and only then is the slot the
    // hooks read cleared.
    ~PausingLink() {
        VM_InstallDebugLink(nullptr);
        Current() = nullptr;
    }
};

// The create code comes first in the code table and the script after it, which is why the tests
// find scr_two's code at entry 1.
GameCode WithScript(const std::string& create, const std::string& body) {
    GameCode game;
    game.create = create;
    game.scripts = {{"scr_two", body}};
    return game;
}

// global.a = global.a + 1, so a run of the instruction under a breakpoint shows as one more.
constexpr const char* kCountsA = R"(
    push.v global.a
    push.i 1
    conv.i.v
    add.v.v
    pop.v.v global.a
)";

// Runs unit for self with a breakpoint (under condition, when given) at `at`, then takes it away.
void RunWithBreakpoint(CCode& unit, QBObjectBase* self, uint8_t* at, const std::vector<uint8_t>& condition = {}) {
    // The expected 0 is the slot given to the breakpoint, and the same 0 is passed to
    // VM_ClearBreakpoint below, so no other breakpoint may be set when this is called. An empty
    // condition is passed as null, which makes the breakpoint unconditional. A failed ASSERT
    // leaves this helper only, not the calling test.
    ASSERT_EQ(VM_SetBreakpoint(at, condition.empty() ? nullptr : condition.data(), int32_t(condition.size())), 0);
    VM_ArmBreakpoints();
    RValue result;
    RValue_InitUnset(&result);
    Code_Execute(self, self, &unit, &result);
    RValue_Destroy(&result);
    // The game's own code is put back before the breakpoint's slot is cleared; arming went the
    // other way, after the slot was set.
    VM_RestoreBreakpoints();
    VM_ClearBreakpoint(0);
}

TEST_F(DebugQueries, ConditionalBreakpointsStopOnlyAboveOneHalfOrWhenTheyCannotBeEvaluated) {
    Load(WithScript("push.i 0\nconv.i.v\npop.v.v global.a", kCountsA));
    uint8_t* code = const_cast<uint8_t*>(VMCode_Entry(1)->bytecode);
    // The unit for code entry 1 is made before a breakpoint is set and lives through all the
    // cases, since breakpoints go only into the code of live units.
    CCode unit(1, CODE_KIND_SCRIPT - 1);
    PausingLink debugger;
    struct Case {
        const char* what;
        std::vector<uint8_t> condition;
        int pauses;
    };
    const Case cases[] = {
        {"0.5 does not break", Expression{"push.d 0.5\nconv.d.v"}.Bytes(), 0},
        {"1 breaks", Expression{"push.d 1\nconv.d.v"}.Bytes(), 1},
        {"a runtime error breaks", Expression{"push.l.v local.#100321"}.Bytes(), 1},
        {"a damaged package breaks", {9, 9, 9}, 1},
    };
    // create sets global.a to 0 and the script adds 1 per run, so the cases must see 1, 2, 3 and
    // 4. A skipped or repeated instruction would show as another sum.
    double expectA = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        debugger.pauses = 0;
        RunWithBreakpoint(unit, nullptr, code + 12, c.condition);
        EXPECT_EQ(debugger.pauses, c.pauses);
        EXPECT_EQ(Global("a")->real, ++expectA) << "the instruction under the breakpoint ran once";
    }
}

// Skips a counted list of {s32 id, value}.
void SkipMembersById(Reply& r) {
    const uint32_t n = r.U32();
    for (uint32_t i = 0; i < n; ++i) {
        r.S32();
        r.Value();
    }
}
// The globals as "name=value" by the ids' names.
std::vector<std::string> Globals(Reply& r) {
    std::vector<std::string> out;
    const uint32_t n = r.U32();
    for (uint32_t i = 0; i < n; ++i) {
        int32_t key = r.S32();
        std::string name = key == -1 ? r.String() : Variable_NameOf(key + VARIABLE_MEMBER_ID_BASE);
        // The name is already in a variable, so the value is the one read left in this expression.
        out.push_back(name + "=" + r.Value());
    }
    return out;
}
bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Reads one full dump taken in the middle of a script, field by field, then one taken while the
// game runs. The position in the reply depends on each part before it, so a change to the dump's
// layout shows up as failures from that point on.
TEST_F(DebugQueries, TheGameStateWhilePausedAtABreakpointAndWhileRunning) {
    Load(WithScript(kSetsG + std::string("\npush.i 0\nconv.i.v\npop.v.v global.a"), kCountsA));
    // Built by hand, since Number makes only numeric values. The globals gu and gm show which
    // kinds are listed: undefined is, a method is not.
    RValue undefinedValue;
    undefinedValue.i64 = 0;
    undefinedValue.flags = 0;
    undefinedValue.kind = KIND_UNDEFINED;
    Variable_GlobalObject()->SetMemberValue("gu", &undefinedValue, 7);
    RValue method;
    RValue_InitScriptRef(&method);
    Variable_GlobalObject()->SetMemberValue("gm", &method, 7);
    RValue_Destroy(&method);
    Debug_SetPendingError("ERROR in scr_two");

    uint8_t* code = const_cast<uint8_t*>(VMCode_Entry(1)->bytecode);
    CCode unit(1, CODE_KIND_SCRIPT - 1);
    QBObjectBase* self = InstanceWorld_Get().FindById(vmtest::kId);
    PausingLink debugger;
    Reply paused;
    // The request is made inside the pause, while the script's frame is still there to be
    // described. The reply is kept and checked after the run. The flag is set only around the
    // request, so the query host reports the game as running again afterwards.
    debugger.onPause = [&](VMExecFrame*) {
        g_paused = true;
        // 0x7F sets the seven lowest bits, one for each optional part of the dump.
        paused = Ask(11, Request(11).S32(0x7F));
        g_paused = false;
    };
    RunWithBreakpoint(unit, self, code + 12);
    ASSERT_EQ(debugger.pauses, 1);

    Reply& r = paused;
    ASSERT_EQ(r.U32(), 1u) << "paused";
    r.U32();  // game memory
    r.U64();  // pool bytes
    EXPECT_EQ(r.U64(), uint64_t(reinterpret_cast<uintptr_t>(code))) << "the code id";
    EXPECT_EQ(r.U32(), 12u) << "the program counter";
    EXPECT_EQ(r.U32(), uint32_t(vmtest::kId)) << "self";
    EXPECT_EQ(r.U32(), uint32_t(vmtest::kId)) << "other";
    SkipMembersById(r);  // locals
    ASSERT_EQ(r.U32(), 1u) << "the self instance follows";
    // The instance has the layout of the instance query: 320 fixed bytes, the sequence_instance
    // value, then its members.
    r.Skip(320);
    r.Value();
    SkipMembersById(r);
    r.U32();  // the current arguments
    EXPECT_EQ(r.U32(), 0u) << "no call levels above the script";
    const std::vector<std::string> globals = Globals(r);
    EXPECT_TRUE(Has(globals, "g=n:21"));
    EXPECT_TRUE(Has(globals, "gu=u")) << "undefined is listed";
    // rfind with position 0 looks only at the start of the string, so this tests for the prefix
    // gm= and not for the text anywhere in the value.
    for (const std::string& g : globals) EXPECT_NE(g.rfind("gm=", 0), 0u) << "a method is not listed";
    EXPECT_EQ(r.String(), "") << "the console text";
    for (int i = 0; i < 6; ++i) r.U32();  // structure counts
    ASSERT_EQ(r.U32(), 1u) << "the room's instances";
    EXPECT_EQ(r.U32(), uint32_t(vmtest::kId));
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 40u) << "the render-state block";
    // 37 + 2 words make 156 bytes; with the word read next they come to the 40 announced.
    r.Skip(37 * 4 + 2 * 4);
    EXPECT_EQ(r.U32(), 0u);
    // The two counts stand side by side, textures first; declarators are initialised from left to
    // right, so the reads keep that order.
    const uint32_t textures = r.U32(), surfaces = r.U32();
    // Four bytes for each texture and eight for each surface. The numbers depend on what the
    // renderer holds, so they are passed over and not checked.
    r.Skip(4 * textures + 8 * surfaces);
    EXPECT_EQ(r.String(), "ERROR in scr_two") << "the pending error, last";
    EXPECT_TRUE(r.AtEnd());

    // The mask is the same as in the pause, but code position, frames, render state and pending
    // error are left out; globals, structure counts and instances remain.
    Reply running = Ask(11, Request(11).S32(0x7F));
    EXPECT_EQ(running.U32(), 0u) << "running";
    EXPECT_TRUE(Has(Globals(running), "g=n:21"));
    for (int i = 0; i < 6; ++i) running.U32();
    EXPECT_EQ(running.U32(), 1u);
    running.Skip(8);
    EXPECT_TRUE(running.AtEnd()) << "nothing more while running";

    // A name newer than the list the debugger was sent goes by name.
    Debug_SetKnownMemberNames(Variable_FindByName("g") - VARIABLE_MEMBER_ID_BASE);
    Reply named = Ask(11, Request(11).S32(0x8));
    // Put back before the checks, so that the later requests here and in other tests are not
    // affected.
    Debug_SetKnownMemberNames(-1);
    named.U32();
    bool byName = false;
    for (uint32_t i = 0, n = named.U32(); i < n; ++i) {
        // The operator |= evaluates its right side even when byName is already true. A
        // short-circuiting || would skip the String read and leave the position inside the name.
        if (named.S32() == -1) byName |= named.String() == "g";
        named.Value();
    }
    EXPECT_TRUE(byName);

    Reply cleared = Ask(11, Request(11).S32(0));
    EXPECT_EQ(cleared.U32(), 0u);
    EXPECT_EQ(cleared.U32(), 0u) << "no globals without bit 3";
}

// The breakpoint is in scr_two but scr_main is run, so the pause happens one call deep. Only bit 6
// is set in the mask, so the optional lists answer counts of 0 and the call levels stand out.
TEST_F(DebugQueries, TheCallStackListsTheCallerAboveThePausedScript) {
    GameCode game = WithScript("push.i 0\nconv.i.v\npop.v.v global.a", kCountsA);
    // Inserted at the front, so scr_main takes code entry 1 and scr_two moves to entry 2.
    game.scripts.insert(game.scripts.begin(), vmasm::ScriptCode{"scr_main", "call.i scr_two 0\npopz.v\npush.i 0\npopz.i"});
    Load(game);
    uint8_t* caller = const_cast<uint8_t*>(VMCode_Entry(1)->bytecode);
    uint8_t* callee = const_cast<uint8_t*>(VMCode_Entry(2)->bytecode);
    CCode unit(1, CODE_KIND_SCRIPT - 1);
    CCode calleeUnit(2, CODE_KIND_SCRIPT - 1);  // breakpoints go only into live units' code
    QBObjectBase* self = InstanceWorld_Get().FindById(vmtest::kId);
    PausingLink debugger;
    Reply r;
    debugger.onPause = [&](VMExecFrame*) {
        g_paused = true;
        r = Ask(11, Request(11).S32(0x40));
        g_paused = false;
    };
    RunWithBreakpoint(unit, self, callee + 12);
    ASSERT_EQ(debugger.pauses, 1);

    ASSERT_EQ(r.U32(), 1u);
    // Passes game memory and pool bytes, as in the full dump.
    r.Skip(4 + 8);
    EXPECT_EQ(r.U64(), uint64_t(reinterpret_cast<uintptr_t>(callee)));
    EXPECT_EQ(r.U32(), 12u);
    r.Skip(8);  // self and other
    EXPECT_EQ(r.U32(), 0u) << "no locals without bit 4";
    EXPECT_EQ(r.U32(), 0u) << "no self instance without bit 5";
    EXPECT_EQ(r.U32(), 0u) << "the callee's arguments";
    ASSERT_EQ(r.U32(), 1u) << "one level: the caller";
    EXPECT_EQ(r.U64(), uint64_t(reinterpret_cast<uintptr_t>(caller)));
    // The call is the caller's first instruction, so offset 8 is the place just behind it, where
    // execution goes on after the return.
    EXPECT_EQ(r.U32(), 8u) << "where the caller goes on";
    EXPECT_EQ(r.U32(), uint32_t(vmtest::kId));
    EXPECT_EQ(r.U32(), uint32_t(vmtest::kId));
    EXPECT_EQ(r.U32(), 0u) << "the caller's arguments";
    SkipMembersById(r);
    EXPECT_EQ(r.U32(), 0u) << "no globals without bit 3";
}

TEST_F(DebugQueries, UnknownCommandsAreLoggedAndStillAnswered) {
    Load("push.i 0\npopz.i");
    NewList(2);
    // Made before the first request, so that the messages of both requests are captured.
    vhtest::ConsoleCapture console;
    bool known = true;
    Reply r = Ask(99, Request(99), &known);
    EXPECT_FALSE(known);
    EXPECT_TRUE(r.AtEnd()) << "the header alone";
    EXPECT_TRUE(console.Contains("Debug_ReadCommand: unknown command 99\n"));

    // A batch answers each sub-command after its number, an unknown one with nothing.
    Reply batch = Ask(19, Request(19).U32(2).U32(13).U32(1).U32(0).S32(0).S32(-1).U32(98));
    EXPECT_EQ(batch.U32(), 2u);
    EXPECT_EQ(batch.U32(), 13u);
    EXPECT_EQ(batch.U32(), 1u);
    // Passes the echoed kind, index and start; the size and the item count, both 2, come next.
    batch.Skip(12);
    EXPECT_EQ(batch.U32(), 2u);
    EXPECT_EQ(batch.U32(), 2u);
    batch.Value();
    batch.Value();
    EXPECT_EQ(batch.U32(), 98u);
    EXPECT_TRUE(batch.AtEnd());
    EXPECT_TRUE(console.Contains("Debug_ReadCommand: unknown command 98\n"));
}

}  // namespace

}  // namespace VH_UNITY_ID
