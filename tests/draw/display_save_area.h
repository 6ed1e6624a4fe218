#pragma once
// A save area of the test's own in a scratch folder (XDG_DATA_HOME and the game name), put back
// when it goes.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "runner/core/files/special_folders.h"
#include "runner/core/standins/game_header.h"
#include "tests/support/test_env.h"

namespace vhdraw {

class ScratchSaveArea {
public:
    explicit ScratchSaveArea(const char* name) : root_(vhtest::ScratchDir(name)) {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data) previous_ = data;
        ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
        Runner_SetGameName("Kavrasto");
        Win32_ResetSavePrePend();
        std::filesystem::create_directories(Folder());
    }
    ~ScratchSaveArea() {
        if (previous_) ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        Win32_ResetSavePrePend();
    }
    ScratchSaveArea(const ScratchSaveArea&) = delete;
    ScratchSaveArea& operator=(const ScratchSaveArea&) = delete;

    std::filesystem::path Folder() const { return root_ / "Kavrasto"; }
    // The file of that name anywhere below the area.
    std::optional<std::filesystem::path> Find(const char* name) const {
        for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
            if (e.path().filename() == name) return e.path();
        return std::nullopt;
    }

private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

}  // namespace vhdraw
