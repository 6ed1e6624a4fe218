#include "runner/assets/font_sdf_pass.h"

#include <algorithm>

#include "runner/assets/assets_state.h"
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/assets/freetype_library.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/draw/app_surface.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/state_objects.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

enum Uniform {
    DRAW_GLOW, GLOW_MINMAX, GLOW_COL, DRAW_OUTLINE, OUTLINE_THRESH, OUTLINE_COL, CORE_THRESH, CORE_COL, BLUR_MINMAX,
    BLUR_COL, UNIFORM_COUNT
};
static_assert(UNIFORM_COUNT == kSDFUniformCount);
constexpr const char* kUniformNames[UNIFORM_COUNT] = {
    "vh_SDF_DrawGlow",      "vh_SDF_Glow_MinMax", "vh_SDF_Glow_Col",   "vh_SDF_DrawOutline", "vh_SDF_Outline_Thresh",
    "vh_SDF_Outline_Col",   "vh_SDF_Core_Thresh", "vh_SDF_Core_Col",   "vh_SDF_Blur_MinMax", "vh_SDF_Blur_Col"};
constexpr const char* kShaderNames[3] = {"__qb_sdf_shader", "__qb_sdf_effect_shader", "__qb_sdf_blur_shader"};

SDFPasses& Passes() { return Assets_State().sdf; }

void Forget() {
    SDFPasses& sdf = Passes();
    const int mode = sdf.mode;
    sdf = SDFPasses{};
    sdf.mode = mode;
    std::fill(std::begin(sdf.uniforms), std::end(sdf.uniforms), -1);
}

void Find(const GameDataFile&, const GameDataChunk&) { Font_FindSDFShaders(); }

// Runs after the shell has read the game data's shaders.
[[maybe_unused]] const bool g_registered =
    AssetChunkReaders_Register({GameData_Tag("SHDR"), Forget, Find, Forget, nullptr});

void Set(Uniform u, double a, double b = 0, double c = 0, double d = 0) {
    const double v[4] = {a, b, c, d};
    Shader_SetUniformF(Passes().uniforms[u], 4, v);
}
void SetOne(Uniform u, double a) {
    const double v[4] = {a, 0, 0, 0};
    Shader_SetUniformF(Passes().uniforms[u], 1, v);
}
void SetTwo(Uniform u, double a, double b) {
    const double v[4] = {a, b, 0, 0};
    Shader_SetUniformF(Passes().uniforms[u], 2, v);
}
void SetColour(Uniform u, uint32_t colour, float alpha) {
    Set(u, double(colour & 0xFF) / 255.0, double((colour >> 8) & 0xFF) / 255.0, double((colour >> 16) & 0xFF) / 255.0,
        alpha);
}

// The spread the thresholds are computed with: a FreeType font that never had one set uses the
// spread FreeType has in effect, so no threshold comes from 1 / 0.
int SpreadOf(const CFontVH* font) {
    if (font->sdfSpread > 0 || !font->IsFreeType()) return font->sdfSpread;
    return FreeType_Spread();
}

}  // namespace

void Font_FindSDFShaders() {
    SDFPasses& sdf = Passes();
    Forget();
    for (int i = 0; i < 3; ++i) sdf.shaders[i] = Shader_Find(kShaderNames[i]);
    const Shader* effect = Shader_Get(sdf.shaders[1]);
    const Shader* blur = Shader_Get(sdf.shaders[2]);
    for (int u = DRAW_GLOW; u <= CORE_COL; ++u) sdf.uniforms[u] = effect ? Shader_FindUniform(effect, kUniformNames[u]) : -1;
    for (int u = BLUR_MINMAX; u <= BLUR_COL; ++u) sdf.uniforms[u] = blur ? Shader_FindUniform(blur, kUniformNames[u]) : -1;
}

bool Font_HasShadowPass(CFontVH* font, const FontEffects* effects) {
    const FontEffects& e = effects ? *effects : font->effects;
    return !Shader_Current() && font->IsSDFEnabled() && e.enabled && e.dropShadowEnabled;
}

namespace {

void SetConstants(const FontEffects& e, int mode, int spread) {
    const double s = spread > 0 ? 1.0 / (2.0 * spread) : 0.0;
    auto thr = [s](double v) { return std::clamp(1.0 - (v * s + 0.5), 0.001, 0.9999); };
    if (mode == 1) {
        SetOne(DRAW_GLOW, e.glowEnabled ? 1 : 0);
        SetTwo(GLOW_MINMAX, thr(e.thickness + e.glowEnd), thr(e.thickness + e.glowStart));
        SetColour(GLOW_COL, e.glowColour, e.glowAlpha);
        SetOne(DRAW_OUTLINE, e.outlineEnabled ? 1 : 0);
        SetOne(OUTLINE_THRESH, thr(e.thickness + e.outlineDistance));
        SetColour(OUTLINE_COL, e.outlineColour, e.outlineAlpha);
        SetOne(CORE_THRESH, thr(e.thickness));
        SetColour(CORE_COL, e.coreColour, e.coreAlpha);
    } else if (mode == 2) {
        const double h = e.dropShadowSoftness * 0.5;
        SetTwo(BLUR_MINMAX, thr(e.thickness + h), 1.0 - ((e.thickness - h) * s + 0.5));
        SetColour(BLUR_COL, e.dropShadowColour, e.dropShadowAlpha);
    }
}

int ModeOf(const FontEffects& e, bool shadowPass) { return !e.enabled ? 0 : shadowPass && e.dropShadowEnabled ? 2 : 1; }

}  // namespace

void Font_BeginSDFPass(CFontVH* font, bool shadowPass, const FontEffects* effects) {
    SDFPasses& sdf = Passes();
    const FontEffects& e = effects ? *effects : font->effects;
    const int spread = SpreadOf(font);
    if (font->IsFreeType() && spread != FreeType_Spread()) {
        FreeType_UseSpread(spread);
        if (FreeType_Spread() != spread)
            Console_PrintfDebug("Could not set spread value of %d for SDF rendering of font %s\n", spread,
                                font->name.empty() ? "unknown" : font->name.c_str());
    }
    if (Shader_Current()) return;
    const int mode = ModeOf(e, shadowPass);
    Shader* shader = Shader_Get(sdf.shaders[mode]);
    if (!shader || sdf.mode >= 0) return;
    Shader_SetPending(shader);
    Shader_Commit();
    SetConstants(e, mode, spread);
    sdf.sampler = std::max(shader->slots[SHADER_SLOT_BASE_TEXTURE], 0);
    const D3DSamplerBlock& block = GR_D3D_StateShadow().block.samplers[sdf.sampler];
    sdf.savedMag = block.magfilter;
    sdf.savedMin = block.minfilter;
    GR_D3D_SetSamplerState(sdf.sampler, SS::magfilter, 1);
    GR_D3D_SetSamplerState(sdf.sampler, SS::minfilter, 1);
    sdf.mode = mode;
}

void Font_NextSDFPass(CFontVH* font, const FontEffects* effects) {
    SDFPasses& sdf = Passes();
    const FontEffects& e = effects ? *effects : font->effects;
    const int spread = SpreadOf(font);
    Shader* shader = sdf.mode >= 0 ? Shader_Get(sdf.shaders[ModeOf(e, false)]) : nullptr;
    // Only the shader and its constants change: the filter stays linear when both passes sample
    // on one stage and the glyphs are made with the same spread.
    if (!shader || std::max(shader->slots[SHADER_SLOT_BASE_TEXTURE], 0) != sdf.sampler ||
        (font->IsFreeType() && spread != FreeType_Spread())) {
        Font_EndSDFPass();
        Font_BeginSDFPass(font, false, effects);
        return;
    }
    VertexBuilder_Flush();
    Shader_SetPending(shader);
    Shader_Commit();
    sdf.mode = ModeOf(e, false);
    SetConstants(e, sdf.mode, spread);
}

void Font_EndSDFPass() {
    SDFPasses& sdf = Passes();
    if (sdf.mode < 0) return;
    // The pass's glyph quads are still queued: draw them while the linear filter is set, or the
    // shader's flush below draws them with the filter put back (stair-stepped when scaled).
    VertexBuilder_Flush();
    GR_D3D_SetSamplerState(sdf.sampler, SS::magfilter, sdf.savedMag);
    GR_D3D_SetSamplerState(sdf.sampler, SS::minfilter, sdf.savedMin);
    Shader_SetPending(nullptr);
    Shader_Commit();
    sdf.mode = -1;
}

int Font_SDFPassMode() { return Passes().mode; }

namespace {

// Whether an SDF font is loaded. Any pass may come with it: the game's code gives a font its effects
// when it draws (a menu text turns its drop shadow on right before drawing itself), so the settings
// a font has at the first presents do not tell which passes the next room draws.
bool AnSDFFont() {
    for (int32_t i = 0; i < Font_Count(); ++i)
        if (const CFontVH* font = Font_Get(i); font && font->IsSDFEnabled()) return true;
    return false;
}

// One pass's shader drawn as a pass draws it (linear filter, white vertices) over a texture shaped as
// glyph pages are (power-of-two width, other height), so a software driver compiles that variant
// here rather than in the frame that first shows such text.
void WarmUp(int mode) {
    SDFPasses& sdf = Passes();
    Shader* shader = Shader_Get(sdf.shaders[mode]);
    if (!shader || Shader_Current() || sdf.mode >= 0 || !AnSDFFont()) return;
    Shader_SetPending(shader);
    Shader_Commit();
    const int sampler = std::max(shader->slots[SHADER_SLOT_BASE_TEXTURE], 0);
    const D3DSamplerBlock& block = GR_D3D_StateShadow().block.samplers[sampler];
    const uint32_t mag = block.magfilter, min = block.minfilter;
    GR_D3D_SetSamplerState(sampler, SS::magfilter, 1);
    GR_D3D_SetSamplerState(sampler, SS::minfilter, 1);
    const int shapes[][2] = {{2, 3}};
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    GR_D3D_WarmUpTexturedQuads(shapes, 1, white);
    GR_D3D_SetSamplerState(sampler, SS::magfilter, mag);
    GR_D3D_SetSamplerState(sampler, SS::minfilter, min);
    Shader_SetPending(nullptr);
    Shader_Commit();
}

// After the first frames, one pass a present, the costliest (the blurred shadow) first: the
// game's shaders come with its data, after the device's own warm-up.
[[maybe_unused]] const bool g_warmUps = [] {
    GR_D3D_WarmUpAfterPresent(2, [] { WarmUp(2); }, AppSurface_HasDepth);
    GR_D3D_WarmUpAfterPresent(3, [] { WarmUp(1); }, AppSurface_HasDepth);
    GR_D3D_WarmUpAfterPresent(4, [] { WarmUp(0); }, AppSurface_HasDepth);
    return true;
}();

}  // namespace
