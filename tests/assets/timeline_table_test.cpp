// The time-line table: run-time additions and deletions, and the TMLN chunk from the gamedata tool,
// with damaged records left empty.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/assets/timeline_table.h"
#include "runner/builtins/timeline.h"
#include "runner/core/object_table.h"
#include "tests/assets/asset_data.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

// Exercises the table of time lines both as the game changes it at run time and as the TMLN chunk
// fills it. The table is process-wide, so each test starts by initialising it and finishes by
// finalising its loaded data. Additions append and deletions shift later entries down without
// shortening the table, which is why the length and the number of valid entries are checked
// separately. The damage test patches offsets and counts in tool-built bytes and loads them again,
// expecting a refused record to cost one slot and a refused list to cost the whole load.
class TimeLineTable : public ::testing::Test {
protected:
    void SetUp() override { TimeLine_Init(); }
    void TearDown() override { data.Finalise(); }
    assettest::LoadedData data;
};

// One slot of each kind: a time line whose middle moment has no code, a null that becomes an empty
// slot, and a time line without moments.
constexpr const char* kTwoTimeLines = R"(,
  "timelines": [{"name": "tl_walk", "moments": [{"step": 0, "code": 4}, {"step": 5}, {"step": 9, "code": 2}]},
                null,
                {"name": "tl_idle"}])";

// A name is made from the index at the time of the addition and stays with its object. After slot
// 0 is deleted, slot 0 therefore holds "__newtimeline1" and index and name no longer agree.
TEST_F(TimeLineTable, AddNamesByIndexAndDeleteMovesLaterOnesDown) {
    EXPECT_EQ(TimeLine_Add(), 0);
    EXPECT_EQ(TimeLine_Add(), 1);
    EXPECT_STREQ(TimeLine_GetName(0), "__newtimeline0");
    EXPECT_STREQ(TimeLine_GetName(1), "__newtimeline1");
    ASSERT_EQ(TimeLine_Add(), 2);
    CTimeLine* second = TimeLine_Get(1);
    CTimeLine* third = TimeLine_Get(2);

    EXPECT_TRUE(TimeLine_Delete(0));
    EXPECT_EQ(TimeLine_Get(0), second);
    EXPECT_EQ(TimeLine_Get(1), third);
    EXPECT_STREQ(TimeLine_GetName(0), "__newtimeline1");
    EXPECT_STREQ(TimeLine_GetName(1), "__newtimeline2");
    EXPECT_FALSE(TimeLine_Exists(2));
    EXPECT_STREQ(TimeLine_GetName(2), "<undefined>");
    EXPECT_EQ(TimeLine_Count(), 3) << "the table keeps its length";
    EXPECT_EQ(TimeLine_CountValid(), 2);
    EXPECT_EQ(TimeLine_Find("__newtimeline2"), 1);

    EXPECT_FALSE(TimeLine_Delete(2)) << "an empty slot";
    EXPECT_FALSE(TimeLine_Delete(-1));
    EXPECT_FALSE(TimeLine_Delete(3));
    EXPECT_EQ(TimeLine_Get(-1), nullptr);
    EXPECT_EQ(TimeLine_Get(3), nullptr);
    EXPECT_STREQ(TimeLine_GetName(7), "<undefined>");
    // The freed slot 2 is not reused: new indices follow the length of the table, which is still
    // 3.
    EXPECT_EQ(TimeLine_Add(), 3) << "an addition appends after the emptied slot";
}

TEST_F(TimeLineTable, ToolWrittenChunkReadsBackWithNamesInTheFile) {
    data.Load(kTwoTimeLines);
    ASSERT_EQ(TimeLine_Count(), 3);
    EXPECT_EQ(TimeLine_CountValid(), 2);
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_STREQ(TimeLine_GetName(0), "tl_walk");
    const char* name = TimeLine_GetName(2);
    // The name lies inside the file's bytes rather than in a copy, so the loaded data has to
    // outlive any use of it.
    EXPECT_TRUE(name >= reinterpret_cast<const char*>(data.File().Data()) &&
                name < reinterpret_cast<const char*>(data.File().Data()) + data.File().Size())
        << "names of loaded time lines point into the game data";
    EXPECT_EQ(TimeLine_Find("tl_idle"), 2);
    EXPECT_EQ(TimeLine_Find("tl_none"), -1);
    // Starts with 99 in it to show that the ids are appended and that what the caller already had
    // is kept.
    std::vector<int32_t> ids{99};
    TimeLine_ListIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{99, 0, 2}));

    const CTimeLine* walk = TimeLine_Get(0);
    ASSERT_EQ(walk->GetMomentCount(), 3);
    EXPECT_EQ(walk->GetMomentTime(2), 9);
    EXPECT_EQ(CTimeLine::EntryEvent(walk->GetMomentEvent(0))->codeIndex, 4);
    EXPECT_EQ(CTimeLine::EntryEvent(walk->GetMomentEvent(1))->codeIndex, -1) << "a moment without code";
    EXPECT_EQ(TimeLine_Get(2)->GetMomentCount(), 0);
    EXPECT_TRUE(TimeLine_PrepareAll());

    TimeLine_Init();
    EXPECT_EQ(TimeLine_Count(), 0) << "a restart starts from an empty table";
}

TEST_F(TimeLineTable, DamagedRecordsAreLeftEmptyAndADamagedListLoadsNothing) {
    std::vector<uint8_t> bytes = assettest::LoadedData::Build(kTwoTimeLines);
    // The offsets are looked up while the data is still intact. They count from the start of the
    // file, so they can be added directly to bytes.data().
    const GameDataFile probe = GameDataFile::FromBytes(bytes);
    const uint32_t list = probe.Find(GameData_Tag("TMLN"))->offset;
    // The list is a count followed by one offset per time line: list + 4 is the first, list + 12
    // the third. A record starts with its name, with the moment count 4 bytes in.
    const uint32_t walk = probe.U32(list + 4);
    const uint32_t count = 0x20000000;  // moments x 8 bytes would wrap a 32-bit product
    std::memcpy(bytes.data() + walk + 4, &count, 4);
    const uint32_t nowhere = uint32_t(bytes.size()) + 100;
    std::memcpy(bytes.data() + list + 12, &nowhere, 4);  // the third record lies outside the file

    vhtest::ConsoleCapture capture;
    data.Bytes(bytes);
    EXPECT_EQ(TimeLine_Count(), 3);
    // Slots 0 and 2 are damaged and slot 1 was null from the start, so the length stays 3 with
    // nothing valid in it.
    EXPECT_EQ(TimeLine_CountValid(), 0);
    EXPECT_TRUE(capture.Contains("TMLN: time line 0: ")) << capture.Text();
    EXPECT_TRUE(capture.Contains("TMLN: time line 2: ")) << capture.Text();

    // A list claiming this many offsets cannot fit in the file, so nothing can be kept, not even
    // empty slots.
    const uint32_t tooMany = 0xFFFFFFF0;
    std::memcpy(bytes.data() + list, &tooMany, 4);
    data.Bytes(bytes);
    EXPECT_EQ(TimeLine_Count(), 0);
    EXPECT_TRUE(capture.Contains("no time lines loaded")) << capture.Text();
}

}  // namespace
}  // namespace VH_UNITY_ID
