// Particles drawn with sprites and with the game data's embedded shape images, on the recording
// device with a tool-written data file.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/view.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_draw.h"
#include "runner/particles/particle_rooms.h"
#include "runner/particles/particle_shapes.h"
#include "runner/particles/particle_systems.h"
#include "tests/assets/builtin_call.h"
#include "tests/assets/sprite_data.h"

namespace VH_UNITY_ID {

namespace {

using assettest::Num;

// Page: four 4 x 4 frames side by side; an embedded "pt_shape_star" of 4 x 4 and one of 8 x 2.
const std::vector<std::string> kPage = {"####++++####++++", "####++++####++++", "####++++####++++",
                                        "####++++####++++"};
// The sprite's frames index the four "tpes" cells, and its origin (2, 2) is the middle of a cell.
// The embedded image takes its own 8 x 2 area of the same page, overlapping the first two cells.
constexpr const char* kData = R"(,
  "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 4, "y": 0, "w": 4, "h": 4, "texture": 0},
           {"x": 8, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 12, "y": 0, "w": 4, "h": 4, "texture": 0}],
  "sprites": [{"name": "spr_four", "frames": [0, 1, 2, 3], "origin": [2, 2]}],
  "embedded_images": [{"name": "pt_shape_star", "tpe": {"x": 0, "y": 0, "w": 8, "h": 2, "texture": 0}}])";

LocalValue Ref(uint32_t type, int64_t index) {
    LocalValue v;
    v->i64 = int64_t((uint64_t(type) << 32) | uint32_t(index));
    v->kind = KIND_REF;
    return v;
}

class ParticleImages : public spritetest::SpriteData<vhgfx::NullDisplayTest> {
protected:
    void SetUp() override {
        SpriteData::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        ASSERT_FALSE(HasFatalFailure());
        ParticleSystem_ResetAll();
        Builtin_FreeTable();
        ParticleFunctions_Init();
        Load(kPage, kData);
        GR_D3D_SetDefaultView(0, 0, 64, 48, 0);
        // Binding comes after Load because the embedded images are part of the loaded data.
        ParticleSystem_BindShapeImages();
    }
    void TearDown() override {
        // Particles and shape textures go first, while the display that the base class takes down
        // still exists.
        ParticleSystem_ResetAll();
        ParticleSystem_FreeShapeTextures();
        Builtin_FreeTable();
        SpriteData::TearDown();
    }
    assettest::Called Call(const char* name, std::vector<LocalValue> args = {}) {
        return assettest::CallWith(nullptr, name, std::move(args));
    }
};

TEST_F(ParticleImages, AnAnimatedSpriteAdvancesAFrameEachTimeItIsDrawn) {
    LocalValue ps = Ref(0x4000004, Call("part_system_create").value->i64);
    LocalValue pt = Ref(0x4000010, Call("part_type_create").value->i64);
    EXPECT_EQ(Call("part_type_sprite", {pt, Ref(0x1000001, 0), Num(1), Num(0), Num(0)}).error, "");
    Call("part_particles_create", {ps, Num(20), Num(20), pt, Num(1)});
    const int32_t system = int32_t(ps->i64);
    // Two draws with no update between them: six vertices each make 12, and the frame goes from 0
    // to 2, so drawing itself advances the animation.
    const auto drawn = vhgfx::DrawnBy([&] {
        ParticleSystem_Draw(system, 0xFFFFFF, 1);
        ParticleSystem_Draw(system, 0xFFFFFF, 1);
    });
    EXPECT_EQ(drawn.size(), 12u);
    EXPECT_EQ(ParticleSystem_Get(system)->emitters[0]->particles[0]->frame, 2);
}

TEST_F(ParticleImages, AnEmbeddedShapeImageIsDrawnAboutThirtyTwoWhateverItsSize) {
    ASSERT_NE(ParticleShape_Embedded(4), nullptr);
    // Shape 1 has no image in the data, so its lookup gives null while shape 4 finds the star.
    EXPECT_EQ(ParticleShape_Embedded(1), nullptr);
    LocalValue ps = Ref(0x4000004, Call("part_system_create").value->i64);
    LocalValue pt = Ref(0x4000010, Call("part_type_create").value->i64);
    Call("part_type_shape", {pt, Num(4)});
    Call("part_particles_create", {ps, Num(40), Num(40), pt, Num(1)});
    const auto drawn = vhgfx::DrawnBy([&] { ParticleSystem_Draw(int32_t(ps->i64), 0xFFFFFF, 1); });
    ASSERT_EQ(drawn.size(), 6u);
    // The bounds start inside out, so the first vertex replaces all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : drawn) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // The image is placed as if its centre were at (32, 32), whatever its real size. Its 8 x 2
    // pixels thus run from 8 to 16 across and 8 to 10 down; centred on its own middle, it would
    // start at x 36.
    EXPECT_FLOAT_EQ(x0, 8);  // 40 - 32
    EXPECT_FLOAT_EQ(x1, 16);
    EXPECT_FLOAT_EQ(y0, 8);
    EXPECT_FLOAT_EQ(y1, 10);
}

}  // namespace
}  // namespace VH_UNITY_ID
