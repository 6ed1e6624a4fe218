// Text elements drawn by the frame's layer pass from a tool-written room. Fonts live above the drawing
// area, so a small face stands in for font 0: every glyph 8 pixels wide, lines 10 high, and each
// drawn line recorded with the world matrix it was drawn under.
#include "runner/draw/text_face.h"
#include "runner/gfx/matrix.h"
#include "tests/draw/frame_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace frametest;

struct DrawnLine {
    float x, y;     // where the face was asked to draw, before the world matrix
    float wx, wy;   // the world matrix's translation
    uint32_t colour;
};

class RecordingFace : public TextFace {
public:
    int GetLineHeight() const override { return 10; }
    int UnscaledLineHeight() const override { return 10; }
    float ScaleX() const override { return 1; }
    float ScaleY() const override { return 1; }
    int GetAdvance(uint32_t) override { return 8; }
    bool HasGlyph(uint32_t) override { return true; }
    int LineWidth(const uint32_t* text, int spacing) override {
        int n = 0;
        while (text[n]) ++n;
        return n * (8 + spacing);
    }
    float RunWidth(const uint32_t*, int n, float spacing) override { return float(n) * (8 + spacing); }
    bool IsSDFEnabled() const override { return false; }
    void ShadowOffset(const FontEffects*, float* x, float* y) const override { *x = *y = 0; }
    bool HasShadowPass(const FontEffects*) override { return false; }
    void BeginSDFPass(bool, const FontEffects*) override {}
    void EndSDFPass() override {}
    void DrawLine(float x, float y, const uint32_t*, uint32_t colour, float) override { Note(x, y, colour); }
    void DrawLineColour(float x, float y, const uint32_t*, uint32_t c1, uint32_t, uint32_t, uint32_t, float) override {
        Note(x, y, c1);
    }
    void DrawLineSpaced(float x, float y, const uint32_t*, uint32_t colour, float, float, float, const FontEffects*,
                        bool) override {
        Note(x, y, colour);
    }
    void DrawLineTransformed(float x, float y, const uint32_t*, float, float, float, uint32_t colour, float) override {
        Note(x, y, colour);
    }
    void DrawLineTransformedColour(float x, float y, const uint32_t*, float, float, float, uint32_t c1, uint32_t,
                                   uint32_t, uint32_t, float) override {
        Note(x, y, c1);
    }

    std::vector<DrawnLine> lines;

private:
    void Note(float x, float y, uint32_t colour) {
        Matrix world;
        GR_Matrix_Get(2, &world);
        lines.push_back({x, y, world.m[12], world.m[13], colour});
    }
};

RecordingFace* g_face = nullptr;

class FrameText : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_face = &face;
        TextFaces_Install({[](int32_t index) -> TextFace* { return index == 0 ? g_face : nullptr; },
                           [] () -> TextFace* { return nullptr; }});
        world->AddObject("obj", -1, {});
    }
    void TearDown() override {
        TextFaces_Install({});
        g_face = nullptr;
        FrameTest::TearDown();
    }
    RecordingFace face;
};

std::string TextRoom(const std::string& texts) {
    return R"({"version": 17, "general": {"name": "frame"}, "objects": [{"name": "obj"}],
      "rooms": [{"name": "rm", "width": 64, "height": 48, "record_version": 2,
        "layers": [{"name": "Words", "type": "assets", "x": 10, "y": 20, "assets": {"texts": )" +
           texts + "}}]}]}";
}

TEST_F(FrameText, ATextElementOnAnOffsetLayerIsDrawnAtItsOwnPosition) {
    Start(TextRoom(R"([{"name": "t", "x": 5, "y": 7, "font": 0, "text": "ab", "colour": "0xFF00FF00"}])"));
    ASSERT_TRUE(DrawStep());
    ASSERT_EQ(face.lines.size(), 1u);
    EXPECT_EQ(face.lines[0].x, 0);
    EXPECT_EQ(face.lines[0].y, 0);
    EXPECT_EQ(face.lines[0].wx, 5);
    EXPECT_EQ(face.lines[0].wy, 7);
    EXPECT_EQ(face.lines[0].colour, 0x00FF00u);
    // The element's matrix is the frame's again once it is drawn.
    Matrix world;
    GR_Matrix_Get(2, &world);
    EXPECT_EQ(world.m[12], 0);
    EXPECT_EQ(world.m[13], 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
