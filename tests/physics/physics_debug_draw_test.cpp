// Debug drawing of the world and of one instance's body, captured as the shapes leave the drawing
// area.
#include <cstring>
#include <deque>

#include "runner/core/draw_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/draw_state.h"
#include "runner/gfx/batcher.h"
#include "tests/physics/physics_game.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

// Captures debug drawing by taking the place of the vertex allocator. For each shape Capture hands
// out a buffer held in g_shapes, the drawing code fills it after Capture has returned, and Take
// later decodes the bytes into vertices and empties the list. The scene has two boxes with centres
// 50 pixels apart, one static and one dynamic. Capture reads g_world, so the room must be started
// before the hook is installed.
struct Shape {
    int kind;
    int count;
    std::vector<DrawVertex16> v;  // positions and colours of either layout
    std::vector<uint8_t> bytes;
    uint32_t flagsDuring;
};
// A deque leaves its elements in place as more are added, so a buffer handed out earlier stays
// valid while later shapes arrive.
std::deque<Shape> g_shapes;
CPhysicsWorld* g_world = nullptr;

void* Capture(int kind, GRTexture*, int layout, int n) {
    // layout is the size of one vertex in bytes. The flags are read here because the world has
    // them set just while it draws; v stays empty until Take.
    g_shapes.push_back({kind, n, {}, std::vector<uint8_t>(size_t(layout) * size_t(n)), g_world->DebugFlags()});
    return g_shapes.back().bytes.data();
}

class PhysicsDebugDrawTest : public PhysicsGame {
protected:
    void SetUp() override {
        PhysicsGame::SetUp();
        // Colour and alpha are global state, so they are reset here and in TearDown to keep one
        // test's settings out of the next.
        Core_State().draw = DrawState{};
        g_shapes.clear();
        Objects({{"thing", -1, {}}});
        g_world = StartRoom({At(0, 100001, 100, 100), At(0, 100002, 150, 100)}, 0);
        a = Instance(100001);
        // Density 0 gives the static body, density 1 on the next line the dynamic one.
        Call(a, "physics_fixture_bind", {Box(a, 5, 5, 0), 100001});
        Call(a, "physics_fixture_bind", {Box(a, 5, 5, 1), 100002});
        Vertices_SetAllocForTest(Capture);
    }
    void TearDown() override {
        Vertices_SetAllocForTest(nullptr);
        Core_State().draw = DrawState{};
        PhysicsGame::TearDown();
    }
    std::vector<Shape> Take() {
        std::vector<Shape> out(g_shapes.begin(), g_shapes.end());
        g_shapes.clear();
        for (Shape& s : out) {
            // The layout isn't stored, so it is worked out from the buffer size. With a count of 0
            // either answer will do, as the loop doesn't run.
            const bool textured = s.bytes.size() == sizeof(DrawVertex24) * size_t(s.count);
            for (int i = 0; i < s.count; ++i) {
                DrawVertex16 v{};
                if (textured) {
                    DrawVertex24 t;
                    // Copied out because the buffer is plain bytes, not an array of vertices.
                    std::memcpy(&t, s.bytes.data() + sizeof(t) * size_t(i), sizeof(t));
                    v = {t.x, t.y, t.z, t.colour};
                } else {
                    std::memcpy(&v, s.bytes.data() + sizeof(v) * size_t(i), sizeof(v));
                }
                s.v.push_back(v);
            }
        }
        return out;
    }
    CInstance* a = nullptr;
};

TEST_F(PhysicsDebugDrawTest, WorldDrawsTheSelectedPartsAndLeavesTheDrawColour) {
    GR_Draw_SetColour(0x123456);
    GR_Draw_SetAlpha(0.5f);
    const uint32_t before = GR_Draw_GetColour();
    // Neither of these two bits draws anything in this scene.
    for (double flags : {0x10, 0x20}) {
        Call(a, "physics_world_draw_debug", {flags});
        EXPECT_TRUE(Take().empty()) << flags;
    }
    Call(a, "physics_world_draw_debug", {0x1 | 0x2});
    const std::vector<Shape> shapes = Take();
    ASSERT_FALSE(shapes.empty());
    // The argument becomes the world's flags for the length of the call; afterwards they are back
    // at 0.
    for (const Shape& s : shapes) EXPECT_EQ(s.flagsDuring, 0x3u);
    EXPECT_EQ(g_world->DebugFlags(), 0u);
    EXPECT_EQ(GR_Draw_GetColour(), before);
    // The static body's library colour (0.5, 0.9, 0.5) at 256 per channel, under the draw alpha.
    bool staticColour = false;
    // 0.5 * 256 is 128 (0x80) and 0.9 * 256 is 230.4, cut to 230 (0xE6). The top byte is the alpha
    // of the draw colour.
    for (const Shape& s : shapes)
        for (const DrawVertex16& v : s.v) staticColour = staticColour || v.colour == ((before & 0xFF000000u) | 0x80E680u);
    EXPECT_TRUE(staticColour);

    Call(a, "physics_world_draw_debug", {0x4});  // centres: a red and a blue line per body
    // Two bodies with two lines each.
    EXPECT_EQ(Take().size(), 4u);
    EXPECT_EQ(GR_Draw_GetColour(), before);
}

TEST_F(PhysicsDebugDrawTest, InstanceDrawsItsOutlineAndARevoluteX) {
    // The joint's anchor is at (120, 110), where the X is expected.
    Call(a, "physics_joint_revolute_create", {100001, 100002, 120, 110, 0, 0, 0, 0, 0, 0, 0});
    GR_Draw_SetColour(0x00FF00);
    Call(a, "physics_draw_debug");
    const std::vector<Shape> shapes = Take();
    ASSERT_EQ(shapes.size(), 6u);  // four outline lines, then the X's two
    // The box reaches from 95 to 105 and its outline starts at the corner (95, 95), so whatever
    // remains is the offset.
    const float ox = shapes[0].v[0].x - 95, oy = shapes[0].v[0].y - 95;  // the shapes' pixel offset
    const DrawVertex16* arm1 = shapes[4].v.data();
    const DrawVertex16* arm2 = shapes[5].v.data();
    // The arms reach 2 pixels from the anchor: one from (118, 108) to (122, 112), the other rising
    // from y 112 to 108.
    EXPECT_NEAR(arm1[0].x - ox, 118, 1e-3);
    EXPECT_NEAR(arm1[0].y - oy, 108, 1e-3);
    EXPECT_NEAR(arm1[1].x - ox, 122, 1e-3);
    EXPECT_NEAR(arm1[1].y - oy, 112, 1e-3);
    EXPECT_NEAR(arm2[0].y - oy, 112, 1e-3);
    EXPECT_NEAR(arm2[1].y - oy, 108, 1e-3);
    // Drawing one instance uses the current draw colour, not the library's colours by body type.
    for (const Shape& s : shapes) EXPECT_EQ(s.v[0].colour & 0xFFFFFFu, 0x00FF00u);

    EXPECT_TRUE(Call(Instance(100002), "physics_draw_debug").error.empty());
    // The last argument, false, starts a room without a physics world.
    StartRoom({At(0, 100021, 0, 0)}, 10, 0.1f, false);
    EXPECT_EQ(Call(Instance(100021), "physics_draw_debug").error,
              "The current room does not have a physics world representation");
}

}  // namespace
}  // namespace VH_UNITY_ID
