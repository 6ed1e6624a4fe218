#pragma once
// The passes of one text drawing: the shadow pass first when the font has one (the caller moves it
// by the shadow offset), then the normal one; an SDF font wraps each in its shader set-up.
#include "runner/draw/text_face.h"

template <class DrawPass>
void Text_DrawPasses(TextFace* face, const FontEffects* effects, DrawPass draw) {
    const bool shadow = face->HasShadowPass(effects);
    const bool sdf = face->IsSDFEnabled();
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        const bool shadowPass = pass == 0;
        if (sdf && pass == 1 && shadow) face->NextSDFPass(effects);
        else if (sdf) face->BeginSDFPass(shadowPass, effects);
        draw(shadowPass);
    }
    if (sdf) face->EndSDFPass();
}
