/*
 * Exercises the functions that Audio_InstallPlatformServices puts behind the audio library:
 * logging, mutexes, threads, memory and files. Set-up redirects console output into a shared list
 * and installs the services; the tests then call them through the library's own entry points.
 * Tear-down passes null to the setters so that the next fixture does not inherit these functions.
 */
#include <string>
#include <vector>

#include "runner/audio/devices/qbal_services.h"
#include "runner/audio/qbal/qbal_internal.h"
#include "runner/core/base/console.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Lives outside the fixture because the console callback is a plain function with no context
// argument; set-up empties it for each test.
std::vector<std::string> g_lines;
void Capture(const char* text) { g_lines.emplace_back(text); }

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        Console_SetOutputCallback(Capture);
        ASSERT_EQ(Audio_InstallPlatformServices(), 0);
    }
    void TearDown() override {
        Console_SetOutputCallback(nullptr);
        QBAL_SetAllocator(nullptr);
        QBAL_SetFileSystem(nullptr);
        QBAL_SetLogger(nullptr);
        QBAL_SetMutexFunctions(nullptr);
        QBAL_SetThreadFunctions(nullptr);
    }
};

TEST_F(ServicesTest, LogLinesArePrintedAsFormattedOnceAndCutToTheBuffer) {
    // The argument holds a %d of its own, which a second round of formatting would try to fill.
    QBAL_LOG(3, "Audio group %d -> %s\n", 2, "music%d.ogg");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "Audio group 2 -> music%d.ogg\n");
    std::string longText(3000, 'a');
    QBAL_LOG(3, "%s", longText.c_str());
    // 1023 characters and the terminator fill 1024 bytes; the rest of the 3000 is dropped.
    EXPECT_EQ(g_lines.back().size(), 1023u);
}

TEST_F(ServicesTest, MutexesThreadsAndMemoryGoThroughTheEngine) {
    // Destroying null has to be accepted.
    qbal::Services().mutexes.destroy(nullptr);
    void* m = qbal::Services().mutexes.create();
    // Locked twice by the same thread, which would hang here on a mutex that is not recursive.
    qbal::Services().mutexes.lock(m);
    qbal::Services().mutexes.lock(m);  // recursive
    qbal::Services().mutexes.unlock(m);
    qbal::Services().mutexes.unlock(m);
    qbal::Services().mutexes.destroy(m);

    void* handle = nullptr;
    // A thread whose entry returned at once is still stopped and freed.
    ASSERT_TRUE(qbal::Services().threads.start(&handle, [](void*) {}, nullptr));
    qbal::Services().threads.stop(handle);

    auto* block = static_cast<unsigned char*>(qbal::Alloc(64));
    // Memory from the library's allocator has to arrive zeroed.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0);
    qbal::Free(block);
}

TEST_F(ServicesTest, FilesOpenThroughTheContinuations) {
    int context = 0;
    // The open call returns whatever its continuation returns, here 10 or 20, and the context
    // records which of the two ran. Closing the file falls to the continuation.
    auto opened = [](void* file, void* c) {
        *static_cast<int*>(c) = 1;
        qbal::Services().files.close(file);
        return 10;
    };
    auto failed = [](void* c) {
        *static_cast<int*>(c) = 2;
        return 20;
    };
    EXPECT_EQ(qbal::Services().files.open("/no/such/file", &context, opened, failed), 20);
    EXPECT_EQ(context, 2);
    EXPECT_EQ(qbal::Services().files.open("/proc/self/status", &context, opened, failed), 10);
    EXPECT_EQ(context, 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
