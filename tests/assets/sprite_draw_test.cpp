// Sprite drawing: frame choice, culling, the bitmap branches and their refusals, the draw built-ins
// by name through the call gate (with and without an instance as self), compiled code's drawing calls,
// and sprite frames and surfaces on the GL device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/assets/assets_state.h"
#include "runner/assets/nine_slice.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw.h"
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/assets/sprite_draw_fast_paths.h"
#include "runner/assets/sprite_table.h"
#include "runner/draw/text_layout.h"
#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/object.h"
#include "runner/core/variable_names.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/matrix.h"
#include "runner/shell/event_passes.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "tests/assets/builtin_call.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "tests/support/reported.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

// Page: four 4 x 4 frames side by side (red, green, red, green), then a red 2 x 2 block.
const std::vector<std::string> kPage = {"####++++####++++##", "####++++####++++##", "####++++####++++..",
                                        "####++++####++++.."};

// The text opens with a comma because it is a fragment that continues a JSON object begun
// elsewhere. Sprite 0 has four 4 x 4 frames cut at page x 0, 4, 8 and 12, so the leftmost page
// pixel drawn tells which frame was chosen. Its origin (2, 2) is its centre: drawn at (20, 20)
// unscaled, it covers 18 to 22 on both axes. Sprite 1 reuses the first frame with nine-slice
// switched on.
constexpr const char* kSprites = R"(,
  "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 4, "y": 0, "w": 4, "h": 4, "texture": 0},
           {"x": 8, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 12, "y": 0, "w": 4, "h": 4, "texture": 0}],
  "sprites": [{"name": "spr_four", "frames": [0, 1, 2, 3], "origin": [2, 2]},
              {"name": "spr_nine", "frames": [0], "nine_slice": {"left": 1, "right": 1, "enabled": true}}])";

using Call = assettest::Called;
using assettest::Num;

// Turns plain numbers into call arguments and sends them through the same gate as a script call,
// with self as the calling instance or null for none. Every argument travels as a double, so
// colours and handles must be values a double holds exactly.
Call CallAs(QBObjectBase* self, const char* name, std::vector<double> numbers) {
    std::vector<LocalValue> args;
    for (double d : numbers) args.push_back(Num(d));
    return assettest::CallWith(self, name, std::move(args));
}

// The display type is a parameter so that one setup serves both devices: the null display, where
// tests inspect the vertices drawn, and the GL display, where they read back pixels.
template <class Display>
class SpriteDrawing : public spritetest::SpriteData<Display> {
protected:
    // Stops early when the built-ins cannot be set up, leaving no sprites loaded. The 64 x 48 view
    // gives the culling tests their right edge at x 64, and the current draw instance is cleared
    // because it is global state that an earlier test may have left set.
    void SetUp() override {
        if (!this->SetUpBuiltins()) return;
        this->Load(kPage, kSprites);
        GR_D3D_SetDefaultView(0, 0, 64, 48, 0);
        Assets_State().drawInstance = nullptr;
    }
    // Culling is a global switch that a test may have turned off, so it goes back on here.
    // Otherwise later tests that expect an off-screen sprite to vanish would see it drawn.
    void TearDown() override {
        this->EndBuiltins();
        GR_SetSpriteCullOff(0);
        spritetest::SpriteData<Display>::TearDown();
    }
    template <class Fn>
    std::vector<vhgfx::DrawnVertex> Drawn(Fn&& fn) {
        // The mark is taken before fn runs and the batch is flushed after it. Sprites are queued
        // rather than drawn at once, so without the flush their vertices would still be waiting
        // when the ring is read.
        const size_t mark = vhgfx::RingMark();
        fn();
        VertexBuilder_Flush();
        return vhgfx::DrawnSince(mark);
    }
    // The leftmost u of what fn drew, in page pixels (-1 for nothing).
    template <class Fn>
    float LeftTexel(Fn&& fn) {
        // u runs from 0 to 1 across the page, whose rows are 18 pixels wide, so multiplying by 18
        // and rounding gives a page column. Frame 3 starts at u 12/18 and yields 12. The result -1
        // cannot be confused with a frame, as those start at 0 or more.
        const auto v = Drawn(fn);
        if (v.empty()) return -1;
        float u = v[0].u;
        for (const auto& d : v) u = std::min(u, d.u);
        return std::round(u * 18);
    }
    CSprite* Four() { return Sprite_Get(0); }
};

using SpriteDraw = SpriteDrawing<vhgfx::NullDisplayTest>;
using SpriteDrawOnGl = SpriteDrawing<vhgfx::GlDisplayTest>;

// Looks up a sample of names in the built-in table and checks that their handlers are no longer
// the Builtin_Unavailable placeholder. The scan does not stop at the first match, so a name
// entered twice has both rows checked.
TEST_F(SpriteDraw, TheRowsAreFilledFromThisArea) {
    ASSERT_TRUE(SpriteDraw_RowsInstalled());
    for (const char* name : {"draw_self", "draw_sprite_ext", "sprite_get_uvs", "draw_surface_tiled_ext",
                             "draw_text_ext_transformed_colour"}) {
        for (int i = 0; i < Builtin_Count(); ++i) {
            if (std::string(Builtin_EntryAt(i)->name) == name) {
                EXPECT_NE(Builtin_EntryAt(i)->handler, &Builtin_Unavailable) << name;
            }
        }
    }
}

TEST_F(SpriteDraw, InstanceDrawingsPickTheirFrameByTruncationOrByFloor) {
    CInstance inst(20, 20, 100500, 0, false);
    // -0.5 tells the two roundings apart: cut towards zero it is frame 0, at page column 0, while
    // its floor is -1, which wraps to frame 3 of four, at column 12.
    inst.imageIndex = -0.5f;
    EXPECT_EQ(LeftTexel([&] { Four()->DrawInstanceSimple(&inst); }), 0) << "truncated: frame 0";
    EXPECT_EQ(LeftTexel([&] { Four()->DrawInstance(&inst); }), 12) << "floored: frame 3";
    // A sequence makes negative frames draw nothing.
    EXPECT_EQ(LeftTexel([&] { Four()->Draw(-1, 20, 20, 1, 1, 0, 0xFFFFFF, 1); }), 12);
}

// The frame is 4 x 4 about its centre, so its radius is the square root of 8, about 2.83, times
// the larger scale. At x 72 with scales 0 and 1 it reaches back to about 69.2, beyond the edge at
// 64, and is dropped. With yscale 8 the radius is about 22.6 and reaches 49.4, so the sprite is
// queued even though its width is zero. Six vertices are one quad of two triangles.
TEST_F(SpriteDraw, CullingUsesTheLargerScaledRadiusAndCanBeSwitchedOff) {
    EXPECT_EQ(Drawn([&] { Four()->Draw(0, 20, 20, 0, 1, 0, 0xFFFFFF, 1); }).size(), 6u) << "xscale 0 still queues";
    // Just off the right edge: the radius scaled by yscale reaches back into the view.
    EXPECT_EQ(Drawn([&] { Four()->Draw(0, 64 + 8, 20, 0, 1, 0, 0xFFFFFF, 1); }).size(), 0u);
    EXPECT_EQ(Drawn([&] { Four()->Draw(0, 64 + 8, 20, 0, 8, 0, 0xFFFFFF, 1); }).size(), 6u);
    EXPECT_EQ(Drawn([&] { Four()->DrawSimple(0, 5000, 5000); }).size(), 0u);
    // The same far-off draw is repeated with culling off, which shows that the cull test alone had
    // dropped it.
    GR_SetSpriteCullOff(1);
    EXPECT_EQ(Drawn([&] { Four()->DrawSimple(0, 5000, 5000); }).size(), 6u);
}

// The world matrix moves the sprite and scales its radius; culling follows each new world matrix.
TEST_F(SpriteDraw, CullingFollowsTheWorldMatrix) {
    Matrix eight = Matrix_Identity();
    eight.m[0] = eight.m[5] = eight.m[10] = 8;
    GR_Matrix_Set(2, eight);
    // At x 9 the centre lands 8 past the right edge, within the radius scaled by 8.
    EXPECT_EQ(Drawn([&] { Four()->DrawSimple(0, 9, 3); }).size(), 6u);
    // x 12 becomes 96 in the world, and 96 less the scaled radius of about 22.6 is 73.4, still
    // right of 64.
    EXPECT_EQ(Drawn([&] { Four()->DrawSimple(0, 12, 3); }).size(), 0u);
    GR_Matrix_Set(2, Matrix_Identity());
    // 4 past the edge is beyond the unscaled radius (about 2.8).
    EXPECT_EQ(Drawn([&] { Four()->DrawSimple(0, 68, 3); }).size(), 0u);
    // The first position drawn again: without the scale it lies at x 9, well inside the view. A
    // radius or offset kept from the previous matrix would make this pair of checks fail.
    EXPECT_EQ(Drawn([&] { Four()->DrawSimple(0, 9, 3); }).size(), 6u);
}

TEST_F(SpriteDraw, StretchedDrawsFromTheTopLeftAndNothingWithoutASize) {
    EXPECT_TRUE(Drawn([&] { Four()->DrawStretched(0, 10, 10, 0, 8, 0xFFFFFF, 1); }).empty());
    // The size asked for is divided by the frame's own size: 8 / 4 gives a scale of 2 on each
    // axis. The direct draw it is compared with passes origin (0, 0), so (10, 10) is the top left
    // corner and the sprite's origin (2, 2) plays no part.
    const auto stretched = Drawn([&] { Four()->DrawStretched(1, 10, 10, 8, 8, 0xFFFFFF, 1); });
    const auto direct = Drawn([&] { GR_Texture_DrawTPE(Four()->tpes[1], 0, 0, 10, 10, 2, 2, 0, 0xFFFFFF, 1); });
    ASSERT_EQ(stretched.size(), 6u);
    ASSERT_EQ(direct.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(stretched[i].x, direct[i].x);
        EXPECT_FLOAT_EQ(stretched[i].y, direct[i].y);
    }
}

// The number in the message depends on both the routine and the kind of handle: DrawInstance
// reports 4 for a bare texture id and 3 for a page entry, while DrawSimple reports 7 for a page
// entry. Four draws are made but three lines are expected, in call order, because DrawPos adds
// none.
TEST_F(SpriteDraw, RefusedFramesAreReportedByRoutineAndHandleKind) {
    CInstance inst(20, 20, 100500, 0, false);
    CSprite ids;
    ids.name = "spr_ids";
    ids.numFrames = 1;
    ids.textures = new int32_t[1]{-1};  // owned by the sprite
    ids.numTextures = 1;
    vhtest::ConsoleCapture console;
    ids.DrawInstance(&inst);
    ids.DrawPos(0, 0, 0, 1, 0, 1, 1, 0, 1, 0xFFFFFF, 1);  // texture ids only: nothing, silently
    TexturePageEntry lost{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 999};
    TexturePageEntry* entries[1] = {&lost};
    CSprite byEntry;
    byEntry.name = "spr_lost";
    byEntry.numFrames = 1;
    byEntry.tpes = entries;
    byEntry.numTPEs = 1;
    byEntry.DrawInstance(&inst);
    byEntry.DrawSimple(0, 20, 20);
    EXPECT_EQ(console.Taken(), (std::vector<std::string>{"Error attempting to draw sprite (4) spr_ids\n",
                                                          "Error attempting to draw sprite (3) spr_lost\n",
                                                          "Error attempting to draw sprite (7) spr_lost\n"}));
    // The entry and the array that points to it are locals the sprite does not own, so it lets go
    // of them before its destructor runs.
    byEntry.tpes = nullptr;
    byEntry.numTPEs = 0;
}

// Drawings that show part of a frame, tile it or pin its corners refuse a sprite with nine-slice
// enabled. The script call returns the refusal in its error, while the direct calls are caught by
// Reported, and the wording is the same. The 54 vertices of the simple draw are nine quads of six.
TEST_F(SpriteDraw, NineSliceSpritesAreRefusedByThePartDrawings) {
    const CSprite* nine = Sprite_Get(1);
    ASSERT_TRUE(nine->NineSliceEnabled());
    const std::string refused = "This function can't be used to draw sprites that have nine-slice drawing enabled";
    EXPECT_EQ(CallAs(nullptr, "draw_sprite_part", {1, 0, 0, 0, 2, 2, 10, 10}).error, refused);
    EXPECT_EQ(vhtest::Reported([&] { nine->DrawTiled(0, 0, 0, 1, 1, true, true, 0, 0, 64, 48, 0xFFFFFF, 1); }), refused);
    EXPECT_EQ(vhtest::Reported([&] { nine->DrawPos(0, 0, 0, 1, 0, 1, 1, 0, 1, 0xFFFFFF, 1); }), refused);
    EXPECT_EQ(Drawn([&] { nine->DrawSimple(0, 10, 10); }).size(), 54u) << "the simple draw draws the grid";
}

// Subimage -1 means the caller's own frame when there is a calling instance: image index 1 starts
// at column 4. With no instance it wraps to frame 3, at column 12. The direct call GR_Draw_Sprite
// must agree with the built-in. Sprite 5 lies outside a table of two and is an error.
TEST_F(SpriteDraw, NegativeSubimagesFollowTheCallingInstanceElseWrap) {
    CInstance inst(20, 20, 100500, 0, false);
    inst.imageIndex = 1;
    EXPECT_EQ(LeftTexel([&] { CallAs(&inst, "draw_sprite", {0, -1, 20, 20}); }), 4) << "the image index";
    EXPECT_EQ(LeftTexel([&] { CallAs(nullptr, "draw_sprite", {0, -1, 20, 20}); }), 12) << "the last frame";
    EXPECT_EQ(LeftTexel([&] { GR_Draw_Sprite(&inst, 0, -1, 20, 20); }), 4);
    EXPECT_EQ(CallAs(nullptr, "draw_sprite", {5, 0, 0, 0}).error.empty(), false) << "outside the table";
}

TEST_F(SpriteDraw, DrawSpriteExtPutsBackTheCurrentDrawInstanceAndDrawSelfClearsIt) {
    CInstance inst(20, 20, 100500, 0, false), other(0, 0, 100501, 0, false);
    inst.spriteIndex = 0;
    inst.imageIndex = 2;
    inst.imageXScale = 2;
    // A second instance is put in place so that restoring can be told apart from leaving the drawn
    // instance there or clearing to null. Both the built-in and the direct call must hand back
    // exactly this pointer.
    Assets_State().drawInstance = &other;
    EXPECT_EQ(Drawn([&] { CallAs(&inst, "draw_sprite_ext", {0, 0, 20, 20, 1, 1, 90, 0xFFFFFF, 1}); }).size(), 6u);
    EXPECT_EQ(Assets_State().drawInstance, &other);
    GR_Draw_SpriteExt(&inst, 0, 0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Assets_State().drawInstance, &other);
    // draw_self takes everything from the instance: sprite 0, frame 2, position (20, 20) and
    // xscale 2. The quad should therefore span x 16 to 24, the same as the explicit draw beside
    // it.
    const auto self = Drawn([&] { CallAs(&inst, "draw_self", {}); });
    const auto direct = Drawn([&] { Four()->Draw(2, 20, 20, 2, 1, 0, 0xFFFFFF, 1); });
    ASSERT_EQ(self.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(self[i].x, direct[i].x);
    EXPECT_EQ(Assets_State().drawInstance, nullptr) << "draw_self leaves none";
    EXPECT_EQ(Drawn([&] { GR_Draw_Self(&inst); }).size(), 6u);
    inst.spriteIndex = 7;
    EXPECT_TRUE(Drawn([&] { GR_Draw_Self(&inst); }).empty()) << "no sprite: silently nothing";
    // Unlike draw_self, which skips a missing sprite quietly, the calls that name a sprite report
    // an index that does not exist.
    EXPECT_EQ(vhtest::Reported([] { GR_Draw_SpriteExt(nullptr, 9, 0, 0, 0, 1, 1, 0, 0, 1); }), "Unable to render sprite 9\n");
    EXPECT_EQ(vhtest::Reported([] { GR_Draw_SpritePart(nullptr, 9, 0, 0, 0, 1, 1, 0, 0); }), "Unable to render sprite 9\n");
}

TEST_F(SpriteDraw, FramesWrappedByTheStepCountOnlyForTheFirstDrawSelf) {
    CInstance inst(20, 20, 100500, 0, false);
    inst.spriteIndex = 0;
    inst.imageIndex = 3.5f;
    inst.imageSpeed = 1;
    Run_UpdateAnimations(&inst);  // 4.5 wraps to 0.5 on four frames
    EXPECT_FLOAT_EQ(inst.imageIndex, 0.5f);
    EXPECT_FLOAT_EQ(inst.pendingFrameAdvance, 4.0f);
    const auto first = Drawn([&] { CallAs(&inst, "draw_self", {}); });
    const auto wrapped = Drawn([&] { Four()->Draw(4.5f, 20, 20, 1, 1, 0, 0xFFFFFF, 1); });
    ASSERT_EQ(first.size(), wrapped.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_FLOAT_EQ(first[i].u, wrapped[i].u);
    EXPECT_FLOAT_EQ(inst.pendingFrameAdvance, 0.0f) << "the first draw consumes it";
    EXPECT_EQ(Drawn([&] { GR_Draw_Self(&inst); }).size(), first.size());
    EXPECT_FLOAT_EQ(inst.pendingFrameAdvance, 0.0f);
    // Playing backwards gives the pending amount the opposite sign: 0.5 - 1 = -0.5 is stored as
    // 3.5, and 3.5 + (-4) recovers -0.5.
    inst.imageSpeed = -1;
    Run_UpdateAnimations(&inst);  // -0.5 wraps to 3.5
    EXPECT_FLOAT_EQ(inst.pendingFrameAdvance, -4.0f);
}

TEST_F(SpriteDraw, ColourWordsReachTheDeviceMaskedByTheFastPathOnly) {
    // The handler passes the colour as given; the device reads its low 24 bits either way.
    const auto handler = Drawn([&] { CallAs(nullptr, "draw_sprite_ext", {0, 0, 20, 20, 1, 1, 0, double(0x7F0000FF), 0.5}); });
    const auto fast = Drawn([&] { GR_Draw_SpriteExt(nullptr, 0, 0, 20, 20, 1, 1, 0, 0x7F0000FFu, 0.5f); });
    ASSERT_EQ(fast.size(), 6u);
    ASSERT_EQ(handler.size(), 6u);
    // The low 24 bits must come back as the tint that was passed in. The expected top byte 0x7F is
    // 127, which is 0.5 x 255 = 127.5 with the fraction dropped.
    EXPECT_EQ(fast[0].colour & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(fast[0].colour >> 24, 0x7Fu);
}

// Thirteen draws are recorded twice, first each in a batch of its own and then all in a row, and
// the vertices must match byte for byte. Any shortcut taken when a sprite joins an open batch
// therefore has to give the same result as the general route, including for turned, tinted, scaled
// and translucent sprites.
TEST_F(SpriteDraw, SpritesJoiningTheOpenBatchDrawWhatTheyDrawAlone) {
    // Frame 3 cut from a page of its own.
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    // A copy is changed, not the loaded entry. Its x must become 0 because the original cut starts
    // at column 12, which would lie outside a texture 4 pixels wide.
    TexturePageEntry elsewhere = *Four()->tpes[3];
    elsewhere.texture = GR_Texture_CreateFromPixels(4, 4, white.data(), 64, 6);
    elsewhere.x = 0;
    TexturePageEntry* saved = Four()->tpes[3];
    Four()->tpes[3] = &elsewhere;
    const std::vector<std::function<void()>> draws = {
        [] { GR_Draw_Sprite(nullptr, 0, 0, 10, 10); },
        [] { GR_Draw_Sprite(nullptr, 0, 1, 20.5f, 10.25f); },
        [] { GR_Draw_SpriteExt(nullptr, 0, 0, 30, 12, 1, 1, 30, 0xFFFFFF, 1); },  // turned
        [] { GR_Draw_Sprite(nullptr, 0, 2, 11, 30); },
        [] { GR_Draw_SpriteExt(nullptr, 0, 1, 40, 20, 1, 1, 0, 0x00FF00, 1); },  // tinted
        [] { GR_Draw_Sprite(nullptr, 0, 0, -0.0f, 31); },
        [] { GR_Draw_Sprite(nullptr, 0, 3, 50, 40); },  // the other page
        [] { GR_Draw_Sprite(nullptr, 0, 0, 13, 32); },
        [] {
            // The global alpha is set and put back inside the same step, so the other draws see
            // alpha 1 whether they run alone or in sequence.
            GR_Draw_SetAlpha(0.5f);
            GR_Draw_Sprite(nullptr, 0, 1, 14, 33);
            GR_Draw_SetAlpha(1);
        },
        [] { GR_Draw_Sprite(nullptr, 0, 2, 15, 34); },
        [] { GR_Draw_SpriteExt(nullptr, 0, 1, 16.5f, 35, 2, -0.5f, 0, 0xFFFFFF, 1); },  // scaled
        [] { GR_Draw_SpriteExt(nullptr, 0, 2, 17, 36, 1.5f, 1, 0, 0xFFFFFF, 0.99f); },  // translucent
        [] { GR_Draw_SpriteExt(nullptr, 0, 0, 18, 37, 3, 3, 0, 0xFFFFFF, 1); },
    };
    // Each on its own opens a batch, which sends it the general way.
    std::vector<vhgfx::DrawnVertex> alone;
    // Drawn flushes after each call, so the next draw finds no open batch to join.
    for (const auto& draw : draws)
        for (const auto& v : Drawn(draw)) alone.push_back(v);
    const auto all = [&] {
        for (const auto& draw : draws) draw();
    };
    Drawn(all);  // grows the staging memory as a running game's has grown: no batch breaks for room
    const int batches = VertexBuilder_Stats().batches;
    const auto together = Drawn(all);
    // The sprite must point at its own entry again before the assertions below: a failed ASSERT
    // returns at once, and the replacement is a local that would be gone by teardown.
    Four()->tpes[3] = saved;
    ASSERT_EQ(together.size(), 6 * draws.size());
    ASSERT_EQ(alone.size(), together.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 are equal as numbers but
    // differ here, which matters for the draw at x -0.0.
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(std::memcmp(&alone[i], &together[i], sizeof alone[i]), 0) << "vertex " << i;
    // The first six draws share a batch, the seventh uses the other page and needs its own, and
    // the last six share a third. Changes of tint, alpha, scale or angle must not start a new one.
    EXPECT_EQ(VertexBuilder_Stats().batches - batches, 3) << "the other page alone breaks the batch";
}

// Changing the type of a loaded sprite is enough to trigger the refusals, and the type is put back
// before the tiled draws. sprite_get_texture still fills in a result of -1 along with its error.
// Without a room, tiled drawing queues nothing and reports nothing, whereas drawing a missing
// surface is an error.
TEST_F(SpriteDraw, SkeletonSpritesAreRefusedByNameAndTiledDrawingNeedsARoom) {
    Four()->spriteType = SPRITE_TYPE_SKELETON;
    EXPECT_EQ(CallAs(nullptr, "draw_sprite_stretched", {0, 0, 0, 0, 8, 8}).error,
              "draw_sprite_stretched: not supported for skeleton based sprites");
    Call texture = CallAs(nullptr, "sprite_get_texture", {0, 0});
    EXPECT_EQ(texture.error, "sprite_get_texture: not supported for skeleton based sprites");
    EXPECT_EQ(texture.value->real, -1);
    Four()->spriteType = SPRITE_TYPE_BITMAP;
    for (const char* name : {"draw_sprite_tiled", "draw_surface_tiled"}) {
        Call c;
        EXPECT_TRUE(Drawn([&] { c = CallAs(nullptr, name, {0, 0, 0, 0}); }).empty()) << name;
        EXPECT_EQ(c.error, "") << name;
    }
    EXPECT_EQ(CallAs(nullptr, "draw_surface", {42, 0, 0}).error, "Trying to use non-existing surface.");
}

// Frame 1 covers page columns 4 to 8, so elements 0 and 2 are 4 and 8 divided by the width of the
// texture. If the entry's texture cannot be found, the result falls back to the full range 0 to 1
// instead of an error.
TEST_F(SpriteDraw, UvsOfAKnownPageAndOfAnUnknownOne) {
    Call uvs = CallAs(nullptr, "sprite_get_uvs", {0, 1});
    ASSERT_EQ(uvs.value->kind, KIND_ARRAY);
    const RValueArray* a = uvs.value->arr;
    ASSERT_EQ(a->length, 8);
    const TexturePageEntry* e = Four()->tpes[1];
    const GRTexture* page = GR_Texture_Fetch(e->texture, {})->texture;
    EXPECT_FLOAT_EQ(float(a->elements[0].real), 4.0f / float(page->width));
    EXPECT_FLOAT_EQ(float(a->elements[2].real), 8.0f / float(page->width));
    EXPECT_EQ(a->elements[6].real, 1);
    TexturePageEntry lost = *e;
    lost.texture = 999;
    TexturePageEntry* saved = Four()->tpes[1];
    Four()->tpes[1] = &lost;
    Call unknown = CallAs(nullptr, "sprite_get_uvs", {0, 1});
    // The real entry goes back before the results are checked, since the replacement is a local.
    // The handle test below also needs it in place, because it compares against this same entry.
    Four()->tpes[1] = saved;
    const std::vector<double> expected = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(unknown.value->arr->elements[i].real, expected[size_t(i)]) << i;
    // The texture is the registered entry handle, not an address.
    Call texture = CallAs(nullptr, "sprite_get_texture", {0, 1});
    EXPECT_EQ(texture.value->kind, KIND_PTR);
    EXPECT_EQ(intptr_t(texture.value->ptr), intptr_t(GR_Texture_TpeHandle(saved)));
}

// Comparing the whole list of ids catches a missing, extra or misplaced member in one step.
// frame_info and messages must exist even here, holding undefined, so looking them up finds a
// value. An index far outside the table yields undefined.
TEST_F(SpriteDraw, InfoOfAOneFrameBitmapSpriteListsItsMembersInOrder) {
    Sprite_Get(1)->numFrames = 1;
    Call info = CallAs(nullptr, "sprite_get_info", {1});
    ASSERT_EQ(info.value->kind, KIND_OBJECT);
    QBObjectBase* o = info.value->obj;
    std::vector<int> ids;
    o->ForEachMember([&](int id, RValue*) { ids.push_back(id); });
    std::vector<int> expected;
    for (const char* name : {"width", "height", "xoffset", "yoffset", "transparent", "smooth", "preload", "type",
                             "bbox_left", "bbox_top", "bbox_right", "bbox_bottom", "name", "num_subimages",
                             "frame_speed", "frame_type", "use_mask", "rotated_bounds", "num_masks", "frames",
                             "nineslice", "frame_info", "messages"})
        expected.push_back(Variable_FindOrAddName(name));
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(o->FindMember("frame_info")->kind, KIND_UNDEFINED);
    EXPECT_EQ(o->FindMember("messages")->kind, KIND_UNDEFINED);
    const RValue* frames = o->FindMember("frames");
    ASSERT_EQ(frames->kind, KIND_ARRAY);
    ASSERT_EQ(frames->arr->length, 1);
    ASSERT_EQ(frames->arr->elements[0].kind, KIND_OBJECT);
    const RValue* w = frames->arr->elements[0].obj->FindMember("w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->real, 4);
    EXPECT_EQ(o->FindMember("nineslice")->kind, KIND_OBJECT);
    EXPECT_TRUE(CallAs(nullptr, "sprite_get_info", {1.5e9}).value->kind == KIND_UNDEFINED);
}

// The direct setters and the text getters must work on the same state. Alignment is global, so it
// is put back to 0 at the end, while the font has already fallen back to the default.
TEST_F(SpriteDraw, CompiledCodesTextStateCallsReachTheTextState) {
    GR_Draw_SetHAlign(2);
    GR_Draw_SetVAlign(1);
    GR_Draw_SetFont(3);
    EXPECT_EQ(GR_Text_GetHAlign(), 2);
    EXPECT_EQ(GR_Text_GetVAlign(), 1);
    EXPECT_EQ(GR_Text_GetFont(), -1) << "no font 3 in this data: the default font";
    GR_Draw_SetHAlign(0);
    GR_Draw_SetVAlign(0);
}

TEST_F(SpriteDrawOnGl, ATurnedSpriteShowsItsTexelsOnTheTurnedQuad) {
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    // Replaces the 64 x 48 view from the setup with one the size of the frame, so that one unit is
    // one pixel and the coordinates below can index px directly.
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    // Frame 1 (green) stretched to 16 x 8 about its origin at (16, 16), turned 90 degrees.
    CallAs(nullptr, "draw_sprite_ext", {0, 1, 16, 16, 4, 2, 90, 0xFFFFFF, 1});
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    // 16 wide by 8 tall before turning: after 90 degrees it is 8 wide and 16 tall around (16, 16).
    EXPECT_EQ(px[size_t(10) * kWidth + 16], vhgfx::kGreen);
    EXPECT_EQ(px[size_t(22) * kWidth + 16], vhgfx::kGreen);
    // Before turning, the quad would cover x 8 to 24 and y 12 to 20, which includes (22, 16).
    // Turned, it covers x 12 to 20 and y 8 to 24, leaving that pixel black.
    EXPECT_EQ(px[size_t(16) * kWidth + 22], 0xFF000000u) << "nothing where the unturned quad would be";
    GR_D3D_EndFrame(false);
}

TEST_F(SpriteDrawOnGl, AStretchedTintedSurface) {
    GR_D3D_BeginFrame();
    const int32_t surface = GR_Surface_Create(4, 4, -1, 6);
    ASSERT_GE(surface, 0);
    GR_Surface_SetTargetExt(0, surface, -1);
    // A clear fills whatever target is current, so this one makes the surface white. The target
    // must be reset before the black clear, or that clear would wipe the surface and leave the
    // frame as it was.
    GR_D3D_Clear(0xFFFFFFFFu, 1.0f, 0, 1);
    GR_Surface_ResetTarget();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    // The 4 x 4 surface is stretched over 8 to 24 on both axes, so the samples at 9 and 22 fall
    // inside and 26 falls outside. Red sits in the low byte of the colour word.
    EXPECT_EQ(CallAs(nullptr, "draw_surface_stretched_ext", {double(surface), 8, 8, 16, 16, 0x0000FF, 1}).error, "");
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    EXPECT_EQ(px[size_t(9) * kWidth + 9], vhgfx::kRed) << "white tinted red";
    EXPECT_EQ(px[size_t(22) * kWidth + 22], vhgfx::kRed) << "scaled to 16";
    EXPECT_EQ(px[size_t(26) * kWidth + 26], 0xFF000000u);
    // The queued quad refers to the surface, so it is freed after the flush and the read-back.
    GR_Surface_Free(surface, false);
    GR_D3D_EndFrame(false);
}

}  // namespace
}  // namespace VH_UNITY_ID
