/*
 * Gives a test its own folder tree and an audio library cleared of what earlier tests left queued,
 * then undoes it afterwards. Set-up points the environment and the runner at the scratch folders
 * first, then empties the library's and the runner's queues, and starts the console capture last.
 * Tear-down shuts the audio engine down before it resets the library's function tables. The other
 * helpers build group files in memory and read back printed lines and the maps that events carry.
 */
#include "tests/audio/runner_audio_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/files/special_folders.h"
#include "tests/support/test_env.h"

namespace audiotest {

void RunnerAudioTest::SetUp() {
    SoundTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together make the folder, so two tests with the same name in different
    // suites do not share one.
    m_root = vhtest::ScratchDir(std::string(info->test_suite_name()) + "." + info->name());
    for (const char* sub : {"data", "config", "cache", "tmp", "game"}) std::filesystem::create_directories(m_root / sub);
    ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
    ::setenv("TMPDIR", (m_root / "tmp").c_str(), 1);
    Runner_SetGameName("Kavrasto");
    Runner_SetGameFolder(GameFolder().c_str());
    Runner_SetWorkingDirectory("");
    Win32_ResetSavePrePend();
    Audio_SetNoAudio(false);
    // Group data that library-level tests loaded (and own) is still queued for hand-back; the
    // runner's shut-down would free it as its own.
    void* stale = nullptr;
    // Takes one block per pass and drops the pointer without freeing it; the loop ends at the
    // first result other than QBAL_OK.
    while (QBAL_GroupPollReleasedData(&stale) == QBAL_OK) {
    }
    AsyncEvent_Drain();
    Ds_FreeTables();
    m_console = std::make_unique<vhtest::ConsoleCapture>();
}

void RunnerAudioTest::TearDown() {
    // Has to come before the resets below, so that the shut-down still runs on the allocator,
    // mutexes and threads the engine was using.
    Audio_Shutdown();
    // The runner's tables stay installed otherwise; later fixtures build library objects before
    // their own set-up puts the defaults back.
    QBAL_SetAllocator(nullptr);
    QBAL_SetFileSystem(nullptr);
    QBAL_SetMutexFunctions(nullptr);
    QBAL_SetThreadFunctions(nullptr);
    Audio_SetNoAudio(false);
    m_console.reset();
    SoundTest::TearDown();
    AsyncEvent_Drain();
    Ds_FreeTables();
}

void RunnerAudioTest::WriteGameFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(GameFolder() / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
}

// Writes a 20-byte header, a table of one u32 offset per entry, then the entries back to back.
// Offsets count from the start of the file, and an empty entry keeps offset 0 and adds no bytes. A
// single entry of 10 bytes gets offset 20 + 4 = 24 and makes a file of 34 bytes.
std::vector<uint8_t> RunnerAudioTest::GroupFile(const std::vector<std::vector<uint8_t>>& entries, uint32_t tag) {
    std::vector<uint8_t> out(20 + 4 * entries.size());
    // Asks for out.data() on each call because the inserts below can move the buffer.
    auto put = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    std::memcpy(out.data(), "FORM", 4);
    put(8, tag);
    put(16, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        put(20 + 4 * i, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), entries[i].begin(), entries[i].end());
    }
    // Both sizes wait until the entries are in, and each counts the bytes after its own field: a
    // 34-byte file stores 26 here and 18 at offset 12.
    put(4, static_cast<uint32_t>(out.size() - 8));
    put(12, static_cast<uint32_t>(out.size() - 16));
    return out;
}

// Compares whole lines, so the text passed in needs its newline too.
bool RunnerAudioTest::Printed(const std::string& line) const {
    for (const std::string& l : m_console->Taken())
        if (l == line) return true;
    return false;
}

namespace {
// The result points into the map's own entry and is good only while that entry stays in place;
// null stands for a missing map as well as a missing key.
const RValue* MapValue(int32_t map, const std::string& key) {
    CDS_Map* m = DsMap_Lookup(map);
    if (!m) return nullptr;
    LocalValue k;
    RValue_InitString(k.get(), key.c_str());
    const DsMapEntry* entry = m->Find(k.get());
    return entry ? &entry->value : nullptr;
}
}  // namespace

double MapNumber(int32_t map, const std::string& key) {
    const RValue* v = MapValue(map, key);
    // NaN equals nothing, itself included, so an equality check on a missing key fails instead of
    // matching a default.
    return v && RValue_Kind(v) == KIND_NUMBER ? v->real : NAN;
}

std::string MapText(int32_t map, const std::string& key) {
    const RValue* v = MapValue(map, key);
    return v && RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : "";
}

}  // namespace audiotest
