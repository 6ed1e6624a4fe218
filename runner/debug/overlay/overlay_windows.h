#pragma once
// The overlay's built-in statistics windows.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/gc.h"
#include "runner/debug/overlay/debug_window.h"
#include "runner/debug/overlay/plot.h"

// Frame timing: the markers of each frame as scrolling series, a marker bar in the title row.
class VHFPSWindow final : public VHDebugWindowBase {
public:
    VHFPSWindow() : VHDebugWindowBase("FPS", 0x2) {}
    void Draw() override;

    int framesToSkip = 5;       // the window's first frames draw nothing and take no samples
    float elapsed = 0;          // seconds of UI time sampled, the plots' x axis
    float history = 10.0f;      // seconds shown, 1 to 30 by its slider
    double plotUpperLimit = 0;  // seconds: only grows, so the plot's scale does not jump about
    bool stacked = false;       // markers drawn as stacked areas rather than lines
    // One series per frame-timing marker: the frame's total, then each marker's running sum.
    std::vector<ScrollingSeries> series;
    int seriesMarkerCount = -1;  // the marker count the series were made for; a change remakes them
    int colormap = -1;           // the markers' colours, made once
    bool sized = false;          // the first size was asked for
    char title[128] = "";  // as last shown (the UI keeps the first title it was given as the name)

private:
    void DrawMarkerBar();
    void AddSamples();
};

// Memory and the collector: the series of the last frames, in megabytes and object counts.
class VHMemoryView final : public VHDebugWindowBase {
public:
    static constexpr int kCapacity = 1000;
    VHMemoryView() : VHDebugWindowBase("Memory", 0x200) {}
    void Draw() override;
    // Appends this frame's figures, keeping at most kCapacity - 1 values per series.
    void Sample();

    int frameCount = 0;  // frames sampled: the plots' x axis
    // This frame's figures, read once by Sample and shown by Draw.
    uint64_t used = 0, pools = 0;
    GCStats gc{};
    std::vector<double> alloc, free;      // megabytes per frame, oldest first
    std::vector<int> touched, collected;  // the collector's object counts per frame
    double plotXMin = 0, plotXMax = 0;    // a kCapacity-frame window that moves once the series are full
};

// The texture table: one texture's facts and its image.
class VHTextureView final : public VHDebugWindowBase {
public:
    VHTextureView() : VHDebugWindowBase("Texture", 0x400) {}
    void Draw() override;
    // The lines shown for the texture index: its facts, or "texture is NULL" for an empty slot.
    std::vector<std::string> Facts() const;

    int textureIndex = 0;  // the texture table slot shown
    // A checkerboard under the image, alpha shown, and a magnified tooltip under the pointer.
    bool grid = true, drawAlpha = false, tooltipZoom = true;
    int zoom = 1;  // the image's scale
    float dark[3] = {0.125f, 0.125f, 0.125f}, light[3] = {0.5f, 0.5f, 0.5f};  // the checkerboard's colours
};

// The console's log and command line, with history (Up, Down) and name completion (Tab).
class VHLogWindow final : public VHDebugWindowBase {
public:
    static constexpr int kInputSize = 1024;
    VHLogWindow() : VHDebugWindowBase("Log", 0x4) {}
    void Draw() override;
    // What Enter does with the input line.
    void Submit();
    // The input callback's work, public for the UI's C callback.
    int OnInput(struct ImGuiInputTextCallbackData* data);

    char input[kInputSize] = "";  // the command line being typed
    bool autoScroll = true;       // the log scrolls to its newest line every frame
    // The input line takes the focus back next frame: the completion popup and Enter take it away.
    bool reclaimFocus = false;
    bool popupOpen = false;          // the completion popup is showing candidates
    bool scrollToSelection = false;  // the popup scrolls to the highlighted candidate next frame
    int chosen = -1, current = -1;   // the candidate Enter picked (-1: none yet) and the highlighted one
    // The length of the word last completed: Tab on the same word does not search again.
    int completedLength = -1;
    std::vector<std::string> candidates;  // console command names that start with the word
    std::vector<std::string> history;  // oldest first
    int historyCursor = -1;            // -1: none

private:
    std::string CompletionWord(const struct ImGuiInputTextCallbackData* data, int* start) const;
    void Complete(const struct ImGuiInputTextCallbackData* data);
};

// A flex-panel layout editor: JSON on the left, the laid-out nodes on the right.
class VHFlexPanelView final : public VHDebugWindowBase {
public:
    static constexpr int kTextSize = 16384;
    VHFlexPanelView();
    void Draw() override;
    // The layout the editor starts with.
    static const char* Sample();
    // Parses the text and, when it is JSON, applies it to a new node that replaces the old one.
    void Parse();
    // The rectangles drawn for the node tree at a scale, depth first: {left, top, right, bottom}.
    std::vector<ImVec4> NodeRects(float scale) const;
    // The largest right and bottom edges of the nodes below the root, in whole pixels; -1 without
    // children.
    void Extent(int* width, int* height) const;

    char text[kTextSize];      // the JSON being edited
    bool parsePending = true;  // the text changed: parsed again at the next draw
    std::string message;  // empty: "ok"
    struct YGNode* node = nullptr;
};

// Makes the built-in windows in their order and chains them; the first.
VHDebugWindowBase* DebugWindows_Create();
// A window by its bit (null before the first overlay frame).
VHDebugWindowBase* DebugWindows_Find(uint32_t bit);
