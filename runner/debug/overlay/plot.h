#pragma once
// A small plot widget drawn on the UI's draw lists: line series, shaded (and stacked) areas, axis
// limits set each frame or fitted to the data, a legend laid out horizontally at the top right,
// frame and plot background colours, named colour maps, axis labels and line weight.
#include <imgui.h>

#include <string>
#include <vector>

// A series that keeps its last `capacity` points: appended until full, then the oldest is
// overwritten in turn.
struct ScrollingSeries {
    explicit ScrollingSeries(int capacity = 2000) : capacity(capacity) { points.reserve(size_t(capacity)); }
    void Add(float x, float y);
    // Point i in age order (0 the oldest).
    ImVec2 At(int i) const;
    int Size() const { return int(points.size()); }
    int capacity;
    int offset = 0;              // once full: the oldest point, overwritten next
    std::vector<ImVec2> points;  // storage order, not age order (see At)
};

// A colour map by name; the existing one when the name is known. Its id.
int Plot_AddColormap(const char* name, const std::vector<ImU32>& colours);
int Plot_ColormapCount();
ImU32 Plot_ColormapColour(int map, int index);

struct PlotSetup {
    ImVec2 size{-1, 200};      // -1: the available width
    ImVec4 frameBg{0.2f, 0.2f, 0.2f, 1}, plotBg{0.2f, 0.2f, 0.2f, 1};  // around the axes, and inside
    const char* xLabel = nullptr;  // null: no label
    const char* yLabel = nullptr;
    bool fitX = false, fitY = false;  // limits from the data drawn in the last frame
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;  // the limits when not fitted
    float fillAlpha = 0.25f;  // of shaded areas
    int colormap = -1;  // -1: the UI's plot colours
};

class Plot {
public:
    // False when the plot is clipped away (draw nothing, End still needed).
    bool Begin(const char* id, const PlotSetup& setup);
    // getter(i) -> point for i in 0..count-1.
    template <class Get>
    void Line(const char* name, int count, Get getter, float weight = 1.0f) {
        std::vector<ImVec2> pts(size_t(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i) pts[size_t(i)] = getter(i);
        AddLine(name, pts, weight);
    }
    template <class Get>
    void Shaded(const char* name, int count, Get getter) {
        std::vector<ImVec2> pts(size_t(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i) pts[size_t(i)] = getter(i);
        AddShaded(name, pts);
    }
    void End();

    // What the last Begin chose (after fitting).
    double xMin() const { return xMin_; }
    double xMax() const { return xMax_; }
    double yMin() const { return yMin_; }
    double yMax() const { return yMax_; }

private:
    void AddLine(const char* name, const std::vector<ImVec2>& pts, float weight);
    void AddShaded(const char* name, const std::vector<ImVec2>& pts);
    ImU32 NextColour(float alpha);
    ImVec2 Map(ImVec2 p) const;
    void Fit(const std::vector<ImVec2>& pts);

    PlotSetup setup_;   // the current Begin's
    ImVec2 min_, max_;  // the plot area in screen units
    double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;  // the limits in force, fitted or set
    bool visible_ = false;  // Begin found the plot on screen: the series draw
    int colourIndex_ = 0;   // the next series' entry in the colour map
    // Fitted bounds are kept per plot id from frame to frame, so the id must stay the same.
    ImGuiID id_ = 0;
    std::vector<std::pair<std::string, ImU32>> legend_;  // one entry per series, drawn at End
};
