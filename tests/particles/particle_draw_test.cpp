// Particle drawing on the null display: the quads that leave the drawing area, with the world
// matrix and blend states in force when each was emitted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/core/base/crc32.h"
#include "runner/core/draw_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_draw.h"
#include "runner/particles/particle_rooms.h"
#include "runner/particles/particle_shapes.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_wiring.h"
#include "tests/assets/builtin_call.h"
#include "tests/gfx/batcher_fixture.h"

namespace VH_UNITY_ID {

namespace {

using assettest::CallWith;
using assettest::Num;

// Each test makes particles through the named built-ins, draws them, then reads what Capture kept
// in g_quads. Capture replaces the vertex allocator, so the drawing code writes its vertices
// straight into the kept vector. The world matrix and destination blend are copied when the memory
// is asked for, so a later restore of either leaves the record unchanged. The fixture installs the
// hook once the display is up and removes it before the display goes down.
struct Quad {
    GRTexture* texture;
    std::vector<DrawVertex24> v;
    Matrix world;
    uint32_t destBlend;
};
std::vector<Quad> g_quads;
std::vector<uint8_t> g_bytes;

// The returned memory must belong to the stored copy, because q and its own buffer die on return.
// Pointers handed out earlier survive growth of g_quads: the quads are moved, and a moved vector
// keeps its heap block.
void* Capture(int, GRTexture* texture, int layout, int n) {
    EXPECT_EQ(layout, 24);
    Quad q{texture, std::vector<DrawVertex24>(size_t(n)), {}, GR_RenderStates().GetRenderState(RS::destblend)};
    GR_Matrix_Get(2, &q.world);
    g_quads.push_back(q);
    return g_quads.back().v.data();
}

// The type fills the high 32 bits and the index the low 32, so type 0x4000004 with index 3 gives
// 0x0400000400000003. The unsigned cast keeps a negative index from spreading its sign over the
// type.
LocalValue Ref(uint32_t type, int32_t index) {
    LocalValue v;
    v->i64 = int64_t((uint64_t(type) << 32) | uint32_t(index));
    v->kind = KIND_REF;
    return v;
}

struct ParticleDraw : vhgfx::NullDisplayTest {
    void SetUp() override {
        ASSERT_TRUE(ParticleWiring_Installed());
        NullDisplayTest::SetUp();
        ParticleSystem_ResetAll();
        Builtin_FreeTable();
        ParticleFunctions_Init();
        Vertices_SetAllocForTest(Capture);
        g_quads.clear();
    }
    void TearDown() override {
        Vertices_SetAllocForTest(nullptr);
        ParticleSystem_ResetAll();
        ParticleSystem_FreeShapeTextures();
        Builtin_FreeTable();
        NullDisplayTest::TearDown();
    }
    assettest::Called Call(const char* name, std::vector<LocalValue> args = {}) {
        return CallWith(nullptr, name, std::move(args));
    }
    LocalValue System() { return Ref(0x4000004, int32_t(Call("part_system_create").value->i64)); }
    LocalValue Type() { return Ref(0x4000010, int32_t(Call("part_type_create").value->i64)); }
    // Vertices 0 and 2 are opposite corners, so their midpoint is the centre even of a turned
    // quad: (68 + 132) / 2 = 100.
    static float CentreX(const Quad& q) { return (q.v[0].x + q.v[2].x) / 2; }
    static float CentreY(const Quad& q) { return (q.v[0].y + q.v[2].y) / 2; }
};

TEST_F(ParticleDraw, ANewTypeDrawsTheWhitePixelShapeAboutItsPosition) {
    LocalValue ps = System(), pt = Type();
    Call("part_particles_create", {ps, Num(100), Num(100), pt, Num(1)});
    Call("part_system_drawit", {ps});
    ASSERT_EQ(g_quads.size(), 1u);
    const Quad& q = g_quads[0];
    EXPECT_EQ(q.texture, ParticleShape_Texture(0));
    ASSERT_EQ(q.v.size(), 6u);
    EXPECT_FLOAT_EQ(q.v[0].x, 68);  // top-left, 32 either side
    EXPECT_FLOAT_EQ(q.v[0].y, 68);
    EXPECT_FLOAT_EQ(q.v[2].x, 132);
    EXPECT_FLOAT_EQ(q.v[2].y, 132);
    for (const DrawVertex24& v : q.v) EXPECT_EQ(v.colour, 0xFFFFFFFFu);
}

TEST_F(ParticleDraw, GlobalSpaceKeepsParticlesWhereTheyWereMadeAndLocalSpaceMovesThem) {
    for (bool global : {false, true}) {
        // SetUp clears the list once per test, but the size check below expects one quad in each
        // pass.
        g_quads.clear();
        LocalValue ps = System(), pt = Type();
        Call("part_system_global_space", {ps, Num(global)});
        Call("part_particles_create", {ps, Num(10), Num(20), pt, Num(1)});
        // The system moves after the particle exists. In local space the move shows in the
        // drawing, 10 + 30 = 40 and 20 + 40 = 60; in global space the particle stays at (10, 20).
        Call("part_system_position", {ps, Num(30), Num(40)});
        ParticleSystem_Draw(int32_t(ps->i64), 0xFFFFFF, 1);
        ASSERT_EQ(g_quads.size(), 1u);
        EXPECT_FLOAT_EQ(CentreX(g_quads[0]), global ? 10 : 40) << global;
        EXPECT_FLOAT_EQ(CentreY(g_quads[0]), global ? 20 : 60) << global;
    }
}

TEST_F(ParticleDraw, AnAdditiveTypeThenANormalOneSwitchesTheBlendBack) {
    LocalValue ps = System(), add = Type(), normal = Type();
    Call("part_type_blend", {add, Num(1)});
    Call("part_particles_create", {ps, Num(0), Num(0), add, Num(1)});
    Call("part_particles_create", {ps, Num(0), Num(0), normal, Num(1)});
    // Read from the device rather than written as a number, so the test holds for whatever blend
    // is in force before the draw.
    const uint32_t before = GR_RenderStates().GetRenderState(RS::destblend);
    Call("part_system_drawit", {ps});
    ASSERT_EQ(g_quads.size(), 2u);
    EXPECT_EQ(g_quads[0].destBlend, 2u);  // one
    EXPECT_EQ(g_quads[1].destBlend, before);
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::destblend), before);
}

TEST_F(ParticleDraw, DrawitTurnsTheSystemAboutItsPosition) {
    LocalValue ps = System(), pt = Type();
    Call("part_system_position", {ps, Num(100), Num(100)});
    Call("part_system_angle", {ps, Num(90)});
    Call("part_particles_create", {ps, Num(10), Num(0), pt, Num(1)});
    const Matrix identity = Matrix_Identity();
    // Starting from identity leaves only the system's own turn in the captured matrix.
    GR_Matrix_Set(2, identity);
    Call("part_system_drawit", {ps});
    ASSERT_EQ(g_quads.size(), 1u);
    const Matrix& m = g_quads[0].world;
    // Points are row vectors with z 0 and w 1, so the translation sits in elements 12 and 13.
    const auto apply = [&](float x, float y) {
        return std::pair<float, float>{x * m.m[0] + y * m.m[4] + m.m[12], x * m.m[1] + y * m.m[5] + m.m[13]};
    };
    const auto [cx, cy] = apply(100, 100);
    EXPECT_NEAR(cx, 100, 1e-3);
    EXPECT_NEAR(cy, 100, 1e-3);
    // The particle drawn at (110, 100) lands a quarter turn away, still 10 from the centre.
    const auto [px, py] = apply(CentreX(g_quads[0]), CentreY(g_quads[0]));
    EXPECT_NEAR(std::hypot(px - 100, py - 100), 10, 1e-3);
    // The dot product with the unturned offset (10, 0) is zero for a quarter turn in either
    // direction.
    EXPECT_NEAR((px - 100) * 10 + (py - 100) * 0, 0, 1e-3);
    Matrix after;
    GR_Matrix_Get(2, &after);
    EXPECT_EQ(std::memcmp(&after, &identity, sizeof(Matrix)), 0);
}

TEST_F(ParticleDraw, AnElementDrawsItsSystemWithItsScaleAndAngleAndRestoresTheWorld) {
    LocalValue ps = System(), pt = Type();
    Call("part_system_position", {ps, Num(5), Num(7)});
    Call("part_system_angle", {ps, Num(15)});
    Call("part_particles_create", {ps, Num(0), Num(0), pt, Num(1)});
    ParticleSystemElement element;
    element.systemId = int32_t(ps->i64);
    element.xScale = element.yScale = 2;
    element.angle = 45;
    element.x = 20;
    element.y = 30;
    Matrix kept = Matrix_Identity();
    // The offset of 3 tells a true restore from a reset to identity. It is absent from the
    // expected matrix, so the element's transform must replace the world, not combine with it.
    kept.m[12] = 3;
    GR_Matrix_Set(2, kept);
    ParticleSystem_DrawElement(nullptr, &element);
    ASSERT_EQ(g_quads.size(), 1u);
    // Row vectors meet the leftmost matrix first: bring the system's position to the origin, scale
    // by 2, turn by 15 + 45 = 60, then move to 20 + 5 = 25 and 30 + 7 = 37.
    Matrix t = Matrix_Identity(), s = Matrix_Identity(), r, back = Matrix_Identity(), a, b, expected;
    t.m[12] = -5, t.m[13] = -7;
    s.m[0] = s.m[5] = 2;
    Matrix_BuildRotationZ(&r, 60);
    back.m[12] = 25, back.m[13] = 37;
    Matrix_Multiply(&a, t, s);
    Matrix_Multiply(&b, a, r);
    Matrix_Multiply(&expected, b, back);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(g_quads[0].world.m[i], expected.m[i], 1e-4) << i;
    Matrix after;
    GR_Matrix_Get(2, &after);
    EXPECT_EQ(std::memcmp(&after, &kept, sizeof(Matrix)), 0);
}

TEST(ParticleShapes, TheShapeImagesAreWhiteMasksOfFixedContent) {
    uint32_t size = 0;
    const uint8_t* pixel = ShapeImage_Get(1, &size);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(std::memcmp(pixel, "RAW ", 4), 0);
    EXPECT_EQ(size, 16u + 64 * 64 * 4);
    // Pixels take four bytes each after a 16-byte header, alpha last. Row 32, column 32 is pixel
    // 2080, so its alpha is byte 16 + 8320 + 3 = 8339.
    EXPECT_EQ(pixel[16 + (32 * 64 + 32) * 4 + 3], 255);  // shape 0: the opaque centre pixel
    EXPECT_EQ(pixel[16 + 3], 0);
    EXPECT_TRUE(ShapeImage_Contains(pixel + 100));
    EXPECT_FALSE(ShapeImage_Contains(&size));
    EXPECT_EQ(ShapeImage_Count(), 17u);
    const uint8_t* png = ShapeImage_Get(16, &size);
    EXPECT_EQ(png[1], 'P');
    EXPECT_TRUE(ShapeImage_Contains(png));  // the last image, small as it is
    const uint8_t* font = ShapeImage_Get(15, &size);
    EXPECT_EQ(size, 16u + 256 * 128 * 4);
    EXPECT_EQ(std::memcmp(font, "RAW ", 4), 0);
    CRC32_InitTable();
    std::vector<uint32_t> crcs;
    // Image i holds shape i - 1. Comparing whole vectors also checks their length and order, so
    // adding or reordering shapes fails here just as changed pixels do.
    for (int i = 1; i <= kParticleShapeCount; ++i) {
        const uint8_t* image = ShapeImage_Get(i, &size);
        crcs.push_back(CRC32_Calc(image, size));
    }
    const std::vector<uint32_t> pinned = {2736078008u, 2583263325u, 844704517u,  1282273316u, 1451246285u,
                                          605932709u,  2644326784u, 4090990097u, 2240481442u, 653224402u,
                                          3120846164u, 1547370049u, 616057522u,  4187420257u};
    EXPECT_EQ(crcs, pinned);
}

}  // namespace
}  // namespace VH_UNITY_ID
