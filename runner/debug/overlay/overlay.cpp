// The overlay's frame: the UI made on the first frame, a UI frame begun with each device frame once
// the last one was rendered, and at the end of the frame the menu bar, the open windows and the
// screen-space debug drawings.
#include "runner/debug/overlay/overlay.h"
#include "runner/debug/overlay/overlay_wiring.h"

#include <imgui.h>

#include <cstring>

#include "runner/audio/audio_sync_debug.h"
#include "runner/core/base/console.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/core/standins/game_header.h"
#include "runner/debug/overlay/debug_text.h"
#include "runner/debug/overlay/debug_window.h"
#include "runner/debug/overlay/log_text.h"
#include "runner/debug/overlay/overlay_windows.h"
#include "runner/debug/overlay/debug_view_window.h"
#include "runner/debug/overlay/overlay_state.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_group_info.h"
#include "runner/gfx/texture_device.h"
#include "runner/core/core_state.h"

namespace {
// The runner's own four-part version, shown in the menu bar.
constexpr int kRunnerVersion[4] = {1, 0, 0, 0};

void CreateUI() {
    // The layout of the library's structures must be the one these headers describe.
    IMGUI_CHECKVERSION();
    if (std::strcmp(ImGui::GetVersion(), "1.86") != 0)
        Console_Printf("Debug overlay: Dear ImGui %s, built for 1.86\n", ImGui::GetVersion());
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "imgui_impl_VH";
    io.BackendRendererName = "imgui_impl_vh_gfx";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors | ImGuiBackendFlags_RendererHasVtxOffset;
    // No settings file: window places come from the flags words each run.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.Fonts->AddFontDefault();
    Overlay_SetKeyMap();
    LogText_InstallConsoleHook();
    Overlay_State().windows = DebugWindows_Create();
    Overlay_State().uiMade = true;
}

void MainMenuBar() {
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("Debug")) {
        for (VHDebugWindowBase* w = Overlay_State().windows; w; w = w->next)
            ImGui::MenuItem(w->name, nullptr, &w->open);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Views")) {
        for (int i = 0; i < DebugViews_Count(); ++i) {
            DBGView* view = DebugViews_At(i);
            ImGui::PushID(i);
            ImGui::MenuItem(view->label.c_str(), nullptr, &view->visible);
            ImGui::PopID();
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("System")) {
        DebugOverlaySettings& s = DebugOverlay_Settings();
        if (ImGui::BeginMenu("Scale")) {
            static const char* const kNames[] = {"x0.5", "x1", "x2", "x3", "x4"};
            static const float kValues[] = {0.5f, 1, 2, 3, 4};
            for (int i = 0; i < 5; ++i) {
                const bool checked = i == 0 ? s.scale <= 0.5f : s.scale == kValues[i];
                if (ImGui::MenuItem(kNames[i], nullptr, checked)) s.scale = kValues[i];
            }
            ImGui::EndMenu();
        }
        if (ImGui::BeginMenu("Alpha")) {
            static const char* const kNames[] = {"0.5", "0.8", "1.0"};
            static const float kValues[] = {0.5f, 0.8f, 1.0f};
            for (int i = 0; i < 3; ++i) {
                const bool checked = i == 0 ? s.alpha <= 0.5f : s.alpha == kValues[i];
                if (ImGui::MenuItem(kNames[i], nullptr, checked)) s.alpha = kValues[i];
            }
            ImGui::EndMenu();
        }
        ImGui::EndMenu();
    }
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 400);
    const GameOptionsState& o = Core_State().options.game;
    char game[256] = "";
    if (o.versionMajor || o.versionMinor || o.versionBuild || o.versionRevision) {
        const char* name = Runner_GetGameName();
        std::snprintf(game, sizeof game, " - v%d.%d.%d.%d %s", o.versionMajor, o.versionMinor, o.versionBuild,
                      o.versionRevision, name ? name : "");
    }
    ImGui::Text("Varnholt v%d.%d.%d.%d%s", kRunnerVersion[0], kRunnerVersion[1], kRunnerVersion[2],
                kRunnerVersion[3], game);
    ImGui::EndMainMenuBar();
}

void BeginFrame() {
    Overlay_State().swapsAtStart = GR_D3D_TextureSwapCount();
    if (!Overlay_State().uiMade) CreateUI();
    // A UI frame begins only while the overlay is shown, so a game that never shows it makes no
    // atlas texture; a frame begun stays open while the overlay is hidden.
    if (!Overlay_State().uiRendered || !(Core_State().options.debugFlags & kDebugOverlayShown)) return;
    Overlay_ProcessFontRequests();
    Overlay_UpdateInput();
    if (!Overlay_AtlasTexture()) Overlay_CreateAtlasTexture();
    ImGui::NewFrame();
    Overlay_State().uiRendered = false;
}

void CanvasText(void*, float x, float y, const char* text, uint32_t colour, uint32_t outline) {
    Debug_DrawTextOutlined(x, y, outline, colour, "%s", text);
}
void CanvasRect(void*, float x, float y, float w, float h, uint32_t colour) { Debug_DrawRect(x, y, w, h, colour); }
void PanelText(void*, float x, float y, const char* text) { Debug_DrawTextOutlined(x, y, 0xFF000000u, 0xFFFFFFFFu, "%s", text); }
float PanelTextWidth(void*, const char* text) { return Debug_TextWidth(text, -1); }

// The screen-space drawings other areas make while their bit is set, whether or not the UI is shown
// (the audio built-ins set the word whole).
void ScreenDrawings() {
    if (!(Core_State().options.debugFlags & (kDebugAudioDrawing | kDebugTextureGroupDrawing))) return;
    DebugOverlay_BeginScreenDraw();
    if (Core_State().options.debugFlags & kDebugAudioDrawing)
        Audio_DrawSyncGroupDebug({float(Debug_LineHeight()), CanvasText, CanvasRect, nullptr});
    if (Core_State().options.debugFlags & kDebugTextureGroupDrawing)
        TextureGroup_DrawInfo({float(Debug_LineHeight()), PanelText, PanelTextWidth, nullptr});
    DebugOverlay_EndScreenDraw();
}

void RenderUI() {
    if (!Overlay_State().uiMade || Overlay_State().uiRendered || !(Core_State().options.debugFlags & kDebugOverlayShown)) return;
    if (!Overlay_AtlasTexture()) {
        // The device started again while the UI frame was open: its draw commands would name the
        // freed atlas texture, so that frame is dropped and the next one begins with a new texture.
        ImGui::EndFrame();
        Overlay_State().uiRendered = true;
        return;
    }
    {
        const float scale = DebugOverlay_Settings().scale;
        ImGui::GetIO().DisplayFramebufferScale = ImVec2(scale, scale);
        for (VHDebugWindowBase* w = Overlay_State().windows; w; w = w->next) w->SyncOpenFlag();
        MainMenuBar();
        for (VHDebugWindowBase* w = Overlay_State().windows; w; w = w->next) {
            if (!w->open) continue;
            w->PrepareWindow();
            w->Draw();
            w->AfterDraw();
        }
        ImGui::Render();
        Overlay_RenderDrawData(ImGui::GetDrawData());
        Overlay_State().uiRendered = true;
        for (VHDebugWindowBase* w = Overlay_State().windows; w; w = w->next) w->StoreOpenFlag();
    }
}

void EndFrame() {
    RenderUI();
    ScreenDrawings();
}

bool WantsMouse() {
    return Overlay_State().uiMade && (Core_State().options.debugFlags & kDebugOverlayShown) && ImGui::GetIO().WantCaptureMouse;
}
bool WantsKeyboard() {
    return Overlay_State().uiMade && (Core_State().options.debugFlags & kDebugOverlayShown) && ImGui::GetIO().WantCaptureKeyboard;
}
// Only a shown overlay's frame takes the queue: a hidden one would keep every typed character.
void AddInputChar(uint32_t c) {
    if (Overlay_State().uiMade && (Core_State().options.debugFlags & kDebugOverlayShown)) ImGui::GetIO().AddInputCharacter(c);
}

void InitDevice() {
    Overlay_ForgetAtlasTexture();
    Overlay_ForgetDebugFont();
}

// Device objects are released with the device; the textures go with the texture table.
void DeviceRelease() {}

[[maybe_unused]] const bool g_installed = [] {
    DebugOverlayHooks h;
    h.beginFrame = BeginFrame;
    h.endFrame = EndFrame;
    h.initDevice = InitDevice;
    h.deviceRelease = DeviceRelease;
    h.wantsMouse = WantsMouse;
    h.wantsKeyboard = WantsKeyboard;
    h.addInputChar = AddInputChar;
    DebugOverlay_Install(h);
    return true;
}();
}  // namespace

bool DebugOverlay_Wiring() { return g_installed; }
VHDebugWindowBase* DebugWindows_First() { return Overlay_State().windows; }
int Overlay_FrameTextureSwaps() { return int(GR_D3D_TextureSwapCount() - Overlay_State().swapsAtStart); }
int Overlay_FrameVertexBatches() { return VertexBuilder_Stats().batches; }
