/*
 * Lets the user edit a flex panel as JSON and see the layout beside it. An edit in the left column
 * marks a parse as pending; Parse then builds a new node tree, and Draw lays it out in a 1920 x
 * 1080 space every frame. Extent and NodeRects read the results of that layout, so they must run
 * after it: the first gives the scale that fits the tree into the right column, the second the
 * rectangles to fill.
 */
#include <imgui.h>
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "runner/core/json/json_bridge.h"
#include "runner/core/rvalue_local.h"
#include "runner/debug/overlay/overlay_windows.h"
#include "runner/layers/flexpanel/flexpanel_describe.h"
#include "runner/layers/flexpanel/flexpanel_nodes.h"

namespace {
// A 250 x 475 panel: a header, two flexible parts and a bar of four buttons along the bottom.
constexpr const char* kSample = R"({
  "width": 250,
  "height": 475,
  "padding": 10,
  "nodes": [
    {
      "flex": 1,
      "rowGap": 10,
      "nodes": [
        { "name": "header", "height": 60 },
        { "name": "top", "flex": 1, "marginInline": 10 },
        { "name": "bottom", "flex": 2, "marginInline": 10 },
        {
          "name": "bar",
          "positionType": "absolute",
          "width": "100%",
          "bottom": 0,
          "height": 64,
          "flexDirection": "row",
          "alignItems": "center",
          "justifyContent": "space-around",
          "nodes": [
            { "width": 40, "height": 40 },
            { "width": 40, "height": 40 },
            { "width": 40, "height": 40 },
            { "width": 40, "height": 40 }
          ]
        }
      ]
    }
  ]
}
)";

constexpr ImU32 kColours[14] = {0xFF808080, 0xFF000080, 0xFF008000, 0xFF800000, 0xFF008080, 0xFF808000, 0xFF800080,
                                0xFFC0C0C0, 0xFF0000C0, 0xFF00C000, 0xFFC00000, 0xFF00C0C0, 0xFFC0C000, 0xFFC000C0};

// Every node below the root, depth first, with its position relative to the root.
// The node is still in the flex panels' table (a game's end deletes every node).
bool Alive(YGNodeRef node) {
    // The pointer is only compared with the table's entries, so it may name a node that has been
    // deleted.
    if (!node) return false;
    void* const* slots = FlexPanel_Slots();
    for (int32_t i = 0; i < FlexPanel_Count(); ++i)
        if (slots[i] == node) return true;
    return false;
}

// Yoga gives a child's position relative to its parent, so the offsets are added up on the way
// down. In the sample the padding puts the inner node at 10 and the margin puts "top" 10 further
// in, so it is visited with x = 20. A parent is visited before its children, which are therefore
// painted over it.
void Walk(YGNodeRef node, float x, float y, const std::function<void(YGNodeRef, float, float)>& visit) {
    for (uint32_t i = 0; i < YGNodeGetChildCount(node); ++i) {
        YGNodeRef child = YGNodeGetChild(node, i);
        const float cx = x + YGNodeLayoutGetLeft(child), cy = y + YGNodeLayoutGetTop(child);
        visit(child, cx, cy);
        Walk(child, cx, cy, visit);
    }
}
}  // namespace

VHFlexPanelView::VHFlexPanelView() : VHDebugWindowBase("FlexPanel", 0x1000) {
    std::strncpy(text, kSample, sizeof text - 1);
    // strncpy writes no terminator when the source fills the buffer, so the last byte is set by
    // hand.
    text[sizeof text - 1] = '\0';
}

const char* VHFlexPanelView::Sample() { return kSample; }

void VHFlexPanelView::Parse() {
    // Cleared before parsing, so text with an error is not parsed again until it is edited.
    parsePending = false;
    json_tokener_error error = json_tokener_success;
    json_object* json = json_tokener_parse_verbose(text, &error);
    // A syntax error returns before the tree is touched: the last good layout stays on screen
    // beside the message.
    if (!json) {
        message = json_tokener_error_desc(error);
        return;
    }
    LocalValue value;
    Json_ToRValue(value.get(), json);
    json_object_put(json);
    // A new tree each time: applying adds child nodes, so the old ones would stay beside them.
    if (Alive(node)) FlexPanel_Delete(node, true);
    node = FlexPanel_NewNode();
    std::string unknown;
    message = FlexPanel_ApplyStruct(node, value.get(), &unknown) ? std::string() : unknown;
}

void VHFlexPanelView::Extent(int* width, int* height) const {
    *width = *height = -1;
    // Without children both results stay -1, and the tests for w > 0 and h > 0 in Draw then leave
    // the scale alone.
    if (!node || YGNodeGetChildCount(node) == 0) return;
    const float rx = YGNodeLayoutGetLeft(node), ry = YGNodeLayoutGetTop(node);
    Walk(node, rx, ry, [&](YGNodeRef n, float x, float y) {
        *width = std::max(*width, int(std::floor(x + YGNodeLayoutGetWidth(n))));
        *height = std::max(*height, int(std::floor(y + YGNodeLayoutGetHeight(n))));
    });
}

// Each ImVec4 holds two corners, left, top, right and bottom, not a position and a size. The root
// comes first, so it is painted beneath the rest.
std::vector<ImVec4> VHFlexPanelView::NodeRects(float scale) const {
    std::vector<ImVec4> rects;
    if (!node) return rects;
    const auto add = [&](YGNodeRef n, float x, float y) {
        rects.emplace_back(x * scale, y * scale, (x + YGNodeLayoutGetWidth(n)) * scale,
                           (y + YGNodeLayoutGetHeight(n)) * scale);
    };
    const float rx = YGNodeLayoutGetLeft(node), ry = YGNodeLayoutGetTop(node);
    add(node, rx, ry);
    Walk(node, rx, ry, add);
    return rects;
}

void VHFlexPanelView::Draw() {
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_FirstUseEver);
    // A game's end deletes the node behind this window's back. The pointer is dropped before
    // anything uses it, and the tree is rebuilt from the text in this same frame.
    if (node && !Alive(node)) node = nullptr, parsePending = true;
    if (ImGui::Begin("FlexPanel", &open)) {
        ImGui::Columns(2);
        if (!parsePending) {
            // One line of height is left free for the message below the box.
            const ImVec2 size(ImGui::GetColumnWidth() - ImGui::GetStyle().ItemSpacing.x,
                              ImGui::GetContentRegionAvail().y - ImGui::GetTextLineHeightWithSpacing());
            if (ImGui::InputTextMultiline("##flexpanelsource", text, sizeof text, size, ImGuiInputTextFlags_AllowTabInput))
                parsePending = true;
        }
        if (parsePending) Parse();
        ImGui::TextUnformatted(message.empty() ? "ok" : message.c_str());
        ImGui::NextColumn();

        if (node) {
            YGNodeCalculateLayout(node, 1920, 1080, YGDirectionLTR);
            int w = 0, h = 0;
            Extent(&w, &h);
            const ImVec2 avail = ImGui::GetContentRegionAvail();
            // The drawing is shrunk to fit but never enlarged. The sample's nodes reach 240
            // across, so a column 120 wide with height to spare gives a scale of 0.5.
            float scale = 1;
            if (w > 0 && float(w) > avail.x) scale *= avail.x / float(w);
            if (h > 0 && float(h) > avail.y) scale *= avail.y / float(h);
            // The draw list works in screen coordinates, so the cursor's screen position is added
            // to each corner.
            const ImVec2 origin = ImGui::GetCursorScreenPos();
            ImDrawList* dl = ImGui::GetWindowDrawList();
            int colour = 0;
            for (const ImVec4& r : NodeRects(scale)) {
                const ImVec2 a(origin.x + r.x, origin.y + r.y), b(origin.x + r.z, origin.y + r.w);
                dl->AddRectFilled(a, b, kColours[colour++ % 14]);
                dl->AddRect(a, b, IM_COL32_BLACK);
            }
        }
        ImGui::Columns(1);
    }
    // Runs also when Begin returned false, which is how a collapsed window gets its bit set.
    StoreCollapsed();
    ImGui::End();
}
