// Curves read from a data file the gamedata tool wrote from a "curves" section, through the reader
// the sequence area registers for the chunk walk, then used through the built-ins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/assets/asset_lookup.h"
#include "runner/core/base/console.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_builtins.h"
#include "runner/sequences/anim_curve_chunk.h"
#include "runner/sequences/anim_curve_manager.h"
#include "tests/assets/asset_data.h"
#include "tests/sequences/sequence_fixture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Builds game data from a JSON list of curves, loads it, and checks the curve table, the channel
// data and the built-ins against that list. The fixture gathers console lines in g_lines while a
// test runs, and data owns the loaded file until teardown. The first test loads the list as
// written; the second overwrites one field at a time in the built bytes and loads them again. The
// null entry matters to both, because it keeps crv_b at position 2.
constexpr const char* kCurves = R"(, "curves": [
  {"name": "crv_a", "channels": [{"name": "x", "points": [{"posx": 0, "value": 0}, {"posx": 1, "value": 10}]}]},
  null,
  {"name": "crv_b", "channels": [
    {"name": "ease", "type": 2, "iterations": 4,
     "points": [{"posx": 0, "value": 0, "out_dx": 0.25}, {"posx": 1, "value": 1, "in_dx": -0.25}]},
    {"name": "flat", "points": [{"posx": 0, "value": 7}]}]}
])";

std::vector<std::string> g_lines;
void Capture(const char* text) { g_lines.emplace_back(text); }

class AnimCurveData : public SequenceTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(AnimCurveBuiltins().empty());
        // Being volatile, the pointer has to be stored even though nothing uses it, so the
        // reference to the reader survives optimisation.
        static void (*volatile reader)(const GameDataFile&, const GameDataChunk&) = GameData_LoadAnimCurves;
        (void)reader;  // links the reader, which registers itself
        SequenceTest::SetUp();
        g_lines.clear();
        Console_SetOutputCallback(Capture);
    }
    void TearDown() override {
        // Capture is detached first, so nothing printed while the data is released lands in
        // g_lines.
        Console_SetOutputCallback(nullptr);
        data.Finalise();
        SequenceTest::TearDown();
    }
    assettest::LoadedData data;
};

TEST_F(AnimCurveData, CurvesTakeTheSlotsOfTheirListPositionsAndCannotBeDestroyed) {
    data.Load(kCurves);
    EXPECT_EQ(AnimCurveManager::AssetCount(), 3);
    // AssetCount includes the null entry and Count does not: 3 positions, 2 curves.
    EXPECT_EQ(AnimCurveManager::Count(), 2);
    EXPECT_EQ(CallBuiltin("asset_get_index", {"crv_b"}).RefIndex(), 2);
    EXPECT_EQ(CallBuiltin("asset_get_index", {"Crv_B"}).Real(), -1);

    auto* b = static_cast<CAnimCurve*>(CallBuiltin("animcurve_get", {2.0}).value->obj);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->index, 2);
    EXPECT_EQ(std::string(b->name.Get()), "crv_b");
    ASSERT_EQ(b->channels.size(), 2u);
    CAnimCurveChannel* ease = b->channels[0];
    EXPECT_EQ(ease->type, 2);
    EXPECT_EQ(ease->points[0]->outDx, 0.25f);
    EXPECT_EQ(ease->points[1]->inDx, -0.25f);
    restest::Call mid = CallBuiltin("animcurve_channel_evaluate", {Obj(ease), 0.5});
    EXPECT_FLOAT_EQ(mid.Real(), 0.5);  // symmetric handles keep the middle on the diagonal
    // One span with 4 iterations gives 4 * 2 + 1 = 9 samples.
    EXPECT_EQ(ease->samples.size(), 9u);
    EXPECT_EQ(CallBuiltin("animcurve_get_channel", {Obj(b), "flat"}).value->obj, b->channels[1]);

    EXPECT_EQ(CallBuiltin("animcurve_destroy", {2.0}).error,
              "animcurve_destroy() - can't delete a curve created in the IDE");
    // The refused destroy must leave curve 2 in place, while position 1 exists only as an empty
    // slot.
    EXPECT_EQ(CallBuiltin("animcurve_exists", {Obj(b)}).Real(), 1);
    EXPECT_EQ(CallBuiltin("animcurve_exists", {1.0}).Real(), 0);
    // A script's curve takes the empty slot.
    EXPECT_EQ(static_cast<CAnimCurve*>(CallBuiltin("animcurve_create", {}).value->obj)->index, 1);
}

TEST_F(AnimCurveData, ADamagedRecordMakesNoCurveAndLeavesTheOthers) {
    // Offsets are in bytes from the start of the record: its name at 0, its channel count at 8,
    // and its first channel at 12. Within that channel the name is at 0 and the point count at 12,
    // hence 12 + 12.
    struct Damage {
        const char* what;
        uint32_t at;  // in the record of list position 2
        uint32_t value;
    } cases[] = {
        {"channel count past the chunk", 8, 0x10000000},
        {"negative channel count", 8, 0xFFFFFFFF},
        {"point count past the chunk", 12 + 12, 0x7FFFFFFF},
        {"name outside the file", 0, 0xFFFFFFF0},
        {"channel name outside the file", 12, 0xFFFFFFF0},
    };
    for (const Damage& d : cases) {
        std::vector<uint8_t> bytes = assettest::LoadedData::Build(kCurves);
        const GameDataFile probe = GameDataFile::FromBytes(std::vector<uint8_t>(bytes));
        const uint32_t payload = probe.Find(GameData_Tag("ACRV"))->offset;
        // Two 4-byte words come before the table of record offsets, so position 2 is read at
        // payload + 16. The offset found there counts from the start of the file, which is why it
        // can index bytes directly.
        const uint32_t record = probe.U32(payload + 8 + 4 * 2);
        std::memcpy(&bytes[record + d.at], &d.value, 4);
        // Emptied for each case, so the last check proves that this damage printed a line.
        g_lines.clear();
        data.Bytes(std::move(bytes));
        EXPECT_TRUE(AnimCurveManager::Exists(0)) << d.what;
        EXPECT_FALSE(AnimCurveManager::Exists(2)) << d.what;
        EXPECT_FALSE(g_lines.empty()) << d.what;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
