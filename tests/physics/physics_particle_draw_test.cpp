// Physics particles drawn by game code in a physics room on the null display: the quads each call
// hands the batcher, kept by a capturing allocator.
#include <vector>

#include "runner/core/draw_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "tests/assets/sprite_data.h"
#include "tests/physics/physics_game.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

// Page: four 4 x 4 frames side by side; sprite 0 has them all, its origin (1, 2).
const std::vector<std::string> kPage = {"####++++####++++", "####++++####++++", "####++++####++++",
                                        "####++++####++++"};
constexpr const char* kData = R"(,
  "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 4, "y": 0, "w": 4, "h": 4, "texture": 0},
           {"x": 8, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 12, "y": 0, "w": 4, "h": 4, "texture": 0}],
  "sprites": [{"name": "spr_drop", "frames": [0, 1, 2, 3], "origin": [1, 2]}])";

// Holds one inner vector per allocation, so a draw that is split shows up as several entries. The
// pointers given out by Capture survive growth of the outer vector, because moving an inner vector
// keeps its buffer.
std::vector<std::vector<DrawVertex24>> g_requests;

// Stands in for the batcher's allocator: n is a vertex count, and the returned storage is what the
// draw call fills, so a test reads the finished vertices straight from g_requests.
void* Capture(int kind, GRTexture*, int layout, int n) {
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(layout, 24);
    g_requests.emplace_back(size_t(n));
    return g_requests.back().data();
}

class PhysicsParticleDraw : public PhysicsGameOn<spritetest::SpriteData<vhgfx::NullDisplayTest>> {
protected:
    void SetUp() override {
        PhysicsGameOn::SetUp();
        Load(kPage, kData);
        Objects({{"drawer", -1, {}}});
        StartRoom({At(0, 100001, 0, 0)}, 0);
        Vertices_SetAllocForTest(Capture);
        g_requests.clear();
    }
    // The allocator hook and cornerIdMode are global and would leak into later tests, so both are
    // put back before the base fixture goes down.
    void TearDown() override {
        Vertices_SetAllocForTest(nullptr);
        Core_State().draw.cornerIdMode = false;
        PhysicsGameOn::TearDown();
    }
    Called P(const char* name, std::vector<double> args = {}) { return Call(Instance(100001), name, std::move(args)); }
    void Particle(double flags, double x, double y, double category, double colour = 0xFFFFFF, double alpha = 1) {
        P("physics_particle_create", {flags, x, y, 0, 0, colour, alpha, category});
    }
    // A quad is two triangles of six vertices. The sum runs over all requests because one draw
    // call may make more than one.
    size_t Drawn() const {
        size_t n = 0;
        for (const auto& r : g_requests) n += r.size();
        return n / 6;
    }
};

TEST_F(PhysicsParticleDraw, WaterPassesEveryMaskAndCategoryZeroEveryCategory) {
    Particle(0, 10, 10, 1);
    Particle(0x20, 20, 10, 2);
    Particle(0x40, 30, 10, 1);
    struct Case {
        double mask, category;
        size_t drawn;
    };
    // A particle is drawn when its flags lie within the mask and its category matches. With mask
    // 0x60 and category 1 the first and third pass, giving 2; with 0x40 and category 2 none does,
    // since the only particle of category 2 carries 0x20.
    const Case cases[] = {{0, 0, 1}, {0x20, 0, 2}, {0x60, 0, 3}, {0x60, 1, 2}, {0x20, 2, 1}, {0x40, 2, 0}};
    for (const Case& c : cases) {
        g_requests.clear();
        EXPECT_EQ(P("physics_particle_draw", {c.mask, c.category, 0, 0}).error, "");
        EXPECT_EQ(Drawn(), c.drawn) << c.mask << " " << c.category;
    }
}

TEST_F(PhysicsParticleDraw, AQuadSitsAboutTheOriginInTheParticlesOwnColour) {
    Particle(0, 20, 30, 0, 0x332211, 0.5);
    Core_State().draw.depth = 7;
    // Subimage -1 of four frames is the last one: page x 12 of 16.
    P("physics_particle_draw", {0, 0, 0, -1});
    ASSERT_EQ(g_requests.size(), 1u);
    // The frame's origin (1, 2) lands on the particle at (20, 30), so the left edge is 20 - 1 =
    // 19, the top 30 - 2 = 28, and the 4 pixel sides end at 23 and 32.
    const std::vector<DrawVertex24>& v = g_requests[0];
    ASSERT_EQ(v.size(), 6u);
    // Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    const float xs[6] = {19, 23, 23, 23, 19, 19}, ys[6] = {28, 28, 32, 32, 32, 28};
    const float us[6] = {0.75f, 1, 1, 1, 0.75f, 0.75f}, vs[6] = {0, 0, 1, 1, 1, 0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(v[size_t(k)].x, xs[k]) << k;
        EXPECT_FLOAT_EQ(v[size_t(k)].y, ys[k]) << k;
        EXPECT_FLOAT_EQ(v[size_t(k)].u, us[k]) << k;
        EXPECT_FLOAT_EQ(v[size_t(k)].v, vs[k]) << k;
        EXPECT_EQ(v[size_t(k)].z, 7);
        // Alpha 0.5 becomes 127.5 of 255, cut down to 0x7F in the top byte; the colour keeps its
        // byte order.
        EXPECT_EQ(v[size_t(k)].colour, 0x7F332211u);
    }
    // Corner tags: bits 0 and 16 mark the corners.
    g_requests.clear();
    Core_State().draw.cornerIdMode = true;
    P("physics_particle_draw", {0, 0, 0, 0});
    ASSERT_EQ(g_requests.size(), 1u);
    // Bits 0 and 16 of the colour are cleared and then carry the corner, so 0x7F332211 first
    // becomes 0x7F322210. The top-right corner then gives 0x7F322211 and the bottom-right
    // 0x7F332210.
    const uint32_t tags[6] = {0, 1, 0x10000, 0x10000, 0x10001, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(g_requests[0][size_t(k)].colour, (0x7F332211u & ~0x10001u) | tags[k]) << k;
}

TEST_F(PhysicsParticleDraw, ExtScalesTurnsAndTintsEveryQuadAlike) {
    Particle(0, 20, 30, 0, 0x0000FF);
    // Twice as wide, turned 90 degrees: the offset (dx, dy) becomes (dy, -dx).
    P("physics_particle_draw_ext", {0, 0, 0, 0, 2, 1, 90, 0x00FF00, 1});
    ASSERT_EQ(g_requests.size(), 1u);
    const std::vector<DrawVertex24>& v = g_requests[0];
    // Top-left offset (-2, -2) -> (-2, 2); bottom-right (6, 2) -> (2, -6).
    EXPECT_NEAR(v[0].x, 18, 1e-4);
    // Added to the particle's place (20, 30), the turned offset (-2, 2) gives (18, 32), and (2,
    // -6) gives (22, 24) for the opposite corner. The tolerance covers rounding in the rotation.
    EXPECT_NEAR(v[0].y, 32, 1e-4);
    EXPECT_NEAR(v[2].x, 22, 1e-4);
    EXPECT_NEAR(v[2].y, 24, 1e-4);
    // The given tint replaces the particle's colour: multiplying 0x0000FF by 0x00FF00 would have
    // left black.
    for (const DrawVertex24& c : v) EXPECT_EQ(c.colour, 0xFF00FF00u);
}

TEST_F(PhysicsParticleDraw, ManyParticlesAreQueuedInRequestsTheBatcherTakes) {
    // Fills a grid 100 wide and 30 high, so the last particle is at x = 99. The 3000 quads split
    // into 2730 and 270, and no quad is divided between two requests.
    for (int i = 0; i < 3000; ++i) Particle(0, i % 100, i / 100, 0);
    P("physics_particle_draw", {0, 0, 0, 0});
    ASSERT_EQ(g_requests.size(), 2u);
    EXPECT_EQ(g_requests[0].size(), 2730u * 6);
    EXPECT_EQ(g_requests[1].size(), 270u * 6);
    // The last quad is the last particle's.
    EXPECT_FLOAT_EQ(g_requests[1].back().x, 99 - 1);
    g_requests.clear();
    P("physics_particle_draw_ext", {0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    ASSERT_EQ(g_requests.size(), 2u);
    EXPECT_EQ(g_requests[0].size(), 2730u * 6);
    EXPECT_EQ(g_requests[1].size(), 270u * 6);
}

}  // namespace
}  // namespace VH_UNITY_ID
