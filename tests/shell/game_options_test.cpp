/*
 * Fills an OptionsRecord by hand, applies it with GameOptions_Apply and reads the outcome from the
 * shared core state, the timing module and the window. One test takes the longer way, writing the
 * record into a chunk and loading it back with GameOptions_LoadChunk. These settings outlive a
 * test, so the fixture puts them back to their start values before each one.
 */
#include "runner/shell/game_options.h"

#include <gtest/gtest.h>

#include "runner/core/draw_state.h"
#include "runner/shell/window.h"
#include "runner/core/base/timing.h"
#include "tests/shell/file_fixture.h"
#include "tests/shell/gamedata_test_support.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace gdtest;

namespace {

class GameOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { vhtest::ResetOptions(); }
};

// The number may be hex or decimal and uses all 32 bits. 4278190335 is 0xFF0000FF, which does not
// fit a signed 32-bit value, so it has to be read as unsigned. The result goes to the stored
// default, the current colour and the initial colour.
TEST_F(GameOptionsTest, DrawColourTakesHexOrDecimalWhole) {
    OptionsRecord record;
    record.pairs = {{"@@DrawColour", "0xFF00FF00"}};
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_EQ(Core_State().options.game.defaultDrawColour, 0xFF00FF00u);
    EXPECT_EQ(Core_State().draw.colour, 0xFF00FF00u);
    EXPECT_EQ(Core_State().draw.initialColour, 0xFF00FF00u);
    record.pairs = {{"@@DrawColour", "4278190335"}};
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_EQ(Core_State().draw.colour, 4278190335u);
    // A pair the runner understands is used up and not also kept among the extra options.
    EXPECT_TRUE(Core_State().options.game.extraOptionNames.empty());
}

// Pairs are taken in order, so the margin is first 3 and then 12. Names that are not understood go
// into two parallel lists; a null value is stored as an empty text, which keeps both lists the
// same length and their indexes matched.
TEST_F(GameOptionsTest, LastSleepMarginWinsAndOtherPairsAreKept) {
    OptionsRecord record;
    record.pairs = {{"@@SleepMargin", "3"},  {"@@Custom", "on"},        {"@@SleepMargin", "12"},
                    {"@@VersionMajor", "1"}, {"@@VersionRevision", "4"}, {"@@Other", nullptr}};
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_EQ(Timing_GetSleepMargin(), 12);
    EXPECT_EQ(Core_State().options.game.versionMajor, 1);
    EXPECT_EQ(Core_State().options.game.versionRevision, 4);
    EXPECT_EQ(Core_State().options.game.extraOptionNames, (std::vector<std::string>{"@@Custom", "@@Other"}));
    EXPECT_EQ(Core_State().options.game.extraOptionValues, (std::vector<std::string>{"on", ""}));
}

TEST_F(GameOptionsTest, FlagWordSetsEveryOption) {
    OptionsRecord record;
    record.flags = (1u << 0) | (1u << 3) | (1u << 15) | (1u << 21) | (1u << 23) | (1u << 24) | (1u << 27);
    record.windowColour = 0x123456;
    record.loadingImage = "load.png";
    record.loadingAlpha = 77;
    // Header version 4 matters for bit 23: it is set in the word but ignored here, and the same
    // record applied with version 5 below does set it.
    GameOptions_Apply(record, 4);
    const GameOptionsState& o = Core_State().options.game;
    EXPECT_TRUE(o.fullscreen);
    // The cursor is shown by default, so false here proves that the flag word replaces defaults
    // and does not just add to them.
    EXPECT_FALSE(o.showCursor);
    EXPECT_FALSE(o.altEnterTogglesFullscreen);
    EXPECT_TRUE(o.storedFlags[3]);
    EXPECT_FALSE(o.storedFlags[10]);
    EXPECT_TRUE(o.freezeWhenInactive);
    EXPECT_TRUE(o.errorsAbort);
    EXPECT_FALSE(o.storedFlags[23]);  // header version below 5
    EXPECT_TRUE(o.storedFlags[24]);
    EXPECT_TRUE(o.collisionOption);
    EXPECT_FALSE(o.noFileSandbox);
    EXPECT_FALSE(o.copyOnWriteArrays);
    EXPECT_EQ(o.loadingImage, "load.png");
    EXPECT_EQ(o.loadingAlpha, 1);
    // The record holds a colour without alpha; the window gives it back with a full alpha byte in
    // front, 0x123456 becoming 0xFF123456.
    EXPECT_EQ(Window_GetColour(), 0xFF123456u);

    // The record still asks for full screen through bit 0, but the command line's wish for a
    // window wins.
    Core_State().options.commandLine.inAWindow = true;
    GameOptions_Apply(record, 5);
    EXPECT_FALSE(Core_State().options.game.fullscreen);
    EXPECT_TRUE(Core_State().options.game.storedFlags[23]);
}

// Bits 24 and 27 take effect in the new layout, as the test above shows. In the old layout the
// same bits must be ignored, and copyOnWriteArrays keeps the true that the fixture set.
TEST_F(GameOptionsTest, OldLayoutLeavesTheNewBitsAlone) {
    OptionsRecord record;
    record.newLayout = false;
    record.flags = (1u << 24) | (1u << 25) | (1u << 27) | (1u << 28);
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_FALSE(Core_State().options.game.storedFlags[24]);
    EXPECT_FALSE(Core_State().options.game.storedFlags[25]);
    EXPECT_FALSE(Core_State().options.game.collisionOption);
    EXPECT_FALSE(Core_State().options.game.noFileSandbox);
    EXPECT_TRUE(Core_State().options.game.copyOnWriteArrays);
}

TEST_F(GameOptionsTest, ChunkIsDecodedAndAppliedAndAnUnknownLayoutChangesNothing) {
    OptionsRecord written;
    written.flags = 1u << 15;
    written.pairs = {{"@@SleepMargin", "1"}};
    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("OPTN"));
    GameData_WriteOptions(c, written);
    const GameDataFile good = GameDataFile::FromBytes(w.Finish());
    ASSERT_TRUE(GameOptions_LoadChunk(good, good.Chunks()[0], 17));
    EXPECT_TRUE(Core_State().options.game.freezeWhenInactive);
    EXPECT_EQ(Timing_GetSleepMargin(), 1);

    // Back to the start values, so that the margin of 10 below proves nothing was applied; the
    // chunk itself still asks for 1.
    vhtest::ResetOptions();
    // c still refers to the chunk inside the writer, so patching it and calling Finish again
    // yields a second file that differs in this field.
    c.PatchI32(4, 3);  // layout version 3
    const GameDataFile unknown = GameDataFile::FromBytes(w.Finish());
    EXPECT_FALSE(GameOptions_LoadChunk(unknown, unknown.Chunks()[0], 17));
    EXPECT_FALSE(Core_State().options.game.freezeWhenInactive);
    EXPECT_EQ(Timing_GetSleepMargin(), 10);
}

TEST_F(GameOptionsTest, ResetRestoresDefaultsButKeepsEarlierSources) {
    Core_State().options.game.showErrors = false;
    Core_State().options.game.showCursor = false;
    Core_State().options.game.storedFlags[12] = false;
    Core_State().options.game.extraOptionNames = {"x"};
    // A margin from the command line outranks the reset: it must still be 4 afterwards, whereas
    // the options changed directly above return to their defaults.
    Options_SetCommandLineSleepMargin(4);
    GameOptions_Reset();
    EXPECT_TRUE(Core_State().options.game.showErrors);
    EXPECT_TRUE(Core_State().options.game.showCursor);
    // The stored flags do not share one default: entry 12 starts true and entry 17 false.
    EXPECT_TRUE(Core_State().options.game.storedFlags[12]);
    EXPECT_FALSE(Core_State().options.game.storedFlags[17]);
    EXPECT_EQ(Core_State().options.game.optionValueA, 100);
    EXPECT_EQ(Core_State().options.game.windowColour, 0xFFFFFFu);
    EXPECT_EQ(Core_State().options.game.loadingAlpha, 255);
    EXPECT_EQ(Core_State().options.game.defaultDrawColour, 0xFF000000u);
    EXPECT_TRUE(Core_State().options.game.extraOptionNames.empty());
    EXPECT_EQ(Timing_GetSleepMargin(), 4);
}

}  // namespace
}  // namespace VH_UNITY_ID
