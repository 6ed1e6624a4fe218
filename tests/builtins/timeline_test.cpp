// CTimeLine: moment order, insert/set/delete, the next and previous searches, clearing, and loading
// moment blocks from hand-built game data.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "runner/builtins/timeline.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/core/object_table.h"

namespace VH_UNITY_ID {

namespace {
// Drives a CTimeLine through its public calls and reads the result back as plain lists of steps
// and script numbers. Each moment pairs a step with an entry, which is either a script number or
// an event the timeline owns. The tests build the same three-moment timeline out of order, then
// check that steps stay sorted and unique while moments are added, changed and removed. The
// loading tests assemble a small data file in memory, where record positions are absolute file
// offsets, and check both a good block and damaged ones.
std::vector<int32_t> Steps(const CTimeLine& t) {
    std::vector<int32_t> steps;
    for (int i = 0; i < t.GetMomentCount(); ++i) steps.push_back(t.GetMomentTime(i));
    return steps;
}

// Gives -100 when the entry holds an event, so a comparison with a script number fails cleanly and
// EntryScript is not asked about an event.
int32_t ScriptAt(const CTimeLine& t, int i) {
    const CTimeLine::Entry e = t.GetMomentEvent(i);
    return CTimeLine::IsScriptEntry(e) ? CTimeLine::EntryScript(e) : -100;
}

// 5 -> script 50, 10 -> 100, 20 -> 200, inserted as 10, 5, 20.
CTimeLine& FiveTenTwenty(CTimeLine& t) {
    t.InsertMoment(10, 100);
    t.InsertMoment(5, 50);
    t.InsertMoment(20, 200);
    return t;
}

// A game data file whose only chunk holds bytes, which start at file offset 16.
class Block {
public:
    // The buffer grows before data() is taken, because resize may move the storage.
    void U32(uint32_t v) {
        const size_t at = m_payload.size();
        m_payload.resize(at + 4);
        std::memcpy(m_payload.data() + at, &v, 4);
    }
    // The 16 header bytes that File adds count here, so a value can be stored as a file offset
    // before the header exists.
    uint32_t Here() const { return uint32_t(16 + m_payload.size()); }
    // The FORM length leaves out its own 8 bytes but counts the chunk header. Four words of
    // payload give a chunk size of 16, a FORM length of 24 and a file of 32 bytes.
    GameDataFile File() const {
        std::vector<uint8_t> bytes(16);
        std::memcpy(bytes.data(), "FORM", 4);
        const uint32_t form = uint32_t(8 + m_payload.size());
        const uint32_t size = uint32_t(m_payload.size());
        std::memcpy(bytes.data() + 4, &form, 4);
        std::memcpy(bytes.data() + 8, "TMLN", 4);
        std::memcpy(bytes.data() + 12, &size, 4);
        bytes.insert(bytes.end(), m_payload.begin(), m_payload.end());
        return GameDataFile::FromBytes(std::move(bytes));
    }

private:
    std::vector<uint8_t> m_payload;
};
}  // namespace

TEST(TimeLine, InsertKeepsStepsAscendingAndNeverDuplicates) {
    CTimeLine t;
    FiveTenTwenty(t);
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{5, 10, 20}));
    EXPECT_EQ(ScriptAt(t, 0), 50);
    EXPECT_EQ(ScriptAt(t, 1), 100);
    EXPECT_EQ(ScriptAt(t, 2), 200);

    t.InsertMoment(10, 999);
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{5, 10, 20}));
    EXPECT_EQ(ScriptAt(t, 1), 100) << "an existing step keeps its entry";
    t.SetMomentScript(10, 999);
    EXPECT_EQ(ScriptAt(t, 1), 999);
    // Setting a script only changes an existing step; it must not create step 11.
    t.SetMomentScript(11, 7);
    EXPECT_EQ(t.FindMoment(11), -1);

    // Steps sort as signed numbers, so -3 goes to the front.
    t.InsertMoment(-3, 0);
    t.InsertMoment(15, 1);
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{-3, 5, 10, 15, 20}));
    EXPECT_EQ(ScriptAt(t, 0), 0) << "script 0 is an entry, not an empty slot";
}

TEST(TimeLine, DeleteRemovesOnlyAnExactStep) {
    CTimeLine t;
    FiveTenTwenty(t);
    // 7 falls between two steps and 25 lies past the last, so neither may remove a neighbour.
    t.DeleteMoment(7);
    t.DeleteMoment(25);
    EXPECT_EQ(t.GetMomentCount(), 3);
    t.DeleteMoment(10);
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{5, 20}));
    EXPECT_EQ(ScriptAt(t, 0), 50);
    EXPECT_EQ(ScriptAt(t, 1), 200);
    t.DeleteMoment(20);
    t.DeleteMoment(5);
    EXPECT_EQ(t.GetMomentCount(), 0);
    t.DeleteMoment(5);
}

TEST(TimeLine, NextAndPreviousMoments) {
    CTimeLine t;
    // With no moments, the next search gives the count, 0, and the previous search gives -1.
    EXPECT_EQ(t.FindNextMoment(3), 0);
    EXPECT_EQ(t.FindPrevMoment(3), -1);
    FiveTenTwenty(t);
    // The next search is inclusive: 10 finds step 10 itself, 5.5 moves on to step 10 at index 1,
    // and 25 gives the count, 3.
    const std::pair<double, int> next[] = {{25, 3}, {10, 1}, {0, 0}, {5.5, 1}, {20, 2}};
    for (auto [time, index] : next) EXPECT_EQ(t.FindNextMoment(time), index) << time;
    // The previous search is inclusive too: 9.9 falls back to step 5 at index 0, while 4 comes
    // before every step and gives -1.
    const std::pair<double, int> prev[] = {{4, -1}, {10, 1}, {9.9, 0}, {100, 2}, {5, 0}};
    for (auto [time, index] : prev) EXPECT_EQ(t.FindPrevMoment(time), index) << time;
}

TEST(TimeLine, OutOfRangeIndicesReadAsNothing) {
    CTimeLine t;
    FiveTenTwenty(t);
    EXPECT_EQ(t.GetMomentEvent(-1), 0u);
    EXPECT_EQ(t.GetMomentEvent(3), 0u);
    EXPECT_EQ(t.GetMomentTime(3), 0);
}

TEST(TimeLine, LoadReadsMomentBlocksAndClearDeletesOnlyOwnedEvents) {
    Block b;
    b.U32(0);
    b.U32(3);
    // Two words are written, so Here() is 24. The three pairs of 8 bytes fill 24 to 47, which puts
    // the record at 48.
    const uint32_t record = b.Here() + 3 * 8;
    // Steps 3 and 12 name the same record, so Clear must not end up deleting one event twice.
    const uint32_t moments[][2] = {{3, record}, {8, 0}, {12, record}};
    for (const auto& m : moments) {
        b.U32(m[0]);
        b.U32(m[1]);
    }
    b.U32(0);  // event number
    b.U32(1);  // one action
    // The record's three words take 12 bytes, so its action starts right behind them at offset 60.
    b.U32(record + 12);
    for (uint32_t i = 0; i < kActionCodeIndexOffset / 4; ++i) b.U32(0);
    b.U32(42);  // its code index
    const GameDataFile file = b.File();

    CTimeLine t;
    // Loading replaces what was there: step 1 must be gone afterwards.
    t.InsertMoment(1, 5);
    ASSERT_TRUE(t.LoadFromData(file, 16));
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{3, 8, 12}));
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(CTimeLine::IsScriptEntry(t.GetMomentEvent(i)));
    EXPECT_EQ(CTimeLine::EntryEvent(t.GetMomentEvent(0))->codeIndex, 42);
    EXPECT_EQ(CTimeLine::EntryEvent(t.GetMomentEvent(1))->codeIndex, -1) << "offset 0: an empty event";

    t.SetMomentScript(8, 4);  // the owned event it replaces is deleted
    t.InsertMoment(10, 6);
    ErrorContext_SetEvent({});
    EXPECT_TRUE(t.PrepareEvents());
    EXPECT_EQ(ErrorContext_Event().type, 0) << "the context is put back";
    t.Clear();  // script entries are never deleted (the sanitizer run would see it)
    EXPECT_EQ(t.GetMomentCount(), 0);
}

TEST(TimeLine, ABadMomentBlockIsAnErrorAndLeavesNothing) {
    // The file has room for one pair. A count of 1000 runs past its end, and 0x80000000 times 8
    // wraps to 0 in 32 bits, so a size check done in 32 bits would let it through. The last case
    // has a valid count but a record offset far outside the file.
    struct Case {
        uint32_t count;
        uint32_t recordOffset;
    } cases[] = {{1000, 0}, {0x80000000u, 0}, {1, 0xFFFFFF00u}};
    for (const Case& c : cases) {
        Block b;
        b.U32(0);
        b.U32(c.count);
        b.U32(1);
        b.U32(c.recordOffset);
        CTimeLine t;
        t.InsertMoment(1, 1);
        EXPECT_THROW(t.LoadFromData(b.File(), 16), GameDataError) << c.count;
        EXPECT_EQ(t.GetMomentCount(), 0);
    }
}
}  // namespace VH_UNITY_ID
