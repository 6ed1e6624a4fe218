// The UI's renderer ("imgui_impl_vh_gfx"): draw lists go through the runner's batcher and render
// state manager, so the device's state cache stays true and the game's states come back afterwards.
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/debug/overlay/overlay.h"
#include "runner/debug/overlay/overlay_state.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/draw/virtual_key_draw.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/window.h"

namespace {
// The states the UI must have off; the manager's push and pop bring back everything else.
constexpr int kSavedStates[4] = {RS::ztestenable, RS::cullmode, RS::fogenable, RS::lightingenable};
constexpr int kPrimTriangleList = 4;

void SetupScreen(GRTexture* texture) {
    for (int id : kSavedStates) GR_RenderStates().SetRenderState(id, 0);
    GR_RenderStates().SetRenderState(RS::blendenable, 1);
    Draw_SetWindowPixelMatrices();
    GR_RenderStates().SetTexture(0, texture);
}

bool LooksLikeFont(const std::vector<uint8_t>& d) {
    if (d.size() < 12) return false;
    const uint32_t tag = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
    return tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */ ||
           tag == 0x74746366u /* ttcf */;
}

// The glyph ranges of a font request's range number; anything else is Basic Latin and Latin-1.
const ImWchar* GlyphRanges(int range) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    static const ImWchar kGreek[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0};
    switch (range) {
        case 0: return kGreek;
        case 1: return atlas->GetGlyphRangesKorean();
        case 2: return atlas->GetGlyphRangesJapanese();
        case 3: return atlas->GetGlyphRangesChineseFull();
        case 4: return atlas->GetGlyphRangesChineseSimplifiedCommon();
        case 5: return atlas->GetGlyphRangesCyrillic();
        case 6: return atlas->GetGlyphRangesThai();
        case 7: return atlas->GetGlyphRangesVietnamese();
        default: return atlas->GetGlyphRangesDefault();
    }
}
}  // namespace

OverlayScreenState* Overlay_PushScreenState(GRTexture* texture) {
    VertexBuilder_Flush();
    GR_RenderStates().PushState();
    OverlayState& o = Overlay_State();
    OverlayScreenState* s = &o.screenStates[std::min(o.screenDepth++, 1)];
    for (int i = 0; i < 4; ++i) s->states[i] = GR_RenderStates().GetRenderState(kSavedStates[i]);
    GR_Matrix_Get(0, &s->view);
    GR_Matrix_Get(1, &s->projection);
    GR_D3D_GetViewportRect(s->viewport);
    SetupScreen(texture);
    return s;
}

void Overlay_PopScreenState(OverlayScreenState* s) {
    VertexBuilder_Flush();
    GR_RenderStates().SetTexture(0, nullptr);
    for (int i = 0; i < 4; ++i) GR_RenderStates().SetRenderState(kSavedStates[i], s->states[i]);
    GR_RenderStates().SetRenderState(RS::blendenable, 1);
    GR_Matrix_Set(0, s->view);
    GR_Matrix_Set(1, s->projection);
    GR_D3D_SetViewport(s->viewport[0], s->viewport[1], s->viewport[2], s->viewport[3]);
    GR_RenderStates().PopState(true);
    Overlay_State().screenDepth = std::max(Overlay_State().screenDepth - 1, 0);
}

void Overlay_RenderDrawData(ImDrawData* data) {
    const ImVec2 scale = data->FramebufferScale;
    if (data->DisplaySize.x * scale.x <= 0 || data->DisplaySize.y * scale.y <= 0) return;
    OverlayScreenState* saved = Overlay_PushScreenState(nullptr);
    const ImVec2 origin = data->DisplayPos;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) SetupScreen(nullptr);
                else cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            VertexBuilder_Flush();
            GR_D3D_SetScissor(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
            GRTexture* texture = static_cast<GRTexture*>(cmd.GetTexID());
            const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
            const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
            // Whole triangles per batch, within the batcher's limit.
            const int chunk = (kVertexBuilderMaxVerts / 3) * 3;
            for (unsigned first = 0; first < cmd.ElemCount; first += unsigned(chunk)) {
                const int n = int(std::min<unsigned>(unsigned(chunk), cmd.ElemCount - first));
                auto* out = static_cast<DrawVertex24*>(VertexBuilder_AllocVerts(kPrimTriangleList, texture, 24, n));
                if (!out) break;
                // The batcher takes no index buffer: each index becomes a vertex of its own.
                for (int i = 0; i < n; ++i) {
                    const ImDrawVert& v = vertices[indices[first + unsigned(i)]];
                    out[i] = {v.uv.x, v.uv.y, v.col, (v.pos.x - origin.x) * scale.x, (v.pos.y - origin.y) * scale.y, 0};
                }
            }
        }
    }
    VertexBuilder_Flush();
    Overlay_PopScreenState(saved);
    // The scissor is not among the saved states: the game draws with the whole client area.
    GR_D3D_SetScissor(0, 0, Window_ClientWidth(), Window_ClientHeight());
}

void Overlay_CreateAtlasTexture() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    OverlayTexture& t = Overlay_State().atlasTexture;
    if (t.id >= 0) GR_Texture_Free(t.id);
    t.id = GR_Texture_CreateFromPixels(w, h, pixels, w * h * 4, 6);
    // The UI holds the device texture itself, so it is loaded now rather than by a worker later.
    TexturePage* page = t.id >= 0 ? GR_Texture_Fetch(t.id, {.synchronous = true}) : nullptr;
    t.texture = page ? page->texture : nullptr;
    atlas->SetTexID(static_cast<ImTextureID>(t.texture));
}

GRTexture* Overlay_AtlasTexture() { return Overlay_State().atlasTexture.texture; }

void Overlay_ForgetAtlasTexture() { Overlay_State().atlasTexture = {}; }

void Overlay_ProcessFontRequests() {
    std::vector<DebugFontGlyphs> requests = DebugView_TakeFontGlyphs();
    if (requests.empty()) return;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (DebugFontGlyphs& r : requests) {
        // The library stops the process on a file that is no font, so only font files go in.
        if (!LooksLikeFont(r.data)) {
            Console_Printf("Debug overlay: a glyph file is not a TrueType or OpenType font\n");
            continue;
        }
        // The atlas keeps its own copy: it reads the file again whenever it is rebuilt, so data freed
        // with the request would be read after its release by the next merge.
        void* copy = IM_ALLOC(r.data.size());
        std::copy(r.data.begin(), r.data.end(), static_cast<uint8_t*>(copy));
        ImFontConfig config;
        config.MergeMode = true;
        config.FontDataOwnedByAtlas = true;
        if (!atlas->AddFontFromMemoryTTF(copy, int(r.data.size()), float(r.size), &config, GlyphRanges(r.range)))
            Console_Printf("Debug overlay: a glyph file could not be merged\n");
    }
    atlas->Build();
    Overlay_CreateAtlasTexture();
}
