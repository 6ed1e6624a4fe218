// Screen-space debug text in the debug font, drawn during a frame of the loop.
#include <cstring>
#include <vector>

#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/debug/overlay/debug_text.h"
#include "runner/debug/overlay/overlay.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "tests/debug/overlay_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using overlaytest::OverlayLoop;

// The open batch's last n vertices (the batch is contiguous memory until the next call).
std::vector<DrawVertex24> LastVertices(int n) {
    auto* end = static_cast<DrawVertex24*>(VertexBuilder_AllocVerts(VertexBuilder_OpenType(), Overlay_DebugFontTexture(), 24, 0));
    return end ? std::vector<DrawVertex24>(end - n, end) : std::vector<DrawVertex24>{};
}

using DebugText = OverlayLoop;

TEST_F(DebugText, TabsAdvanceToMultiplesOf64AndBlanksGiveTheirVerticesBack) {
    float width = -1;
    int used = -1;
    std::vector<DrawVertex24> v;
    DuringStep() = [&] {
        DebugOverlay_BeginScreenDraw();
        VertexBuilder_Flush();
        width = Debug_DrawText(10, 20, 1, 1, 0xFFFFFFFFu, "A\tB c", -1);
        used = VertexBuilder_OpenCount();
        v = LastVertices(used);
        DebugOverlay_EndScreenDraw();
    };
    Tick();
    EXPECT_EQ(used, 18) << "three glyphs; the tab's and the space's vertices given back";
    ASSERT_EQ(v.size(), 18u);
    EXPECT_FLOAT_EQ(v[0].x, 10) << "A at the start";
    EXPECT_FLOAT_EQ(v[6].x, 10 + 64) << "B at the next multiple of 64 pixels";
    EXPECT_FLOAT_EQ(v[12].x, 10 + 64 + Debug_TextWidth("B ", -1)) << "c after the space's width";
    EXPECT_FLOAT_EQ(v[0].z, 0.7f);
    EXPECT_FLOAT_EQ(width, 64 + Debug_TextWidth("B c", -1));
    EXPECT_EQ(Debug_LineHeight(), 15);
}

TEST_F(DebugText, OutlinedTextIsDrawnFiveTimesAndIsTwoPixelsWider) {
    float width = -1;
    int used = -1;
    DuringStep() = [&] {
        DebugOverlay_BeginScreenDraw();
        VertexBuilder_Flush();
        const int64_t before = VertexBuilder_Stats().verticesThisFrame;
        width = Debug_DrawTextOutlined(5, 5, 0xFF000000u, 0xFFFFFFFFu, "%s%d", "Hi", 7);
        VertexBuilder_Flush();
        used = int(VertexBuilder_Stats().verticesThisFrame - before);
        DebugOverlay_EndScreenDraw();
    };
    Tick();
    EXPECT_EQ(used, 5 * 3 * 6);
    EXPECT_FLOAT_EQ(width, Debug_TextWidth("Hi7", -1) + 2);
}

// The audio debug drawing runs at the end of every frame while its bit is set, with the UI hidden or
// shown; the sync-group display's own content is checked with the audio tests.
TEST_F(DebugText, TheAudioDrawingRunsAtTheFramesEndWhileItsBitIsSet) {
    int atEnd = 0;
    BeforeFrameEnd() = [&] { atEnd = Null()->CountCalls("Draw"); };
    const auto drawsAtTheEnd = [&](uint32_t flags) {
        Core_State().options.debugFlags = flags;
        Tick();
        return Null()->CountCalls("Draw") - atEnd;
    };
    const int without = drawsAtTheEnd(0);
    EXPECT_GT(drawsAtTheEnd(kDebugAudioDrawing), without) << "the text \"Audio Sync Count 0\", outlined";
    EXPECT_EQ(drawsAtTheEnd(0), without);
    Core_State().options.debugFlags = 0;
}
}  // namespace
}  // namespace VH_UNITY_ID
