#pragma once
// The SDF effect passes: text in an SDF font is drawn through one of three shaders (plain edge,
// core with glow and outline, blurred drop shadow) whose uniforms come from the font's effect
// settings, with the glyph texture sampled linearly. Main thread only.
#include <cstdint>

class CFontVH;
struct FontEffects;

constexpr int kSDFUniformCount = 10;

// The passes' shaders, uniform handles and the pass in progress (part of the asset area's state).
struct SDFPasses {
    int shaders[3] = {-1, -1, -1};        // plain, effects, blur: shader indices, -1 when the game data lacks one
    int uniforms[kSDFUniformCount] = {};  // the effect and blur shaders' uniform handles; -1 when missing
    int mode = -1;    // the pass in progress: -1 none, 0 plain, 1 effects, 2 blur
    int sampler = 0;  // the texture stage the pass's shader samples the glyphs from
    // That stage's magnification and minification filters before the pass set them linear.
    uint32_t savedMag = 0, savedMin = 0;
};

// Looks the three shaders and their uniforms up by name; a missing one stays unset.
void Font_FindSDFShaders();
// Whether text in this font gets a drop shadow pass (`effects` null: the font's own).
bool Font_HasShadowPass(CFontVH* font, const FontEffects* effects);
// Sets one pass up; does nothing while a pass is active or under a user shader.
void Font_BeginSDFPass(CFontVH* font, bool shadowPass, const FontEffects* effects);
void Font_EndSDFPass();
// Ends the shadow pass and begins the normal one, keeping the linear filter set between them.
void Font_NextSDFPass(CFontVH* font, const FontEffects* effects);
// The mode of the pass in progress: -1 none, 0 plain, 1 effects, 2 blur.
int Font_SDFPassMode();
