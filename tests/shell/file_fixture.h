#pragma once
// A clean file world per test: its own XDG and temporary folders (the variables are put back
// afterwards), a game name and a game folder, empty allow lists, default options, and the console
// lines captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runner/core/standins/game_header.h"
#include "runner/core/base/console.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/shell/game_options.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/base/timing.h"
#include "tests/support/test_env.h"
#include "runner/core/core_state.h"

namespace vhtest {

// The format version of the data files this runner writes.
constexpr uint32_t kHeaderVersion = 17;

inline std::vector<std::string>& ConsoleLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void ReadFileInto(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every option back to its start value, including those the chunk walk's reset keeps.
inline void ResetOptions() {
    Core_State().options.commandLine = CommandLineOptions{};
    Core_State().options.game.copyOnWriteArrays = true;
    Timing_SetSleepMargin(10);
    Core_State().options.game.vertexBufferMethod = 0;
    Core_State().options.game.manualVSync = false;
    GameOptions_Reset();
}

class FileWorld : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = ScratchDir(std::string(info->test_suite_name()) + "." + info->name());
        for (const char* sub : {"data", "config", "cache", "tmp", "game", "outside"})
            std::filesystem::create_directories(root / sub);
        for (const char* name : kEnvironment) {
            const char* value = std::getenv(name);
            previousEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        Runner_SetGameName("Kavrasto");
        Runner_SetGameFolder((root / "game").c_str());
        // The process folder counts as readable and writable; keep it inside this test's world so
        // the result does not depend on where the test program was started.
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(root / "game");
        Runner_SetWorkingDirectory("");
        Runner_SetWindowFlags(0);
        Win32_ResetSavePrePend();
        CacheDirectory_Reset();
        // The allow lists only grow; entries of an earlier test (a folder of the same name made
        // afresh on a repeat run) would let this one read and write where it must not.
        for (FileAllowList* list : {&FileAllowList_Read(), &FileAllowList_Write()}) {
            std::lock_guard<Mutex> guard(list->lock);
            list->entries.clear();
        }
        ResetOptions();
        ConsoleLines().clear();
        Console_SetOutputCallback([](const char* text) { ConsoleLines().push_back(text); });
    }
    void TearDown() override {
        Console_SetOutputCallback(nullptr);
        std::filesystem::current_path(previousFolder);
        for (const auto& [name, value] : previousEnvironment) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
        // The save and cache folders were worked out from this world's environment, which is gone.
        Win32_ResetSavePrePend();
        CacheDirectory_Reset();
    }

    static constexpr const char* kEnvironment[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR", "HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> previousEnvironment;
    std::filesystem::path previousFolder;
    std::filesystem::path SaveFolder() const { return root / "data" / "Kavrasto"; }
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::string text;
        ReadFileInto(path, text);
        return text;
    }
    static bool Printed(const std::string& line) {
        for (const auto& l : ConsoleLines())
            if (l == line) return true;
        return false;
    }

    std::filesystem::path root;
};

}  // namespace vhtest
