// The load manager with real job workers: file reads and decodes complete on a worker and are
// stepped on the main thread; a decode whose request was cancelled and deleted frees what it
// brought when it finally calls back.
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/base/job_manager.h"
#include "tests/gfx/texture_fixture.h"
#include "tests/shell/wait_for.h"
#include "runner/core/core_state.h"

#include <gtest/gtest.h>

#include <atomic>

namespace VH_UNITY_ID {

namespace {

std::atomic<bool> g_release{false};
std::atomic<bool> g_blocking{false};
void BlockWorker(void*) {
    g_blocking = true;
    while (!g_release) std::this_thread::yield();
}

class TextureLoadOnWorkers : public vhgfx::TextureDataTest {
protected:
    void SetUp() override {
        TextureDataTest::SetUp();
        previous_ = Core_State().jobManager;
        jobs_.Init(3);  // one worker
        Core_State().jobManager = &jobs_;
    }
    void TearDown() override {
        g_release = true;
        jobs_.Shutdown();
        Core_State().jobManager = previous_;
        TextureDataTest::TearDown();
    }
    JobManager jobs_;
    JobManager* previous_ = nullptr;
};

TEST_F(TextureLoadOnWorkers, GroupLoadsThroughWorkerReadsAndDecodes) {
    TextureLoadManager& m = TextureLoadManager_Get();
    ASSERT_TRUE(m.LoadGroup(1, true, true));
    ASSERT_TRUE(shelltest::WaitFor([&] {
        m.Update();
        return TextureGroup_GetStatus(1) == 3;
    }));
    EXPECT_NE(GR_Texture_GetResident(PageId(1)), nullptr);
}

TEST_F(TextureLoadOnWorkers, CancelDuringDecodeFreesTheLateResult) {
    TextureLoadManager& m = TextureLoadManager_Get();
    const int id = PageId(1);
    ASSERT_FALSE(m.RequestTexture(id, {}));  // a fetching texture request
    m.Update();  // reading: the file is read on the worker
    ASSERT_TRUE(shelltest::WaitFor([&] { return m.TextureRequestState(id) == 3; }))  // the decode is next
        << m.TextureRequestState(id);
    g_release = false;
    g_blocking = false;
    Jobs_SubmitOrRun(BlockWorker, nullptr);
    ASSERT_TRUE(shelltest::WaitFor([] { return g_blocking.load(); }));
    m.Update();
    ASSERT_EQ(m.TextureRequestState(id), 4) << "the decode waits behind the blocked worker";

    m.CancelTextureLoads(id, true);
    m.Update();
    EXPECT_EQ(m.TextureRequestState(id), 9) << "cancelled at its next step";
    m.Update();
    EXPECT_EQ(m.TextureRequestCount(), 0) << "finished and deleted";
    EXPECT_EQ(m.OrphanCount(), 1) << "the decode still reads the file data";

    g_release = true;
    ASSERT_TRUE(shelltest::WaitFor([&] { return m.OrphanCount() == 0; })) << "the late completion freed it";
    EXPECT_EQ(GR_Texture_GetResident(id), nullptr);
    EXPECT_EQ(GR_Texture_GetEntry(id)->loadFailed, 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
