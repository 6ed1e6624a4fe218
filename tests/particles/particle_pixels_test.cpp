// Particle shapes on the GL device under the offscreen driver: the shape image reaches the frame.
#include <gtest/gtest.h>

#include <vector>

#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/particles/particle_draw.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_rooms.h"
#include "runner/particles/particle_shapes.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"
#include "tests/gfx/batcher_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Draws particles through the batcher into an offscreen frame and reads the pixels back. SetUp
// opens a frame and clears it to opaque black, so a pixel that no particle covers reads
// 0xFF000000. TearDown ends the frame before it frees the particle systems and shape textures, and
// the base fixture goes last.
class ParticlePixels : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so this check keeps the
        // frame calls below from running after it.
        ASSERT_FALSE(HasFatalFailure());
        ParticleSystem_ResetAll();
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);  // opaque black
    }
    void TearDown() override {
        GR_D3D_EndFrame(false);
        ParticleSystem_ResetAll();
        ParticleSystem_FreeShapeTextures();
        GlDisplayTest::TearDown();
    }
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }
};

TEST_F(ParticlePixels, ADiskIsWhiteInsideAndLeavesItsCornersAlone) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, true);
    const int32_t pt = ParticleType_Create();
    CParticleType* t = ParticleType_Get(pt);
    t->shape = 1;
    // Equal min and max leave no random spread in the size.
    t->sizeX.min = t->sizeX.max = t->sizeY.min = t->sizeY.max = 0.25f;  // a disc of radius about 7 in a 16 x 16 quad
    ParticleSystem_CreateParticlesAt(ps, 16, 16, pt, 1);
    ParticleSystem_Draw(ps, 0xFFFFFF, 1);
    // Quads wait in the batch; without this flush ReadFrame could miss them.
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    EXPECT_EQ(At(px, 16, 16), 0xFFFFFFFFu);
    // 7 pixels off centre on both axes is about 9.9 away: inside the quad, beyond the radius.
    EXPECT_EQ(At(px, 9, 9), 0xFF000000u) << "the quad's corner is outside the disc";
    EXPECT_EQ(At(px, 2, 16), 0xFF000000u) << "outside the quad";
}

}  // namespace
}  // namespace VH_UNITY_ID
