#pragma once
// The debug overlay's mutable state in one record, reached through Overlay_State(): the UI's
// lifetime flags and windows, its two device textures, the screen-drawing states, the input's tap
// memory, the log text, the plot widget's colour maps and bounds, and the ids of controls. Main thread
// only, except the log text (LogText_Mutex guards it).
#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runner/debug/overlay/debug_text.h"
#include "runner/gfx/matrix.h"

struct GRTexture;
class VHDebugWindowBase;

// A device texture the overlay made itself: its texture-table id and the texture (-1 and null until
// made, and again after the device's start empties the table).
struct OverlayTexture {
    int id = -1;
    GRTexture* texture = nullptr;
};

// What Overlay_PushScreenState saved: four render states, the viewport and the two matrices.
struct OverlayScreenState {
    uint32_t states[4];
    int viewport[4];
    Matrix view, projection;
};

struct PlotColormap {
    std::string name;
    std::vector<ImU32> colours;
};

// The data bounds a plot saw, for fitted axes.
struct PlotBounds {
    float xMin = FLT_MAX, xMax = -FLT_MAX, yMin = FLT_MAX, yMax = -FLT_MAX;
    bool Empty() const { return xMin > xMax; }
};

constexpr int kDebugGlyphLimit = 137;  // characters from here on draw nothing

struct OverlayState {
    bool uiMade = false;                  // the UI context exists (made on the first frame)
    bool uiRendered = true;               // the last UI frame begun was rendered, so a new one may begin
    VHDebugWindowBase* windows = nullptr;  // the debug windows, linked by next
    uint32_t swapsAtStart = 0;            // the device's texture-swap count when this frame began

    OverlayTexture atlasTexture;      // the UI's font atlas (the library's font with merged glyph files)
    OverlayTexture debugFontTexture;  // the debug font: image 15 of the particle shape block
    DebugGlyph glyphs[kDebugGlyphLimit] = {};  // the debug font's glyphs, measured from its image

    OverlayScreenState screenStates[2];  // saved by the two nesting levels of screen drawing
    int screenDepth = 0;                 // screen drawings open now (the third and later share a slot)
    OverlayScreenState* debugScreen = nullptr;  // the state the debug text's open screen drawing saved

    bool tapShown[256] = {};  // keys shown held for one UI frame after a press and release in one step
    int32_t tapStep = -1;     // the step whose presses were taken

    uint32_t textureBlend[4] = {};    // the texture window's saved blend factors
    uint32_t textureFilters[2] = {};  // ... and stage-0 filters

    std::string logText;  // the log window's text, cut at line starts

    std::vector<PlotColormap> plotColormaps;
    std::map<ImGuiID, PlotBounds> plotSeen, plotSeeing;  // last frame's bounds, this frame's

    int nextControlId = 0;  // the id the next debug control takes
};
// Made on first use and never destroyed, so console lines at exit still find the log text.
OverlayState& Overlay_State();
