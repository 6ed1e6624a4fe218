// The font table as text drawing's face source, and the font's face operations that are not line
// drawing (font_draw.cpp).
#include "runner/assets/default_font.h"
#include "runner/assets/font.h"
#include "runner/assets/font_sdf_pass.h"
#include "runner/assets/font_table.h"

namespace {

TextFace* Find(int32_t index) { return Font_Get(index); }
TextFace* Fallback() { return DefaultFont(); }

// Functions are handed over rather than fonts, so each call sees the table as it stands at that
// moment.
[[maybe_unused]] const bool g_installed = TextFaces_Install({Find, Fallback, Font_Count});

}  // namespace

// Inside the class, Find is the member lookup, not the function above; a negative result means no
// glyph.
bool CFontVH::HasGlyph(uint32_t code) { return Find(code) >= 0; }

float CFontVH::RunWidth(const uint32_t* text, int n, float spacing) { return Font_RunWidth(this, text, n, spacing); }

void CFontVH::ShadowOffset(const FontEffects* own, float* x, float* y) const {
    // A given `own` replaces the font's settings entirely; the two are not merged.
    const FontEffects& e = own ? *own : effects;
    *x = e.dropShadowOffsetX;
    *y = e.dropShadowOffsetY;
}

bool CFontVH::HasShadowPass(const FontEffects* own) { return Font_HasShadowPass(this, own); }
// Pass state is shared, not held per font, so one pass must end before another font begins.
void CFontVH::BeginSDFPass(bool shadowPass, const FontEffects* own) { Font_BeginSDFPass(this, shadowPass, own); }
void CFontVH::EndSDFPass() { Font_EndSDFPass(); }
void CFontVH::NextSDFPass(const FontEffects* own) { Font_NextSDFPass(this, own); }
