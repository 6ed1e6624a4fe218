// The shared records: preference records at and past their 800 data bytes, the empty player
// record and the session reset.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/object_pool.h"
#include "runner/core/rvalue_string.h"
#include "tests/rollback/rollback_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace rollbacktest;

using Records = RollbackRoom;

// A string value whose serialised form (kind word, text, zero byte) takes size bytes.
RValue TextOfSerialisedSize(size_t size) {
    // Five bytes go to the four-byte kind word and the closing zero, so size 800 gives 795
    // characters. A size below 5 would wrap around, as size_t is unsigned. The caller destroys the
    // value.
    RValue v{};
    RValue_InitString(&v, std::string(size - 5, 'p').c_str());
    return v;
}

TEST_F(Records, APreferenceValueOfEightHundredBytesFitsAndOneMoreDoesNot) {
    PlayerPrefs prefs;
    RValue fits = TextOfSerialisedSize(800);
    PlayerPrefs_FromValue(&prefs, &fits);
    EXPECT_TRUE(prefs.valid);
    EXPECT_EQ(prefs.size, 800u);
    RValue back{};
    PlayerPrefs_ToValue(&prefs, &back);
    ASSERT_EQ(RValue_Kind(&back), KIND_STRING);
    EXPECT_STREQ(RValueString_Text(back.str), RValueString_Text(fits.str));
    // Released here because the second half of the test reads into the same value again.
    RValue_Destroy(&back);

    RValue tooLong = TextOfSerialisedSize(801);
    PlayerPrefs_FromValue(&prefs, &tooLong);
    // An oversized value still marks the record valid and stores the size it would need, 801. Fits
    // is what tells the two cases apart, and reading such a record back gives undefined.
    EXPECT_TRUE(prefs.valid);
    EXPECT_EQ(prefs.size, 801u);
    EXPECT_FALSE(prefs.Fits());
    EXPECT_EQ(prefs.data[0], 0);  // nothing of the long value was copied
    PlayerPrefs_ToValue(&prefs, &back);
    EXPECT_EQ(RValue_Kind(&back), KIND_UNDEFINED);
    RValue_Destroy(&fits);
    RValue_Destroy(&tooLong);
}

TEST_F(Records, AStructPreferenceKeepsItsMembers) {
    QBObjectBase* colours = ObjectPool_NewStruct();
    colours->SetMemberReal("hue", 0.25, 0);
    colours->SetMemberString("name", "teal", 0);
    RValue v{};
    RValue_InitObject(&v, colours);
    PlayerPrefs prefs;
    PlayerPrefs_FromValue(&prefs, &v);
    RValue back{};
    PlayerPrefs_ToValue(&prefs, &back);
    // These two checks stop the test on failure, since the lines after them use the object. It
    // must be a new struct, not the one that was stored.
    ASSERT_EQ(RValue_Kind(&back), KIND_OBJECT);
    ASSERT_NE(back.obj, colours);
    EXPECT_EQ(back.obj->FindMember("hue")->real, 0.25);
    EXPECT_STREQ(RValueString_Text(back.obj->FindMember("name")->str), "teal");
}

TEST_F(Records, APlayerWithoutARecordReadsAsTheEmptyRecord) {
    Rollback_Config().players[1] = PlayerInfo{"player 1", "", 4, "JOINED", true, ""};
    EXPECT_EQ(Rollback_PlayerInfo(1).avatarSprite, 4);
    // Only player 1 has an entry, so id 2 gets the empty record: blank texts, no guest flag and
    // sprite -1.
    const PlayerInfo& none = Rollback_PlayerInfo(2);
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.avatarUrl, "");
    EXPECT_EQ(none.avatarSprite, -1);
    EXPECT_FALSE(none.guest);
}

TEST_F(Records, TheSessionResetKeepsTheDefinedSettings) {
    RollbackConfig& c = Rollback_Config();
    c.sessionType = eSession_SyncTest;
    // Of these four flags, the first three belong to the session and are cleared by the reset;
    // manualStart is a setting and stays on.
    c.created = c.running = c.usePlayerPrefs = c.manualStart = true;
    c.playerCount = 2;
    c.localPlayerId = 0;
    c.playerObject = 5;
    c.inputFrameDelay = 3;
    // An entry is added so that the check for an empty player list has something to remove.
    c.players[0] = PlayerInfo{};
    c.currentFrame = 40;
    c.ResetSession();
    EXPECT_EQ(c.sessionType, eSession_None);
    EXPECT_FALSE(c.created || c.running || c.usePlayerPrefs);
    EXPECT_EQ(c.playerCount, 0);
    // The reset value is -1 because 0, set above, is a real player id.
    EXPECT_EQ(c.localPlayerId, -1);
    EXPECT_TRUE(c.players.empty());
    EXPECT_EQ(c.currentFrame, 0);
    EXPECT_TRUE(c.manualStart);
    EXPECT_EQ(c.playerObject, 5);
    EXPECT_EQ(c.inputFrameDelay, 3);
}

}  // namespace
}  // namespace VH_UNITY_ID
