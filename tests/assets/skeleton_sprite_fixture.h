#pragma once
// Skeleton sprites for the asset tests: the built-ins registered, the game data loaded, and the
// game's data folder where skeleton texts and page images are written for sprite_add.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner/assets/resource_builtins.h"
#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/game_header.h"
#include "runner/draw/draw_switches.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/shell/game_clock.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/sprite_data.h"
#include "runner/core/core_state.h"

namespace skeletontest {

template <class Display>
class SkeletonSpriteFixture : public spritetest::SpriteData<Display> {
protected:
    using Base = spritetest::SpriteData<Display>;
    // False when the display is missing (skipped) or failed.
    bool Start(const std::vector<std::string>& page, const std::string& sections) {
        Base::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return false;
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        Graphics_RegisterBuiltins();
        ResourceFunctions_Init();
        this->Load(page, sections);
        GameClock::SetFPS(30);
        data = std::filesystem::path(Runner_GetGameFolder()) / "data";
        std::filesystem::create_directories(data);
        Core_State().draw = DrawState{};
        return true;
    }
    void TearDown() override {
        Draw_SetSkeletonBlendModesEnabled(false);
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        GameClock::SetFPS(0);
        Base::TearDown();
    }
    // sprite_add of a ".json" path below the game folder: the sprite's index, or below 0.
    static int32_t Add(const std::string& file) {
        return int32_t(restest::CallBuiltin("sprite_add", {file.c_str(), 1.0, 0.0, 0.0, 0.0, 0.0}).RefIndex());
    }
    std::filesystem::path data;  // the game's "data" folder
};

}  // namespace skeletontest
