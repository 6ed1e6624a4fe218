// The texture table over a game data file written by the gamedata tool: ids, freeing, handles, the
// TPE remap and the fallback texture.
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/gfx/texture_fixture.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"
#include "tools/gamedata/texture_writers.h"

#include <gtest/gtest.h>

namespace VH_UNITY_ID {

namespace {

using vhgfx::TextureDataTest;
using TextureTable = TextureDataTest;

TEST_F(TextureTable, GameDataPagesBecomeEntriesWithGroupsAndRemappedTpes) {
    ASSERT_EQ(GR_Texture_SlotCount(), 4) << "the display's white texture and three pages";
    // The white texture holds slot 0, so the file's page n gets id n + 1 here.
    EXPECT_EQ(PageId(0), 1);
    const TexturePage* red = GR_Texture_GetEntry(PageId(0));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->width, 8);
    EXPECT_NE(red->texture, nullptr) << "embedded pages are resident (still encoded)";
    EXPECT_EQ(red->texture->d3d, nullptr);
    const TexturePage* green = GR_Texture_GetEntry(PageId(1));
    EXPECT_EQ(green->texture, nullptr) << "a Dynamic page waits for its file";
    EXPECT_EQ(green->width, 4);
    // One texel of a page 4 wide: 1 / 4.
    EXPECT_FLOAT_EQ(green->texelWidth, 0.25f);
    EXPECT_EQ(green->group, 1);
    EXPECT_EQ(green->dataIndex, 1);
    ASSERT_NE(GR_Texture_Fallback(), nullptr);
    EXPECT_STREQ(GR_Texture_Fallback()->name, "__QB__fallbacktexture");
    EXPECT_EQ(GR_Texture_FindEmbedded("", true), GR_Texture_Fallback()) << "an empty text matches the first";
    // With false, a text that is only part of the name finds nothing, although the fallback's name
    // ends in it.
    EXPECT_EQ(GR_Texture_FindEmbedded("fallbacktexture", false), nullptr);
}

TEST_F(TextureTable, FreedRunTimeIdsAreReusedAndGameDataIdsKept) {
    const int id = GR_Texture_Create(4, 4, false, 6);
    // Ids 0 to 3 are taken by the white texture and the three pages, so the first run-time texture
    // gets 4.
    EXPECT_EQ(id, 4);
    GR_Texture_Free(id);
    EXPECT_EQ(GR_Texture_GetEntry(id), nullptr);
    // The freed slot is handed out again even though the new texture differs in size.
    EXPECT_EQ(GR_Texture_Create(2, 2, true, 6), id);

    // The Dynamic page: loaded, freed (the id stays), then fetched again from its file.
    ASSERT_TRUE(TextureLoadManager_Get().LoadGroup(1, false, false));
    const int green = PageId(1);
    ASSERT_NE(GR_Texture_GetResident(green), nullptr);
    GR_Texture_Free(green);
    // Freeing a game data page drops its texture but keeps its entry, so the same id can be
    // fetched again.
    ASSERT_NE(GR_Texture_GetEntry(green), nullptr);
    EXPECT_EQ(GR_Texture_GetEntry(green)->texture, nullptr);
    // Synchronous, because the result is checked at once with no Update() in between to step a
    // load.
    TexturePage* again = GR_Texture_Fetch(green, {.synchronous = true});
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->texture, nullptr);
    EXPECT_FALSE(again->fallback);
}

TEST_F(TextureTable, UvSizesOfIdsAndTpeHandles) {
    // An id without an entry gives 1, which leaves coordinates unscaled.
    EXPECT_EQ(GR_Texture_GetUVWidth(-1), 1.0f);
    const int id = GR_Texture_Create(8, 8, false, 6);
    // Only the entry is narrowed, the device texture stays 8 wide: 4 / 8 = 0.5 across, while the
    // untouched height gives 8 / 8 = 1.
    GR_Texture_GetEntry(id)->width = 4;
    EXPECT_EQ(GR_Texture_GetUVWidth(id), 0.5f) << "a device texture twice the size";
    EXPECT_EQ(GR_Texture_GetUVHeight(id), 1.0f);

    const int64_t handle = GR_Texture_TpeHandle(Tpe(0));
    EXPECT_EQ(GR_Texture_TpeFromHandle(handle), Tpe(0));
    EXPECT_EQ(GR_Texture_GetUVWidth(handle), 1.0f);
    // Numbers that are neither ids nor live TPE handles are never taken as pointers.
    EXPECT_EQ(GR_Texture_TpeFromHandle(handle + 4096), nullptr);
    EXPECT_EQ(GR_Texture_TpeFromHandle(0x7FFF0000), nullptr);
    EXPECT_EQ(GR_Texture_GetUVWidth(0x7FFF0000), 1.0f);
}

TEST_F(TextureTable, TpeBeyondTheTexturesIsReportedAndPointsNowhere) {
    // The fixture's game data and textures go first, so the table holds only what the one-page
    // file below brings.
    vhgfx::UnloadTextureGameData();
    GR_Texture_FreeAll();
    GameDataWriter w;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), GeneralRecord{});
    TpeRecord tpe;
    // The file has a single page, so index 5 is out of range, while the second TPE's index 0 is
    // valid.
    tpe.texture = 5;
    TpeRecord ok;
    ok.texture = 0;
    GameData_WriteTpes(w.Add(GameData_Tag("TPAG")), {tpe, ok});
    TextureWrite page;
    page.record.width = page.record.height = 4;
    GameData_WriteTextures(w.Add(GameData_Tag("TXTR")), {page});
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    // The comparison below covers the whole printed text, so anything printed earlier has to go.
    vhgfx::g_printed.clear();
    GR_Texture_LoadGameData(file);
    EXPECT_EQ(vhgfx::g_printed, "what!!!!\n");
    // The bad TPE keeps its place in the list with texture -1, so the index of the one after it
    // does not shift.
    EXPECT_EQ(GR_Texture_GameDataTpeAt(0)->texture, -1);
    EXPECT_EQ(GR_Texture_GameDataTpeAt(1)->texture, 0);
    GR_Texture_FreeAll();
}

TEST_F(TextureTable, LoadingTexturesDrawTheFallbackThroughTpesOnly) {
    const int id = PageId(1);
    // Drawing by id needs the page's own texture and fails without it; drawing through a TPE
    // succeeds with the fallback in its place.
    EXPECT_FALSE(GR_Texture_Draw(id, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_TRUE(GR_Texture_DrawTPE(Tpe(1), 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
    const TexturePage* green = GR_Texture_GetEntry(id);
    EXPECT_TRUE(green->fallback);
    EXPECT_EQ(green->texture, GR_Texture_GetResident(PageId(2))) << "the fallback page's device texture, borrowed";
    // A borrowed texture does not count as resident: the entry's texture pointer is set here
    // although the page itself is not loaded, so a non-null pointer alone does not prove a load.
    EXPECT_EQ(GR_Texture_GetResident(id), nullptr);
    EXPECT_EQ(TextureGroup_GetStatus(1), 1) << "the draw started the group's load";

    // Synchronous manager: the draw's fetch completes before the draw, nothing is left queued.
    TextureLoadManager_Get().Clear();
    // Clear() drops the requests left by the draws above and the unload takes the group back down,
    // so the next draw has to load it afresh.
    ASSERT_TRUE(TextureLoadManager_Get().UnloadGroup(1));
    TextureLoadManager_Get().asynchronous = false;
    // The same call returned false at the top of the test; with asynchronous off, the page is
    // there by the time it draws.
    EXPECT_TRUE(GR_Texture_Draw(id, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_NE(GR_Texture_GetResident(id), nullptr);
    EXPECT_EQ(TextureGroup_GetStatus(1), 3) << "fetched";
    EXPECT_EQ(TextureLoadManager_Get().GroupRequestCount(), 0);
    EXPECT_EQ(TextureLoadManager_Get().TextureRequestCount(), 0);

    // Explicit mode: nothing is requested for a texture of a non-internal group.
    TextureLoadManager_Get().Clear();
    ASSERT_TRUE(TextureLoadManager_Get().UnloadGroup(1));
    TextureLoadManager_Get().automatic = false;
    // A false return alone would not show a refusal, since a request that has only been queued
    // returns false too; the group count of zero below does.
    EXPECT_FALSE(TextureLoadManager_Get().RequestTexture(id, {.viaGroup = true}));
    EXPECT_EQ(TextureLoadManager_Get().GroupRequestCount(), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
