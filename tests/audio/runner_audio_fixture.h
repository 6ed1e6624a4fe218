#pragma once
// The runner's audio interface over the library on the null device, with its own file world (game
// folder and save area in a scratch folder) and the console captured.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/core/async/async_events.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/console_capture.h"

namespace audiotest {

class RunnerAudioTest : public SoundTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path GameFolder() const { return m_root / "game"; }
    void WriteGameFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // An audio group file holding the given entries (each u32 count + bytes).
    static std::vector<uint8_t> GroupFile(const std::vector<std::vector<uint8_t>>& entries, uint32_t tag = 0x4F445541);
    bool Printed(const std::string& line) const;
    // The events posted since the last call (their maps live until the test ends).
    static std::vector<AsyncEventRecord> Events() { return AsyncEvent_Drain(); }

    std::filesystem::path m_root;
    std::unique_ptr<vhtest::ConsoleCapture> m_console;
};

// The number value of key in a ds_map (NaN when absent or not a number), or its text.
double MapNumber(int32_t map, const std::string& key);
std::string MapText(int32_t map, const std::string& key);
inline double EventNumber(const AsyncEventRecord& e, const std::string& key) { return MapNumber(e.map, key); }
inline std::string EventText(const AsyncEventRecord& e, const std::string& key) { return MapText(e.map, key); }

}  // namespace audiotest
