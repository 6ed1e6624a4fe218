// Texture groups and the load manager's state machines, stepped frame by frame (no job workers: file
// reads and decodes complete inside the step that starts them).
#include "platform/gpu/gpu_heap.h"
#include "runner/gfx/gfx_state.h"
#include "runner/gfx/presented_frames.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/texture_fixture.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace VH_UNITY_ID {

namespace {

using TextureGroups = vhgfx::TextureDataTest;

TEST_F(TextureGroups, DefaultGroupsAreNeitherLoadedNorUnloaded) {
    TextureLoadManager& m = TextureLoadManager_Get();
    EXPECT_TRUE(m.LoadGroup(0, false, true));
    EXPECT_FALSE(m.UnloadGroup(0));
    EXPECT_EQ(vhgfx::g_printed,
              "TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with texturegroup_load() - \"Main\" "
              "is of type Default\n"
              "TextureLoadManager::UnloadGroup(): Texture group Main is in WAD and can't be unloaded\n");
    EXPECT_FALSE(m.LoadGroup(7, false, true));
    EXPECT_EQ(TextureGroup_GetStatus(0), 2);
    EXPECT_EQ(TextureGroup_GetStatus(7), -1);
    int index = -1;
    EXPECT_EQ(TextureGroup_Find("level", &index), TextureGroup_Get(1));
    EXPECT_EQ(index, 1);
}

TEST_F(TextureGroups, DynamicGroupLoadsOneStepPerFrameAndUnloads) {
    TextureLoadManager& m = TextureLoadManager_Get();
    EXPECT_EQ(TextureGroup_GetStatus(1), 0);
    EXPECT_TRUE(m.LoadGroup(1, false, true));
    EXPECT_FALSE(m.LoadGroup(1, false, true)) << "asked again while loading";
    std::vector<int> seen;
    for (int frame = 0; frame < 8 && TextureGroup_GetStatus(1) != 2; ++frame) {
        seen.push_back(m.TextureRequestState(PageId(1)));
        m.Update();
    }
    ASSERT_EQ(TextureGroup_GetStatus(1), 2);
    // read (the file arrives at once) -> create from the data -> loaded -> finished.
    EXPECT_EQ(seen, (std::vector<int>{1, 5, 8}));
    ASSERT_NE(GR_Texture_GetResident(PageId(1)), nullptr);
    EXPECT_EQ(GR_Texture_GetEntry(PageId(1))->width, 4);
    EXPECT_TRUE(m.LoadGroup(1, false, true)) << "already loaded: no request";
    for (int frame = 0; frame < 3; ++frame) m.Update();
    EXPECT_EQ(m.GroupRequestCount(), 0);
    EXPECT_EQ(m.TextureRequestCount(), 0);

    EXPECT_TRUE(m.UnloadGroup(1));
    EXPECT_EQ(TextureGroup_GetStatus(1), 0);
    EXPECT_EQ(GR_Texture_GetResident(PageId(1)), nullptr);
    EXPECT_NE(GR_Texture_GetEntry(PageId(1)), nullptr);
}

TEST_F(TextureGroups, FetchUploadsAndReachesFetched) {
    TextureLoadManager& m = TextureLoadManager_Get();
    EXPECT_TRUE(m.LoadGroup(1, true, false)) << "a synchronous fetch completes at once";
    EXPECT_EQ(TextureGroup_GetStatus(1), 3);
    EXPECT_NE(GR_Texture_GetResident(PageId(1))->d3d, nullptr);
    EXPECT_STREQ(TextureGroup_StatusText(1), "Fetched");
}

TEST_F(TextureGroups, AnAsynchronousFetchMakesItsTextureAndAnUnloadMidwayEndsIt) {
    TextureLoadManager& m = TextureLoadManager_Get();
    ASSERT_TRUE(m.LoadGroup(1, true, true));
    for (int frame = 0; frame < 10 && TextureGroup_GetStatus(1) != 3; ++frame) m.Update();
    ASSERT_EQ(TextureGroup_GetStatus(1), 3);
    EXPECT_NE(GR_Texture_GetResident(PageId(1))->d3d, nullptr);
    for (int frame = 0; frame < 3; ++frame) m.Update();
    ASSERT_EQ(m.GroupRequestCount(), 0);

    // Unloaded while it loads: the request goes.
    ASSERT_TRUE(m.UnloadGroup(1));
    ASSERT_TRUE(m.LoadGroup(1, true, true));
    ASSERT_TRUE(m.UnloadGroup(1));
    for (int frame = 0; frame < 5; ++frame) m.Update();
    EXPECT_EQ(m.TextureRequestCount(), 0);
}

// The driver frees the storage of pages the last frame drew only during the next frame: a group asked
// for right after an unload starts once a frame is presented and the freed memory is given back, so
// its pages take that memory instead of more; without presents it waits a few passes at most.
TEST_F(TextureGroups, AGroupAskedForRightAfterAnUnloadStartsAfterTheNextPresentedFrame) {
    TextureLoadManager& m = TextureLoadManager_Get();
    for (const bool presents : {true, false}) {
        SCOPED_TRACE(presents);
        ASSERT_TRUE(m.LoadGroup(1, false, false));
        ASSERT_TRUE(m.UnloadGroup(1));
        ASSERT_TRUE(m.LoadGroup(1, false, true));
        EXPECT_FALSE(m.LoadGroup(1, false, true)) << "asked again while held";
        m.Update();
        EXPECT_EQ(m.TextureRequestCount(), 0) << "held";
        EXPECT_EQ(TextureGroup_GetStatus(1), 1) << "loading while held";
        if (presents) {
            Gfx_State().presentedFrames += 1;  // the display's next present
            m.Update();
            GpuHeap_GiveBackAsked();  // the present's give-back
        }
        int passes = 0;
        for (; passes < 10 && TextureGroup_GetStatus(1) != 2; ++passes) m.Update();
        EXPECT_EQ(TextureGroup_GetStatus(1), 2);
        EXPECT_LE(passes, presents ? 4 : 8) << "as many as a load not held takes, and the few held";
        ASSERT_TRUE(m.UnloadGroup(1));
        for (int frame = 0; frame < 5; ++frame) m.Update();
    }
}

// A room's pages asked for ahead of a room change, while the room left still draws its own, wait
// for the unload that lets go of those when both would not fit the bound: then they start at once.
// A page never waits for good: a game that keeps more loaded only loads later.
TEST_F(TextureGroups, APageDecodesOnceThereIsRoomBesideTheDynamicPagesResident) {
    TextureLoadManager& m = TextureLoadManager_Get();
    const std::vector<uint8_t> pixels(16 * 16 * 4, 0xFF);
    for (const bool unloads : {true, false}) {
        SCOPED_TRACE(unloads);
        // The room left: a resident dynamic page of 1 KiB; the bound leaves no room for the Level
        // group's 64-byte page beside it.
        const int shown = GR_Texture_CreateFromPixels(16, 16, pixels.data(), int(pixels.size()), 6);
        TextureGroup left;
        left.name = "left";
        left.type = 1;
        left.textures = {shown};
        TextureGroup_All().push_back(left);
        m.pagesBound = 16 * 16 * 4 + 32;
        ASSERT_TRUE(m.LoadGroup(1, true, true));
        for (int frame = 0; frame < 10; ++frame) m.Update();
        EXPECT_EQ(TextureGroup_GetStatus(1), 1) << "waits for room";
        EXPECT_EQ(m.TextureRequestState(PageId(1)), 3) << "read, not decoded";
        int passes = 0;
        if (unloads) {
            GR_Texture_Free(shown);  // what the loading room's unload does to it
            for (; passes < 10 && TextureGroup_GetStatus(1) != 3; ++passes) m.Update();
            EXPECT_LE(passes, 6) << "starts once there is room";
        } else {
            for (; passes < 100 && TextureGroup_GetStatus(1) != 3; ++passes) m.Update();
            GR_Texture_Free(shown);
        }
        EXPECT_EQ(TextureGroup_GetStatus(1), 3);
        TextureGroup_All().pop_back();
        ASSERT_TRUE(m.UnloadGroup(1));
        for (int frame = 0; frame < 5; ++frame) m.Update();
        EXPECT_EQ(m.TextureRequestCount(), 0);
    }
}

TEST_F(TextureGroups, MissingFileKeepsTheGroupBelowLoaded) {
    std::filesystem::remove(dir_ / "tex" / "Level_0.png");
    TextureLoadManager& m = TextureLoadManager_Get();
    ASSERT_TRUE(m.LoadGroup(1, false, true));
    for (int frame = 0; frame < 10; ++frame) m.Update();
    EXPECT_LT(TextureGroup_GetStatus(1), 2);
    EXPECT_EQ(TextureGroup_Get(1)->status[2], 1);
    EXPECT_EQ(GR_Texture_GetEntry(PageId(1))->loadFailed, -1);
    EXPECT_EQ(m.GroupRequestCount(), 0) << "the failed group request finished";
}

TEST_F(TextureGroups, ExternalFileNamesFollowTheGroup) {
    char name[260];
    TextureGroup_FileName(PageId(1), name, sizeof name);
    EXPECT_STREQ(name, "tex/Level_0.png");
    TextureGroup_FileName(PageId(2), name, sizeof name);
    EXPECT_STREQ(name, "Main_1.png");
    const int loose = GR_Texture_Create(2, 2, false, 6);
    TextureGroup_FileName(loose, name, sizeof name);
    EXPECT_STREQ(name, "texture_-1.qbtex");
}

}  // namespace
}  // namespace VH_UNITY_ID
