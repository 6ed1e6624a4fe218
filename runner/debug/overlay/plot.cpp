/*
 * Draws line and shaded-area charts on the UI's draw lists, and keeps the scrolling series and
 * named colour maps they use. A plot runs Begin, its series, then End: Begin fixes the limits and
 * the screen rectangle, each series widens this frame's bounds and maps its points, and End hands
 * those bounds to the next frame's Begin. Fitted axes therefore trail the data by one frame.
 * Bounds and colour maps live in the shared overlay state, so they outlast a Plot object.
 */
#include "runner/debug/overlay/plot.h"

#include <algorithm>
#include <map>

#include "runner/debug/overlay/overlay_state.h"

namespace {
using Bounds = PlotBounds;
std::vector<PlotColormap>& Maps() { return Overlay_State().plotColormaps; }

constexpr float kLegendSwatch = 8.0f, kLegendGap = 6.0f;
}  // namespace

void ScrollingSeries::Add(float x, float y) {
    if (int(points.size()) < capacity) {
        points.emplace_back(x, y);
        return;
    }
    // With capacity 3 holding 1, 2, 3, adding 4 overwrites slot 0 and moves offset to 1, so At(0)
    // is now 2 and At(2) is 4.
    points[size_t(offset)] = ImVec2(x, y);
    offset = (offset + 1) % capacity;
}

// Until the series is full offset is 0 and i is the storage index. The modulo needs at least one
// point.
ImVec2 ScrollingSeries::At(int i) const { return points[size_t((offset + i) % int(points.size()))]; }

int Plot_AddColormap(const char* name, const std::vector<ImU32>& colours) {
    std::vector<PlotColormap>& maps = Maps();
    // A known name keeps its first colours; the ones passed now are ignored.
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].name == name) return int(i);
    maps.push_back({name, colours});
    return int(maps.size()) - 1;
}
int Plot_ColormapCount() { return int(Maps().size()); }
ImU32 Plot_ColormapColour(int map, int index) {
    const std::vector<PlotColormap>& maps = Maps();
    if (map < 0 || map >= int(maps.size()) || maps[size_t(map)].colours.empty()) return IM_COL32_WHITE;
    const std::vector<ImU32>& c = maps[size_t(map)].colours;
    // Indices wrap, so a map of 3 colours gives the fourth series its first colour again.
    return c[size_t(index) % c.size()];
}

bool Plot::Begin(const char* id, const PlotSetup& setup) {
    setup_ = setup;
    legend_.clear();
    colourIndex_ = 0;
    id_ = ImGui::GetID(id);
    ImVec2 size = setup.size;
    if (size.x <= 0) size.x = ImGui::GetContentRegionAvail().x;
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Dummy reserves the plot's space and is the item IsItemVisible tests; it also moves the
    // cursor, so pos is read before it.
    ImGui::Dummy(size);
    visible_ = ImGui::IsItemVisible();
    min_ = pos;
    max_ = ImVec2(pos.x + size.x, pos.y + size.y);

    xMin_ = setup.xMin, xMax_ = setup.xMax, yMin_ = setup.yMin, yMax_ = setup.yMax;
    // An id not seen before gets an empty entry here, which leaves the limits from setup in force.
    const Bounds& seen = Overlay_State().plotSeen[id_];
    if (!seen.Empty()) {
        if (setup.fitX) xMin_ = seen.xMin, xMax_ = seen.xMax;
        if (setup.fitY) yMin_ = seen.yMin, yMax_ = seen.yMax;
    }
    // Map divides by these ranges, so an empty one is widened: a fit to the single value 5 becomes
    // 5 to 6.
    if (xMax_ <= xMin_) xMax_ = xMin_ + 1;
    if (yMax_ <= yMin_) yMax_ = yMin_ + 1;
    // Cleared before the early return because series of a clipped plot still add to the bounds,
    // which keeps the fit current while it is scrolled away.
    Overlay_State().plotSeeing[id_] = Bounds{};
    if (!visible_) return false;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(min_, max_, ImGui::GetColorU32(setup.frameBg));
    // Room for the axis labels: one line under the plot for x, one column left of it for y.
    const float line = ImGui::GetTextLineHeight();
    // The x label is centred before the y label narrows the plot, so it is centred on the whole
    // frame.
    if (setup.xLabel) {
        max_.y -= line;
        dl->AddText(ImVec2((min_.x + max_.x - ImGui::CalcTextSize(setup.xLabel).x) / 2, max_.y),
                    ImGui::GetColorU32(ImGuiCol_Text), setup.xLabel);
    }
    if (setup.yLabel) {
        dl->AddText(min_, ImGui::GetColorU32(ImGuiCol_Text), setup.yLabel);
        min_.x += ImGui::CalcTextSize(setup.yLabel).x + kLegendGap;
    }
    dl->AddRectFilled(min_, max_, ImGui::GetColorU32(setup.plotBg));
    // Pushed only for a visible plot; End pops under the same condition, so the two must stay
    // matched.
    dl->PushClipRect(min_, max_, true);
    return true;
}

// Screen y grows downwards, so values are measured up from max_.y: with limits 0 to 4 and a plot
// 200 high, 1 lands 50 above the bottom. Points beyond the limits map outside the rectangle and
// are cut by the clip.
ImVec2 Plot::Map(ImVec2 p) const {
    const float fx = float((double(p.x) - xMin_) / (xMax_ - xMin_));
    const float fy = float((double(p.y) - yMin_) / (yMax_ - yMin_));
    return ImVec2(min_.x + fx * (max_.x - min_.x), max_.y - fy * (max_.y - min_.y));
}

void Plot::Fit(const std::vector<ImVec2>& pts) {
    Bounds& b = Overlay_State().plotSeeing[id_];
    for (const ImVec2& p : pts) {
        b.xMin = std::min(b.xMin, p.x), b.xMax = std::max(b.xMax, p.x);
        b.yMin = std::min(b.yMin, p.y), b.yMax = std::max(b.yMax, p.y);
    }
}

ImU32 Plot::NextColour(float alpha) {
    ImU32 c = setup_.colormap >= 0 ? Plot_ColormapColour(setup_.colormap, colourIndex_)
                                   : ImGui::GetColorU32(colourIndex_ % 2 ? ImGuiCol_PlotHistogram : ImGuiCol_PlotLines);
    // Advances once per series, so a series keeps its colour from frame to frame only if the
    // drawing order stays the same.
    ++colourIndex_;
    const ImU32 a = ImU32(float((c >> IM_COL32_A_SHIFT) & 0xFF) * alpha);
    return (c & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

void Plot::AddLine(const char* name, const std::vector<ImVec2>& pts, float weight) {
    Fit(pts);
    const ImU32 colour = NextColour(1.0f);
    legend_.emplace_back(name, colour);
    // The bounds, colour and legend entry are taken before this return, so a series too short to
    // draw still counts for them.
    if (!visible_ || pts.size() < 2) return;
    std::vector<ImVec2> mapped(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) mapped[i] = Map(pts[i]);
    ImGui::GetWindowDrawList()->AddPolyline(mapped.data(), int(mapped.size()), colour, ImDrawFlags_None, weight);
}

void Plot::AddShaded(const char* name, const std::vector<ImVec2>& pts) {
    Fit(pts);
    const ImU32 line = NextColour(1.0f);
    // Only the alpha is scaled: 255 at a fillAlpha of 0.25 gives 63. The legend and outline keep
    // the full colour.
    const ImU32 fill = (line & ~IM_COL32_A_MASK) |
                       (ImU32(float((line >> IM_COL32_A_SHIFT) & 0xFF) * setup_.fillAlpha) << IM_COL32_A_SHIFT);
    legend_.emplace_back(name, line);
    if (!visible_ || pts.size() < 2) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // One quad per step down to y = 0 (the reference line of every area here).
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const ImVec2 a = Map(pts[i]), b = Map(pts[i + 1]);
        // Fit does not include this zero line; when fitted limits start above 0 it falls below the
        // plot and the clip cuts the area off.
        const ImVec2 a0 = Map(ImVec2(pts[i].x, 0)), b0 = Map(ImVec2(pts[i + 1].x, 0));
        dl->AddQuadFilled(a0, a, b, b0, fill);
    }
    std::vector<ImVec2> mapped(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) mapped[i] = Map(pts[i]);
    dl->AddPolyline(mapped.data(), int(mapped.size()), line, ImDrawFlags_None, 1.0f);
}

void Plot::End() {
    // Done for clipped plots too. A frame without points stores empty bounds, which sends the next
    // Begin back to the limits in setup.
    Overlay_State().plotSeen[id_] = Overlay_State().plotSeeing[id_];
    if (!visible_) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Legend: entries side by side, ending at the plot's top right corner.
    float width = 0;
    // The same advances as in the drawing loop below, so both must change together: a 40 wide name
    // takes 8 + 3 + 40 + 6 = 57.
    for (const auto& [name, colour] : legend_) width += kLegendSwatch + 3 + ImGui::CalcTextSize(name.c_str()).x + kLegendGap;
    float x = max_.x - width - 2;
    const float y = min_.y + 2;
    for (const auto& [name, colour] : legend_) {
        const float line = ImGui::GetTextLineHeight();
        dl->AddRectFilled(ImVec2(x, y + (line - kLegendSwatch) / 2), ImVec2(x + kLegendSwatch, y + (line + kLegendSwatch) / 2),
                          colour);
        x += kLegendSwatch + 3;
        dl->AddText(ImVec2(x, y), ImGui::GetColorU32(ImGuiCol_Text), name.c_str());
        x += ImGui::CalcTextSize(name.c_str()).x + kLegendGap;
    }
    dl->PopClipRect();
}
