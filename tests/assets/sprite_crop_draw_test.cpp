// A frame packed cut to its visible pixels draws the pixels its whole frame draws, through each
// draw built-in on the GL device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"
#include "tests/assets/builtin_call.h"
#include "tests/assets/sprite_data.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

// The same 8 x 8 frame twice: whole at (0, 0), a 2-pixel transparent border around 4 x 4 pixels;
// then only those 4 x 4 at (8, 0), with opaque green beside and below them that no draw of the cut
// frame may show.
const std::vector<std::string> kPage = {
    "........#+##+", "........####+", "..#+##..##+++", "..####..#..#+",
    "..##++..+++++", "..#..#..+++++", "........+++++", "........+++++",
};

constexpr const char* kSprites = R"(,
  "tpes": [{"x": 0, "y": 0, "w": 8, "h": 8, "texture": 0},
           {"x": 8, "y": 0, "w": 4, "h": 4, "x_offset": 2, "y_offset": 2, "crop_width": 4, "crop_height": 4,
            "original_width": 8, "original_height": 8, "texture": 0}],
  "sprites": [{"name": "spr_whole", "frames": [0], "origin": [3, 5]},
              {"name": "spr_cut", "frames": [1], "origin": [3, 5]}])";

class CroppedFrames : public spritetest::SpriteData<vhgfx::GlDisplayTest> {
protected:
    void SetUp() override {
        if (!SetUpBuiltins()) return;
        Load(kPage, kSprites);
    }
    void TearDown() override {
        EndBuiltins();
        SpriteData::TearDown();
    }
    // The frame after `draw` (given the sprite) on a black target.
    template <class Fn>
    std::vector<uint32_t> Drawn(int sprite, Fn&& draw) {
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
        View_State().left = View_State().top = 0;
        View_State().right = float(kWidth), View_State().bottom = float(kHeight);
        draw(sprite);
        VertexBuilder_Flush();
        std::vector<uint32_t> px = ReadFrame();
        GR_D3D_EndFrame(false);
        return px;
    }
};

// Each channel within `tolerance` (colours blended along a cut quad may round the other way).
bool Near(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance, std::string* where) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)) > tolerance) {
                *where = "pixel (" + std::to_string(i % 32) + ", " + std::to_string(i / 32) + ")";
                return false;
            }
    return a.size() == b.size();
}

TEST_F(CroppedFrames, DrawTheSamePixelsAsTheWholeFrame) {
    struct Case {
        const char* name;
        std::vector<double> after;  // the arguments after the sprite index
        int tolerance = 0;
        bool nothing = false;
    } cases[] = {
        {"draw_sprite", {0, 10, 12}},
        {"draw_sprite_ext", {0, 16.25, 16.25, 2, -3, 90, 0xFFFFFF, 1}},
        {"draw_sprite_ext", {0, 14.25, 12.25, 2.5, 1.5, 30, 0x00FFFF, 0.5}},
        {"draw_sprite_part", {0, 1, 3, 6, 4, 5.25, 5.25}},  // starts in the border, ends in the pixels
        {"draw_sprite_part", {0, 0, 0, 2, 8, 5.25, 5.25}, 0, true},  // wholly in the border
        {"draw_sprite_part_ext", {0, 3, 1, 5, 6, 4.25, 2.25, 3, 2, 0xFFFFFF, 1}},
        {"draw_sprite_part_ext", {0, 3, 3, 6, 6, 28.25, 2.25, -3, 2, 0xFFFFFF, 1}},
        // Inside the pixels and past their right edge, turned with unequal scales.
        {"draw_sprite_general", {0, 3, 1, 5, 6, 20.25, 4.25, 2, 3, 90, 0x000000, 0x0000F0, 0x0000F0, 0x000000, 1}, 1},
        {"draw_sprite_general", {0, 1, 1, 6, 6, 4.25, 8.25, 3, 2, 30, 0x00FF00, 0xFFFFFF, 0xFFFFFF, 0x00FF00, 1}, 1},
        {"draw_sprite_stretched", {0, 2.25, 3.25, 20, 12}},
        {"draw_sprite_stretched_ext", {0, 10.25, 3.25, 20, 24, 0xFF00FF, 1}},
        {"draw_sprite_pos", {0, 2, 2, 26, 6, 30, 28, 6, 24, 1}},  // a parallelogram
    };
    for (const Case& c : cases) {
        const auto call = [&](int sprite) {
            std::vector<LocalValue> args{assettest::Num(sprite)};
            for (double d : c.after) args.push_back(assettest::Num(d));
            EXPECT_EQ(assettest::CallWith(nullptr, c.name, std::move(args)).error, "") << c.name;
        };
        const std::vector<uint32_t> whole = Drawn(0, call), cut = Drawn(1, call);
        std::string where;
        EXPECT_TRUE(Near(whole, cut, c.tolerance, &where)) << c.name << " differs at " << where;
        EXPECT_EQ(whole == std::vector<uint32_t>(whole.size(), 0xFF000000u), c.nothing) << c.name;
    }
}

// Backgrounds tile a sprite from the layer's offset, mirrored too.
TEST_F(CroppedFrames, TileTheSamePixelsAsTheWholeFrame) {
    for (const float xscale : {1.0f, -2.0f}) {
        const auto tile = [&](int sprite) {
            Sprite_Get(sprite)->DrawTiled(0, 3.25f, 5.25f, xscale, 1.5f, true, true, 0, 0, 32, 32, 0xFFFFFF, 1);
        };
        const std::vector<uint32_t> whole = Drawn(0, tile), cut = Drawn(1, tile);
        std::string where;
        EXPECT_TRUE(Near(whole, cut, 0, &where)) << "x scale " << xscale << " differs at " << where;
        EXPECT_NE(whole, std::vector<uint32_t>(whole.size(), 0xFF000000u));
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
