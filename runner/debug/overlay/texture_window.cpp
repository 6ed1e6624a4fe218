/*
 * Shows one slot of the texture table: its facts, its image over an optional checkerboard, and a
 * magnified tooltip under the pointer. Draw only records commands; the render-state changes are
 * draw-list callbacks that run later, when the list is rendered. DrawImage therefore brackets each
 * image with SaveAndPoint and Restore, which pass the old states through the shared overlay state.
 * That record has one slot, so the brackets must follow one another and not nest.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runner/debug/overlay/overlay_state.h"
#include "runner/debug/overlay/overlay_windows.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_table.h"

namespace {
// Blend factors and stage-0 filters are saved by the first callback and put back by the last.
void SaveAndPoint(const ImDrawList*, const ImDrawCmd*) {
    // Flushed before states change, so vertices already batched are drawn with the states they
    // were queued under.
    VertexBuilder_Flush();
    RenderStateManager& r = GR_RenderStates();
    uint32_t* blend = Overlay_State().textureBlend;
    uint32_t* filters = Overlay_State().textureFilters;
    blend[0] = r.GetRenderState(RS::srcblend), blend[1] = r.GetRenderState(RS::destblend);
    blend[2] = r.GetRenderState(RS::srcblendalpha), blend[3] = r.GetRenderState(RS::destblendalpha);
    filters[0] = r.GetSamplerState(0, SS::magfilter), filters[1] = r.GetSamplerState(0, SS::minfilter);
    // Set only after the old filters are stored, or Restore would put these values back instead.
    r.SetSamplerState(0, SS::magfilter, 0);
    r.SetSamplerState(0, SS::minfilter, 0);
}

// Colour from the source alpha alone: the image's alpha shows as grey over white.
void AlphaBlend(const ImDrawList*, const ImDrawCmd*) {
    // Saves nothing itself: it relies on SaveAndPoint having run earlier in the same list, and on
    // Restore following.
    VertexBuilder_Flush();
    RenderStateManager& r = GR_RenderStates();
    r.SetRenderState(RS::srcblend, 1);
    r.SetRenderState(RS::srcblendalpha, 1);
    r.SetRenderState(RS::destblend, 5);
    r.SetRenderState(RS::destblendalpha, 2);
}

void Restore(const ImDrawList*, const ImDrawCmd*) {
    VertexBuilder_Flush();
    RenderStateManager& r = GR_RenderStates();
    const uint32_t* blend = Overlay_State().textureBlend;
    const uint32_t* filters = Overlay_State().textureFilters;
    r.SetRenderState(RS::srcblend, blend[0]), r.SetRenderState(RS::destblend, blend[1]);
    r.SetRenderState(RS::srcblendalpha, blend[2]), r.SetRenderState(RS::destblendalpha, blend[3]);
    r.SetSamplerState(0, SS::magfilter, filters[0]);
    r.SetSamplerState(0, SS::minfilter, filters[1]);
}

TexturePage* Page(int id) {
    // The entry is checked first, so an unused slot is not fetched; callers have to handle null.
    const TexturePage* entry = GR_Texture_GetEntry(id);
    return entry && entry->inUse ? GR_Texture_Fetch(id, {.synchronous = true}) : nullptr;
}

ImU32 Colour(const float c[3]) { return ImGui::GetColorU32(ImVec4(c[0], c[1], c[2], 1)); }

// Opaque squares alternating light and dark, light first, row by row from the top left.
void Checkerboard(ImDrawList* dl, ImVec2 a, ImVec2 b, float cell, ImU32 light, ImU32 dark) {
    int row = 0;
    // Squares are not trimmed at b: a width of 100 with 32 wide cells draws four columns, the last
    // ending 28 past the edge.
    for (float y = a.y; y < b.y; y += cell, ++row) {
        int col = 0;
        for (float x = a.x; x < b.x; x += cell, ++col)
            dl->AddRectFilled(ImVec2(x, y), ImVec2(x + cell, y + cell), (row + col) % 2 ? dark : light);
    }
}

void DrawImage(ImDrawList* dl, GRTexture* texture, ImVec2 a, ImVec2 b, ImVec2 uv0, ImVec2 uv1, bool alpha) {
    dl->AddCallback(SaveAndPoint, nullptr);
    if (alpha) {
        // Lies between the checkerboard and the image, so the grid does not show through in alpha
        // mode.
        dl->AddRectFilled(a, b, IM_COL32_WHITE);
        dl->AddCallback(AlphaBlend, nullptr);
    }
    dl->AddImage(static_cast<ImTextureID>(texture), a, b, uv0, uv1);
    dl->AddCallback(Restore, nullptr);
    // This special callback value asks the UI's renderer to set up its own render state again for
    // the commands that follow.
    dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}
}  // namespace

std::vector<std::string> VHTextureView::Facts() const {
    const TexturePage* page = Page(textureIndex);
    if (!page) return {"texture is NULL"};
    const TextureGroup* group = TextureGroup_FindByTexture(textureIndex);
    // Stays -1 without a group or a match; if the group lists the texture twice, the later
    // position is shown.
    int inGroup = -1;
    if (group)
        for (size_t i = 0; i < group->textures.size(); ++i)
            if (group->textures[i] == textureIndex) inGroup = int(i);
    const auto line = [](const char* label, const std::string& value) { return std::string(label) + " " + value; };
    return {line("width", std::to_string(page->width)), line("height", std::to_string(page->height)),
            line("group", group && group->name ? group->name : "<unknown>"), line("index in group", std::to_string(inGroup)),
            line("num mips", std::to_string(page->mipCount))};
}

void VHTextureView::Draw() {
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Textures", &open)) {
        ImGui::Columns(2);
        ImGui::TextUnformatted("Texture Index");
        // With an empty table the upper limit is held at 0 rather than -1.
        ImGui::SliderInt("##1", &textureIndex, 0, std::max(GR_Texture_SlotCount() - 1, 0));
        for (const std::string& line : Facts()) ImGui::TextUnformatted(line.c_str());
        // Looked up after the slider, so the image belongs to the index chosen in this frame, as
        // the facts do.
        TexturePage* page = Page(textureIndex);
        ImGui::NextColumn();
        ImGui::Checkbox("Grid Enable", &grid);
        ImGui::ColorEdit3("dark", dark, ImGuiColorEditFlags_NoInputs);
        ImGui::ColorEdit3("light", light, ImGuiColorEditFlags_NoInputs);
        ImGui::Checkbox("Draw Alpha Enable", &drawAlpha);
        ImGui::Checkbox("Tooltip Zoom Enable", &tooltipZoom);
        ImGui::TextUnformatted("zoom");
        ImGui::SliderInt("##2", &zoom, 1, 5);
        ImGui::Columns(1);

        // The width test also protects the division that gives the height.
        if (page && page->texture && page->width > 0) {
            const float avail = ImGui::GetContentRegionAvail().x;
            float pow2 = 1;
            while (pow2 < avail) pow2 *= 2;
            // The width is half the first power of two that reaches the available space: 500 gives
            // 512, so 256 wide, and a 64 by 32 texture is then 128 high. The zoom slider does not
            // affect this image, only the tooltip.
            const float w = pow2 / 2, h = w * float(page->height) / float(page->width);
            const ImVec2 a = ImGui::GetCursorScreenPos(), b(a.x + w, a.y + h);
            ImDrawList* dl = ImGui::GetWindowDrawList();
            if (grid) Checkerboard(dl, a, b, 32, Colour(light), Colour(dark));
            DrawImage(dl, page->texture, a, b, ImVec2(0, 0), ImVec2(1, 1), drawAlpha);
            // Draw-list calls take up no layout space; this item reserves it and is what the hover
            // test below refers to.
            ImGui::Dummy(ImVec2(w, h));
            if (tooltipZoom && ImGui::IsItemHovered()) {
                // Zoom 1 shows a 64 wide region at 128, twice the size; zoom 2 shows 32 at 256,
                // eight times. From there the tooltip stays at 256 and only the region shrinks,
                // down to 4 at zoom 5.
                const float region = 128.0f / float(1 << zoom);
                const ImVec2 mouse = ImGui::GetIO().MousePos;
                // Centres the region on the pointer but keeps it from starting outside the image:
                // 10 from the left edge, a 64 wide region would start at -22 and is moved to 0.
                // The inner max keeps the upper bound from dropping below the lower, which
                // std::clamp requires.
                const float rx = std::clamp(mouse.x - a.x - region / 2, 0.0f, std::max(w - region, 0.0f));
                const float ry = std::clamp(mouse.y - a.y - region / 2, 0.0f, std::max(h - region, 0.0f));
                const float shown = std::min(64.0f * float(1 << zoom), 256.0f);
                ImGui::BeginTooltip();
                const ImVec2 ta = ImGui::GetCursorScreenPos(), tb(ta.x + shown, ta.y + shown);
                ImDrawList* tdl = ImGui::GetWindowDrawList();
                if (grid) Checkerboard(tdl, ta, tb, 16, Colour(light), Colour(dark));
                // Dividing by the drawn size turns screen distances into texture coordinates: rx
                // 64 with a region of 64 in a width of 256 covers 0.25 to 0.5.
                DrawImage(tdl, page->texture, ta, tb, ImVec2(rx / w, ry / h), ImVec2((rx + region) / w, (ry + region) / h),
                          drawAlpha);
                ImGui::Dummy(ImVec2(shown, shown));
                ImGui::EndTooltip();
            }
        }
    }
    StoreCollapsed();
    // The UI library requires End even when Begin returned false, so it stays outside the if.
    ImGui::End();
}
