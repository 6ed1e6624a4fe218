#pragma once
// Sprites for the sprite tests: texture pages drawn from text rows, written with the gamedata tool's
// manifest and read through the chunk readers as the chunk walk runs them, with the texture chunks
// loaded behind them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/core_state.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/core/standins/game_header.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_gamedata.h"
#include "tests/assets/asset_data.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/gfx/image_test_support.h"
#include "tests/gfx/texture_fixture.h"
#include "tests/support/test_env.h"

namespace spritetest {

// One RGBA word per character: '#' opaque red, '+' opaque green, '.' transparent.
inline std::vector<uint8_t> Pixels(const std::vector<std::string>& rows) {
    std::vector<uint8_t> rgba;
    for (const std::string& row : rows)
        for (char c : row) {
            const uint32_t word = c == '#' ? 0xFF0000FFu : c == '+' ? 0xFF00FF00u : 0u;
            rgba.insert(rgba.end(), {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)});
        }
    return rgba;
}

inline void WritePage(const std::filesystem::path& path, const std::vector<std::string>& rows) {
    const std::vector<uint8_t> png = imagetest::EncodePng(Pixels(rows), int(rows[0].size()), int(rows.size()));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The manifest sections (after "general") loaded with page 0 drawn from `rows`, on the display
// the fixture opens.
template <class Display>
class SpriteData : public Display {
protected:
    void Load(const std::vector<std::string>& rows, const std::string& sections) {
        const std::filesystem::path dir = vhtest::ScratchDir("sprites");
        WritePage(dir / "page.png", rows);
        Runner_SetGameFolder(dir.c_str());
        data.Load(",\"texture_pages\": [{\"file\": \"page.png\"}]" + sections, dir);
        GR_Texture_LoadGameData(data.File());
    }
    // The display's set-up, then the graphics built-ins registered afresh over a fresh draw state,
    // errors raised without a dialog (EndBuiltins undoes it); false when the display failed or skipped.
    bool SetUpBuiltins() {
        Display::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return false;
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        Core_State().draw = DrawState{};
        Graphics_RegisterBuiltins();
        return true;
    }
    void EndBuiltins() {
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
    }
    void TearDown() override {
        data.Finalise();  // the sprites' own textures go while the display exists
        Display::TearDown();
        vhgfx::UnloadTextureGameData();
        GR_D3D_SetBorrowedImageBlock(nullptr, 0);
    }
    assettest::LoadedData data;
};

// Without a display: the game data's records only.
class NoDisplay : public ::testing::Test {};

}  // namespace spritetest
