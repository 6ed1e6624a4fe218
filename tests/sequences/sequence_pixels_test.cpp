// Sequence elements drawn on the GL device under the offscreen driver: the pixels of sprite tracks
// at their transform and colour under the world matrix, and clip masks cutting their subject.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/draw/layer_asset_drawing.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_device.h"
#include "runner/layers/layer_records.h"
#include "runner/sequences/sequence_chunk.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sequence_room.h"
#include "tests/assets/sprite_data.h"

namespace VH_UNITY_ID {

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFF0000FFu;

// Sprite 0: an opaque red 8 x 8 square. Sprite 1: 8 x 4, its left half opaque green, its right half
// transparent.
const std::vector<std::string> kPage = {
    "########++++....", "########++++....", "########++++....", "########++++....",
    "########........", "########........", "########........", "########........",
};

std::string Position(double x, double y) {
    return R"({"type": "RealTrack", "name": "position", "subType": 14, "keyframes": [{"frame": 0, "length": 10,
               "channels": [{"channel": 0, "value": )" +
           std::to_string(x) + R"(}, {"channel": 1, "value": )" + std::to_string(y) + "}]}]}";
}

std::string Graphic(int sprite, double x, double y, const std::string& more = "") {
    return R"({"type": "GraphicTrack", "name": "g", "keyframes": [{"frame": 0, "length": 10, "channels": [
               {"channel": 0, "spriteIndex": )" +
           std::to_string(sprite) + "}]}], \"tracks\": [" + Position(x, y) + more + "]}";
}

std::string Sequence(const std::string& tracks, const std::string& settings = "") {
    return R"({"name": "s", "length": 10, "playbackSpeedType": 1, "playbackSpeed": 1)" + settings +
           R"(, "tracks": [)" + tracks + "]}";
}

// The layer pass's sprite drawing, as the assets area installs it into a whole program.
void DrawSprite(int32_t index, float frame, float x, float y, float xscale, float yscale, float angle,
                uint32_t colour, float alpha) {
    if (const CSprite* s = Sprite_Get(index)) s->Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
}

// An expected colour at a pixel, and why.
struct Probe {
    int x, y;
    uint32_t colour;
    const char* why;
};

class SequencePixels : public spritetest::SpriteData<vhgfx::GlDisplayTest> {
protected:
    void SetUp() override {
        static void (*volatile reader)(const GameDataFile&, const GameDataChunk&) = GameData_LoadSequences;
        (void)reader;  // links the chunk reader, which registers itself
        SpriteData::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_savedDrawing = Draw_LayerAssets();
        if (!m_savedDrawing.sprite) {
            LayerAssetDrawing drawing = m_savedDrawing;
            drawing.sprite = DrawSprite;
            Draw_InstallLayerAssetDrawing(drawing);
        }
    }
    void TearDown() override {
        Draw_InstallLayerAssetDrawing(m_savedDrawing);
        SequenceManager::Clear();
        SpriteData::TearDown();
    }
    void LoadSequences(const std::string& sequences) {
        Load(kPage, R"(,
          "tpes": [{"x": 0, "y": 0, "w": 8, "h": 8, "texture": 0}, {"x": 8, "y": 0, "w": 8, "h": 4, "texture": 0}],
          "sprites": [{"name": "red", "frames": [0], "collision_kind": 0}, {"name": "half", "frames": [1], "collision_kind": 0}],
          "sequences": [)" + sequences + "]");
    }
    // Draws sequence index in a new element (at x, y) into a cleared surface with a depth buffer (as
    // the layer pass draws into the application surface) and reads the surface back.
    std::vector<uint32_t> Draw(int32_t sequence, float x = 0, float y = 0) {
        CSequenceInstance* instance = SequenceManager::CreateInstance();
        instance->sequenceIndex = sequence;
        SequenceElement element;
        element.instanceId = instance->id;
        element.x = x;
        element.y = y;
        element.changes = 1;  // a new element is evaluated on its first draw
        GR_D3D_BeginFrame();
        const int32_t surface = GR_Surface_Create(kWidth, kHeight, -1, 6);
        EXPECT_TRUE(GR_Surface_HasDepth(surface));
        GR_Surface_SetTarget(surface, -1);
        GR_D3D_Clear(kBlack, 1.0f, 0, 7);
        Draw_SequenceElement(nullptr, &element);
        GR_Surface_ResetTarget();
        std::vector<uint32_t> px = Read(GR_Texture_GetResident(GR_Surface_GetTexture(surface))->d3d->texture);
        GR_Surface_Free(surface, true);
        GR_D3D_EndFrame(false);
        SequenceManager::DestroyInstance(instance);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }
    static void ExpectPixels(const std::vector<uint32_t>& px, const std::vector<Probe>& probes) {
        for (const Probe& p : probes) EXPECT_EQ(At(px, p.x, p.y), p.colour) << p.why << " at " << p.x << ", " << p.y;
    }

    LayerAssetDrawing m_savedDrawing;
};

// A sprite track draws at its position track's place in the track's colour, under the world matrix,
// moved by the element and back by the top-level sequence's origin; the world matrix is left as found.
TEST_F(SequencePixels, ASpriteTrackDrawsAtItsTransformAndColour) {
    const std::string halfRed = R"(, {"type": "ColourTrack", "name": "image_blend", "subType": 10, "keyframes": [
        {"frame": 0, "length": 10, "channels": [{"channel": 0, "color": 4278190208}]}]})";
    LoadSequences(Sequence(Graphic(0, 5, 6)) + ", " + Sequence(Graphic(0, 5, 6), R"(, "xorigin": 4, "yorigin": 2)") +
                  ", " + Sequence(Graphic(0, 5, 6, halfRed)));
    struct Case {
        const char* name;
        int32_t sequence;
        float elementX, elementY, worldX, worldY;
        int left, top;
        uint32_t colour;
    } cases[] = {
        {"still element", 0, 0, 0, 0, 0, 5, 6, kRed},
        {"under a world translation", 0, 0, 0, 3, 4, 8, 10, kRed},
        {"moved element", 0, 10, 2, 0, 0, 15, 8, kRed},
        {"sequence origin", 1, 0, 0, 0, 0, 1, 4, kRed},
        {"half red", 2, 0, 0, 0, 0, 5, 6, 0xFF000080u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix world = Matrix_Identity();
        world.m[12] = c.worldX;
        world.m[13] = c.worldY;
        GR_Matrix_Set(2, world);
        const std::vector<uint32_t> px = Draw(c.sequence, c.elementX, c.elementY);
        Matrix after;
        GR_Matrix_Get(2, &after);
        EXPECT_EQ(after.m[12], c.worldX);
        EXPECT_EQ(after.m[13], c.worldY);
        EXPECT_EQ(after.m[0], 1);
        const uint32_t inside = At(px, c.left + 1, c.top + 1);
        EXPECT_NEAR(int(inside & 0xFF), int(c.colour & 0xFF), 1);
        EXPECT_EQ(inside & 0xFFFFFF00u, c.colour & 0xFFFFFF00u);
        EXPECT_EQ(At(px, c.left + 7, c.top + 7) & 0xFFFFFF00u, c.colour & 0xFFFFFF00u);
        EXPECT_EQ(At(px, c.left - 1, c.top + 1), kBlack);
        EXPECT_EQ(At(px, c.left + 8, c.top + 8), kBlack);
    }
    GR_Matrix_Set(2, Matrix_Identity());
}

// The subject (the red square at 8..15) shows only where the mask's opaque pixels are (6..9 by
// 8..11): not under the mask's transparent half, and the mask itself is never seen. A track drawn
// after the clip mask is not clipped.
TEST_F(SequencePixels, AClipMaskShowsItsSubjectOnlyInsideTheMasksPixels) {
    // Track lists run in reverse file order: the lone square at 20, 20 is drawn after the clip mask.
    LoadSequences(Sequence(Graphic(0, 20, 20) + R"(, {"type": "ClipMaskTrack", "name": "clip", "tracks": [
        {"type": "ClipMask_Mask", "name": "mask", "tracks": [)" + Graphic(1, 6, 8) + R"(]},
        {"type": "ClipMask_Subject", "name": "subject", "tracks": [)" + Graphic(0, 8, 8) + "]}]}"));
    const int depthBefore = GR_RenderStates().StackDepth();
    const std::vector<uint32_t> px = Draw(0);
    ExpectPixels(px, {
        {8, 8, kRed, "subject under the mask"},
        {9, 11, kRed, "subject under the mask's last opaque pixel"},
        {6, 9, kBlack, "the mask outside the subject is not drawn"},
        {11, 9, kBlack, "the mask's transparent half does not let the subject through"},
        {9, 12, kBlack, "subject below the mask"},
        {14, 14, kBlack, "subject away from the mask"},
        {24, 24, kRed, "a later track is not clipped"},
    });
    EXPECT_EQ(GR_RenderStates().StackDepth(), depthBefore);
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::stencilenable), 0u);
    EXPECT_NE(GR_RenderStates().GetRenderState(RS::colorwriteenable), 0u);
}

// A clip mask in another's subject shows its own subject only where both masks drew: the outer
// mask is the square at 8..15, the inner mask the opaque 6..9 by 10..13, the inner subject 4..11.
TEST_F(SequencePixels, ClipMasksNestInsideSubjects) {
    const auto clip = [](const std::string& mask, const std::string& subject) {
        return R"({"type": "ClipMaskTrack", "name": "clip", "tracks": [{"type": "ClipMask_Mask", "name": "mask", "tracks": [)" +
               mask + R"(]}, {"type": "ClipMask_Subject", "name": "subject", "tracks": [)" + subject + "]}]}";
    };
    LoadSequences(Sequence(clip(Graphic(0, 8, 8), clip(Graphic(1, 6, 10), Graphic(0, 4, 4)))));
    const std::vector<uint32_t> px = Draw(0);
    ExpectPixels(px, {
        {8, 10, kRed, "inside both masks"},
        {9, 11, kRed, "inside both masks"},
        {7, 11, kBlack, "outside the outer mask"},
        {10, 10, kBlack, "under the inner mask's transparent half"},
        {8, 12, kBlack, "past the inner subject"},
        {8, 8, kBlack, "above the inner mask"},
    });
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::stencilenable), 0u);
}

}  // namespace
}  // namespace VH_UNITY_ID
