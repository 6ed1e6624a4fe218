// The overlay through the frame loop: its flags and windows, timing markers and fps_real, input
// capture, scale, and what reaches the device.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/debug/overlay/log_text.h"
#include "runner/debug/overlay/overlay.h"
#include "runner/debug/overlay/overlay_windows.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/command_line.h"
#include "tests/debug/overlay_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using overlaytest::OverlayLoop;

RValue Bool(bool b) {
    RValue v{};
    v.kind = KIND_BOOL;
    v.real = b ? 1 : 0;
    return v;
}
RValue Real(double d) {
    RValue v{};
    v.kind = KIND_NUMBER;
    v.real = d;
    return v;
}

// ImGui takes a window's identity from the part of its name starting at ###, so this finds the
// window however the counts in its title change. Null until the window has been created.
ImGuiWindow* FpsWindow() { return ImGui::FindWindowByName("###FPS"); }

// Fixture whose overlay has been shown and hidden again before a test starts, with the FPS, Memory
// and Texture windows looked up by their flag bits. The window objects outlive a test, so tests
// reset the fields they depend on.
class DebugOverlay : public OverlayLoop {
protected:
    void SetUp() override {
        OverlayLoop::SetUp();
        // The UI exists from the first frame on. A UI frame left open by an earlier device is dropped
        // (its draw commands name that device's atlas texture); then a hidden frame is begun, as in
        // a game that has not shown the overlay yet.
        Core_State().options.debugFlags = kDebugOverlayShown;
        Tick(2);
        Core_State().options.debugFlags = 0;
        Tick();
        fps_ = static_cast<VHFPSWindow*>(DebugWindows_Find(0x2));
        memory_ = static_cast<VHMemoryView*>(DebugWindows_Find(0x200));
        texture_ = static_cast<VHTextureView*>(DebugWindows_Find(0x400));
        ASSERT_TRUE(fps_ && memory_ && texture_);
    }
    void TearDown() override {
        // An empty command line, because one of the tests parses -debug and its options must not
        // reach the next.
        Runner_ParseArguments({});
        OverlayLoop::TearDown();
    }
    VHFPSWindow* fps_ = nullptr;
    VHMemoryView* memory_ = nullptr;
    VHTextureView* texture_ = nullptr;
};

TEST_F(DebugOverlay, DebugOptionShowsTheFpsWindowCollapsedAfterItsSkippedFrames) {
    Runner_ParseArguments({"-debug"});
    // 0x40000000 is the shown flag and 0x2 the FPS window's bit; the same pair in the collapsed
    // mask makes the window start collapsed.
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000002u);
    EXPECT_EQ(DebugOverlay_Settings().collapsed, 0x40000002u);
    // Goes down by one per tick, so the five ticks below use it up without drawing the window. The
    // -1 stands for a window that does not exist yet, which keeps the comparison valid on a first
    // run.
    fps_->framesToSkip = 5;
    const int before = FpsWindow() ? FpsWindow()->LastFrameActive : -1;
    Tick(5);
    EXPECT_EQ(FpsWindow() ? FpsWindow()->LastFrameActive : -1, before) << "nothing drawn in the skipped frames";
    EXPECT_EQ(fps_->framesToSkip, 0);

    // Two batches drawn in the frame: the title counts this frame's.
    DuringStep() = [] {
        // The flush after the four vertices closes a batch, so the frame has at least two. Other
        // drawing may add more, which is why the real count is read just before the frame ends and
        // compared with the title.
        for (int i = 0; i < 2; ++i) {
            VertexBuilder_AllocVerts(4, nullptr, 16, 3);
            VertexBuilder_Flush();
        }
    };
    int batches = -1;
    BeforeFrameEnd() = [&] { batches = VertexBuilder_Stats().batches; };
    Tick();
    ImGuiWindow* w = FpsWindow();
    ASSERT_NE(w, nullptr);
    // LastFrameActive matches the frame count when the window was submitted in the latest UI
    // frame; later tests use the same comparison to tell that a window was drawn.
    EXPECT_EQ(w->LastFrameActive, ImGui::GetFrameCount());
    EXPECT_TRUE(w->Collapsed);
    EXPECT_TRUE(fps_->open);
    std::smatch m;
    const std::string title = fps_->title;
    ASSERT_TRUE(std::regex_match(title, m, std::regex("FPS - tswaps=(\\d+), vbatches=(\\d+), (\\d+)fps###FPS"))) << title;
    EXPECT_EQ(std::stoi(m[3]), int(DebugOverlay_FpsReal()));
    EXPECT_EQ(std::stoi(m[3]), 62) << "1,000,000 / 16,000 truncated";
    EXPECT_EQ(std::stoi(m[2]), batches);
    EXPECT_GE(batches, 2);
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000002u) << "the open window keeps its bit";
    EXPECT_EQ(DebugOverlay_Settings().collapsed, 0x40000002u) << "and stays collapsed";
}

TEST_F(DebugOverlay, TotalMarkerGivesFpsRealAndMarkersPastTheLimitAreIgnored) {
    FrameMicros() = 20000;
    int counted = 0;
    DuringStep() = [&] {
        // Total already holds slot 0, so of these 1,029 pushes 1,023 are taken and the rest are
        // dropped.
        for (int i = 0; i < kDebugMarkerMax + 5; ++i) DebugMarker_Push(0xFF00FF00u, "Step");
        counted = DebugMarker_Count();
        // One pop per accepted push, 1,023 of them, leaves Total open for the end of the frame to
        // close. One more would end Total here and spoil the frame time.
        for (int i = 1; i < kDebugMarkerMax; ++i) DebugMarker_Pop();
    };
    Tick();
    EXPECT_EQ(counted, kDebugMarkerMax) << "the 1,025th and later pushes are ignored";
    EXPECT_STREQ(DebugMarker_Get(0)->label, "Total");
    EXPECT_EQ(DebugMarker_Get(0)->colour, 0xFF000080u);
    // Total spans the whole frame, and fps_real is its inverse: 1,000,000 / 20,000 = 50.
    EXPECT_EQ(DebugMarker_Get(0)->end - DebugMarker_Get(0)->start, 20000);
    EXPECT_DOUBLE_EQ(DebugOverlay_FpsReal(), 50.0);

    const int64_t end = DebugMarker_Get(0)->end;
    DebugMarker_Pop();  // nothing is open between frames
    EXPECT_EQ(DebugMarker_Get(0)->end, end);
}

TEST_F(DebugOverlay, HidingKeepsEveryWindowsBitAndShowingBringsThemBack) {
    Call("show_debug_overlay", {Bool(true)});
    Core_State().options.debugFlags |= 0x200;
    // Frames still to be skipped would keep the FPS window from being drawn in the next tick.
    fps_->framesToSkip = 0;
    Tick();
    ImGuiWindow* memory = ImGui::FindWindowByName("Memory");
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->LastFrameActive, ImGui::GetFrameCount());

    Call("show_debug_overlay", {Bool(false)});
    // Both values advance when their window is drawn. Standing still over three ticks shows that
    // hiding stops the drawing, while the bits 0x200 and 0x2 stay set for the next show.
    const int drawn = memory_->frameCount;
    const float fpsTime = fps_->elapsed;
    Tick(3);
    EXPECT_EQ(Core_State().options.debugFlags, 0x202u);
    EXPECT_EQ(memory_->frameCount, drawn) << "no window is drawn while hidden";
    EXPECT_EQ(fps_->elapsed, fpsTime);

    Call("show_debug_overlay", {Bool(true)});
    Tick();
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000202u);
    EXPECT_EQ(memory->LastFrameActive, ImGui::GetFrameCount());
    EXPECT_EQ(FpsWindow()->LastFrameActive, ImGui::GetFrameCount());
}

TEST_F(DebugOverlay, TheTitleBarCloseButtonClearsTheWindowsBitAtTheEndOfThatFrame) {
    Core_State().options.debugFlags = 0x40000200;
    Tick();
    ImGuiWindow* w = ImGui::FindWindowByName("Memory");
    ASSERT_NE(w, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize();
    // The middle of the close button, which is one font size wide and set in from the window's
    // right edge by the frame padding.
    const float x = w->Pos.x + w->SizeFull.x - style.FramePadding.x - font / 2;
    const float y = w->Pos.y + style.FramePadding.y + font / 2;
    uint32_t duringRelease = 0;
    // Overwritten in each frame, so what remains comes from Click's last frame, the one that sees
    // the release. The bit is cleared after this hook has run: still set here, gone once Click
    // returns.
    BeforeFrameEnd() = [&] { duringRelease = Core_State().options.debugFlags; };
    Click(x, y);
    EXPECT_EQ(duringRelease & 0x200u, 0x200u) << "still open while the frame runs";
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000000u);
    EXPECT_FALSE(memory_->open);
}

TEST_F(DebugOverlay, ScaleTwoHalvesTheDisplayAndTheMouse) {
    Call("show_debug_overlay", {Bool(true), Bool(false), Real(2)});
    EXPECT_FLOAT_EQ(DebugOverlay_Settings().scale, 2.0f);
    MouseTo(300, 200);
    // One tick drains the motion, the next hands it to the UI. Window pixels are divided by the
    // scale, so 640 x 480 becomes 320 x 240 and the mouse at 300,200 lands on 150,100.
    Tick(2);
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_FLOAT_EQ(io.DisplaySize.x, overlaytest::kWidth / 2.0f);
    EXPECT_FLOAT_EQ(io.DisplaySize.y, overlaytest::kHeight / 2.0f);
    EXPECT_FLOAT_EQ(io.MousePos.x, 150.0f);
    EXPECT_FLOAT_EQ(io.MousePos.y, 100.0f);
    EXPECT_FLOAT_EQ(io.DisplayFramebufferScale.x, 2.0f);
}

TEST_F(DebugOverlay, OnlyAShownOverlayTakesTheMouseOverItsWindow) {
    Core_State().options.debugFlags = 0x40000200;
    Tick();
    ImGuiWindow* w = ImGui::FindWindowByName("Memory");
    ASSERT_NE(w, nullptr);
    const int x = int(w->Pos.x + w->Size.x / 2), y = int(w->Pos.y + w->Size.y / 2);
    MouseTo(x, y);
    Tick(2);
    EXPECT_TRUE(DebugOverlay_WantsMouse());
    LeftButton(true, x, y);
    Tick();
    EXPECT_TRUE(DebugOverlay_WantsMouse()) << "the click over the window is the overlay's";

    Call("show_debug_overlay", {Bool(false)});
    // The button is still held from above, so hiding has to give the mouse back even in the middle
    // of a press. The release comes afterwards, so that no pressed button is left for the next
    // test.
    Tick(2);
    EXPECT_FALSE(DebugOverlay_WantsMouse()) << "hidden, it takes nothing where the window was";
    LeftButton(false, x, y);
    Tick();
}

TEST_F(DebugOverlay, TypedCharactersAndHeldKeysReachTheUI) {
    Call("show_debug_overlay", {Bool(true)});
    Tick();
    TypeText("x");
    Key(SDL_SCANCODE_TAB, true);
    Tick();
    EXPECT_GE(ImGui::GetIO().InputQueueCharacters.Size, 0);
    // The tick ran its frame before draining the events, so no UI frame has consumed the character
    // yet and it is still in ImGui's queue. The key state is looked at one tick later.
    bool typed = false;
    for (ImWchar c : ImGui::GetIO().InputQueueCharacters) typed = typed || c == 'x';
    EXPECT_TRUE(typed);
    Tick();
    // Tab is found under 9, its character code, and not under its SDL scancode, 43.
    EXPECT_TRUE(ImGui::GetIO().KeysDown[9]);
    Key(SDL_SCANCODE_TAB, false);
    Tick(2);
    EXPECT_FALSE(ImGui::GetIO().KeysDown[9]);
}

TEST_F(DebugOverlay, TheUIReachesTheDeviceAsTriangleListsWithAScissorPerCommandAndStatesComeBack) {
    Core_State().options.debugFlags = 0x40000200;
    Tick();
    uint32_t states[kRenderStateCount];
    Matrix view, projection;
    int viewport[4];
    BeforeFrameEnd() = [&] {
        GR_D3D_GetViewportRect(viewport);
        // Pending vertices are sent off before the list is cleared, so they are not counted among
        // the overlay's draws. The states and matrices saved here are what has to be back after
        // the frame.
        VertexBuilder_Flush();
        Null()->calls.clear();
        for (int i = 0; i < kRenderStateCount; ++i) states[i] = GR_RenderStates().GetRenderState(i);
        GR_Matrix_Get(0, &view);
        GR_Matrix_Get(1, &projection);
    };
    Tick();
    // Counts what ImGui asks for, to be compared with what the device recorded. Commands with a
    // callback or an empty clip rectangle are left out, as no draw is expected for them.
    int commands = 0, indices = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawCmd& c : data->CmdLists[l]->CmdBuffer)
            if (!c.UserCallback && c.ClipRect.z > c.ClipRect.x && c.ClipRect.w > c.ClipRect.y) {
                ++commands;
                indices += int(c.ElemCount);
                EXPECT_EQ(c.GetTexID(), ImGui::GetIO().Fonts->TexID);
            }
    ASSERT_GT(commands, 2);
    // The overlay's part ends where the frame's viewport is put back after its draws; its own
    // window-pixel viewport reaches the device only when the frame's differs. A viewport carries a
    // scissor of its own.
    const std::vector<std::string>& calls = Null()->calls;
    const auto firstDraw =
        std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Draw ", 0) == 0; });
    // Searching from the first draw passes over viewports set before it. Without a draw both
    // iterators stand at the end, and the assertion below stops the test before the loop.
    const auto viewport1 = std::find(firstDraw, calls.end(), "SetViewport");
    ASSERT_NE(viewport1, calls.end());
    int scissors = 0, drawn = 0;
    for (auto i = calls.begin(); i != viewport1; ++i) {
        if (*i == "SetScissorRect" && (i == calls.begin() || *(i - 1) != "SetViewport")) ++scissors;
        if (i->rfind("Draw ", 0) == 0) {
            // A draw is recorded as "Draw " followed by its count, so the number starts at index
            // 5. The counts have to add up to ImGui's index total.
            const int n = std::stoi(i->substr(5));
            EXPECT_EQ(n % 3, 0) << "whole triangles";
            drawn += n;
        }
    }
    EXPECT_EQ(scissors, commands) << "one per command";
    EXPECT_EQ(drawn, indices);
    int scissor[4], after[4];
    GR_D3D_GetScissor(scissor);
    GR_D3D_GetViewportRect(after);
    EXPECT_TRUE(std::equal(after, after + 4, viewport));
    // The scissor has to cover the full 640 x 480 again, not the clip rectangle of the last
    // command.
    EXPECT_EQ(scissor[2], overlaytest::kWidth);
    EXPECT_EQ(scissor[3], overlaytest::kHeight);
    for (int i = 0; i < kRenderStateCount; ++i) EXPECT_EQ(GR_RenderStates().GetRenderState(i), states[i]) << i;
    Matrix v, p;
    GR_Matrix_Get(0, &v);
    GR_Matrix_Get(1, &p);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(v.m[i], view.m[i]);
        EXPECT_FLOAT_EQ(p.m[i], projection.m[i]);
    }
}

TEST_F(DebugOverlay, MemorySeriesKeep999ValuesAndThePlotCoversTheLast1000Frames) {
    Core_State().options.debugFlags = 0x40000200;
    // Starting from zero makes the frame count equal the ticks run here: after 1,200 of them the
    // plot spans 1,200 - 1,000 = 200 to 1,200. A full series loses its front value when one is
    // added, so alloc[1] must turn up as alloc[0] a tick later.
    memory_->frameCount = 0;
    memory_->alloc.clear(), memory_->free.clear(), memory_->touched.clear(), memory_->collected.clear();
    Tick(1199);
    ASSERT_EQ(memory_->alloc.size(), 999u);
    const double second = memory_->alloc[1];
    Tick();
    EXPECT_EQ(memory_->alloc.size(), 999u);
    EXPECT_EQ(memory_->free.size(), 999u);
    EXPECT_EQ(memory_->touched.size(), 999u);
    EXPECT_EQ(memory_->collected.size(), 999u);
    EXPECT_DOUBLE_EQ(memory_->alloc[0], second) << "the oldest was dropped";
    EXPECT_EQ(memory_->plotXMin, 200);
    EXPECT_EQ(memory_->plotXMax, 1200);
}

TEST_F(DebugOverlay, FpsPlotLimitRisesOnlyForFramesFasterThanAThirtieth) {
    Core_State().options.debugFlags = 0x40000002;
    fps_->framesToSkip = 0;
    fps_->plotUpperLimit = 0;
    int64_t stepMicros = 40000;
    // The step moves the clock itself and the fixture adds the rest of the frame: 40,000 + 10,000
    // at first, 2,000 + 14,000 later.
    DuringStep() = [&] {
        DebugMarker_Push(0xFF00FF00u, "Step");
        shelltest::FakeClock::Now() += stepMicros;
        DebugMarker_Pop();
    };
    FrameMicros() = 50000;
    Tick(3);
    EXPECT_EQ(fps_->plotUpperLimit, 0.0) << "a frame longer than 1/30 s";
    // Frames now last 16 ms, less than the 33.3 ms of a thirtieth, so the limit may rise. The
    // newest point of the second series is the step's 2,000 microseconds in seconds, 0.002.
    stepMicros = 2000;
    FrameMicros() = 16000;
    Tick(3);
    EXPECT_DOUBLE_EQ(fps_->plotUpperLimit, 0.01);
    ASSERT_EQ(fps_->series.size(), 2u);
    EXPECT_FLOAT_EQ(fps_->series[1].At(fps_->series[1].Size() - 1).y, 0.002f);
}

TEST_F(DebugOverlay, TextureWindowNamesAnEmptySlotAndDescribesALiveTexture) {
    // The index lies past the table's last slot, and Facts has to answer with its one line for a
    // missing texture.
    texture_->textureIndex = GR_Texture_SlotCount() + 3;
    EXPECT_EQ(texture_->Facts(), std::vector<std::string>{"texture is NULL"});
    const uint32_t pixels[8] = {};
    const int id = GR_Texture_CreateFromPixels(4, 2, pixels, sizeof pixels, 6);
    ASSERT_GE(id, 0);
    texture_->textureIndex = id;
    // A texture made from pixels belongs to no group, hence <unknown> and -1. The mip line is
    // checked by its beginning alone, which leaves the number open.
    const std::vector<std::string> facts = texture_->Facts();
    ASSERT_EQ(facts.size(), 5u);
    EXPECT_EQ(facts[0], "width 4");
    EXPECT_EQ(facts[1], "height 2");
    EXPECT_EQ(facts[2], "group <unknown>");
    EXPECT_EQ(facts[3], "index in group -1");
    EXPECT_EQ(facts[4].rfind("num mips ", 0), 0u);
    Core_State().options.debugFlags = 0x40000400;
    Tick(2);  // the window draws it without trouble
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000400u);
    GR_Texture_Free(id);
}

TEST(ScrollingSeries, AppendsUntilFullThenOverwritesTheOldest) {
    ScrollingSeries s(3);
    // Five points into a capacity of 3 leave x = 2, 3 and 4. At(0) is the oldest one kept,
    // wherever it lies in the storage, and At(2) the newest, with y = 40.
    for (int i = 0; i < 5; ++i) s.Add(float(i), float(i * 10));
    ASSERT_EQ(s.Size(), 3);
    EXPECT_FLOAT_EQ(s.At(0).x, 2);
    EXPECT_FLOAT_EQ(s.At(1).x, 3);
    EXPECT_FLOAT_EQ(s.At(2).y, 40);
}

TEST_F(DebugOverlay, FlexPanelWindowLaysOutItsSampleAndKeepsItOnBadJson) {
    auto* flex = static_cast<VHFlexPanelView*>(DebugWindows_Find(0x1000));
    ASSERT_NE(flex, nullptr);
    std::strcpy(flex->text, VHFlexPanelView::Sample());
    // Writing the text changes nothing by itself; this flag makes the window parse it in a
    // following tick.
    flex->parsePending = true;
    Core_State().options.debugFlags = 0x40001000;
    Tick(2);
    EXPECT_EQ(flex->message, "");
    int w = 0, h = 0;
    flex->Extent(&w, &h);
    EXPECT_EQ(w, 240) << "the padded child, 10 + 230";
    EXPECT_EQ(h, 465);
    EXPECT_EQ(flex->NodeRects(1).size(), 10u) << "root, column, header, two parts, bar and its four";

    // Text that breaks off has to leave this very node in place, so a failed parse may set the
    // message but not replace the layout on display.
    YGNode* before = flex->node;
    std::strcpy(flex->text, "{ \"width\": ");
    flex->parsePending = true;
    Tick();
    EXPECT_FALSE(flex->message.empty()) << "the JSON reader's description";
    EXPECT_EQ(flex->node, before) << "the previous layout stays";
    flex->Extent(&w, &h);
    EXPECT_EQ(w, 240);

    // An unknown key is treated differently from broken JSON: the message names it, yet the new
    // layout takes over. The extent is then the child's 30 x 20, not the root's width of 100.
    std::strcpy(flex->text, "{ \"width\": 100, \"nodes\": [ { \"width\": 30, \"height\": 20, \"colour\": 1 } ] }");
    flex->parsePending = true;
    Tick();
    EXPECT_NE(flex->message.find("colour"), std::string::npos) << flex->message;
    flex->Extent(&w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
}

TEST_F(DebugOverlay, QueuedGlyphFilesAreMergedIntoTheAtlasAndABadOneIsRefused) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", std::ios::binary);
    ASSERT_TRUE(in) << "the face the build renders its fonts from";
    const std::vector<char> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Core_State().options.debugFlags = kDebugOverlayShown;
    Tick();
    // (The atlas lives for the run: in a repeated run the glyphs may be there already.)

    DebugView_AddFontGlyphs(face.data(), int32_t(face.size()), 13, 0);   // Greek
    DebugView_AddFontGlyphs(face.data(), int32_t(face.size()), 13, 5);   // Cyrillic, a second rebuild
    // Emptied before the junk is queued, so the refusal looked for below cannot be left over from
    // earlier.
    LogText_Clear();
    const char junk[64] = "not a font at all";
    DebugView_AddFontGlyphs(junk, sizeof junk, 13, 0);
    Tick(2);
    // The lookup without fallback gives null for a missing glyph, where the ordinary one would
    // return a replacement and hide a failed merge. Finding both letters also shows that one
    // request did not push out the other's glyphs.
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    EXPECT_NE(font->FindGlyphNoFallback(0x03B1), nullptr) << "alpha";
    EXPECT_NE(font->FindGlyphNoFallback(0x0416), nullptr) << "zhe";
    EXPECT_TRUE(DebugView_FontGlyphs().empty()) << "each request is taken once";
    EXPECT_NE(LogText_Get().find("a glyph file is not a TrueType or OpenType font"), std::string::npos);
    EXPECT_EQ(ImGui::GetIO().Fonts->TexID, static_cast<ImTextureID>(Overlay_AtlasTexture())) << "a new texture";
}

// Counts the occupied slots of the whole table, taking a null entry as free; tests compare the
// count before and after.
int TexturesInUse() {
    int n = 0;
    for (int id = 0; id < GR_Texture_SlotCount(); ++id) {
        const TexturePage* page = GR_Texture_GetEntry(id);
        n += page && page->inUse ? 1 : 0;
    }
    return n;
}

using HiddenOverlay = OverlayLoop;

// Uses the base fixture, because DebugOverlay's SetUp would already have shown the overlay and
// built its atlas. Three hidden ticks must add no texture, and the first shown one adds exactly
// one.
TEST_F(HiddenOverlay, AGameThatNeverShowsItMakesNoTextures) {
    const int before = TexturesInUse();
    Tick(3);
    EXPECT_EQ(TexturesInUse(), before);
    EXPECT_FALSE(DebugOverlay_WantsMouse());
    Core_State().options.debugFlags = kDebugOverlayShown;
    Tick();
    EXPECT_EQ(TexturesInUse(), before + 1) << "the atlas, once shown";
}
}  // namespace
}  // namespace VH_UNITY_ID
