// Text elements and framed text blocks. A wrapped block that overflows its frame by more than 2
// pixels is clipped to the frame with the stencil; clip levels nest, each one a stencil value deeper.
#include "runner/core/draw_state.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/layer_elements.h"
#include "runner/draw/text_layout.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/layers/layer_records.h"
#include "runner/core/core_state.h"

namespace {
constexpr int kTriangleStrip = 5;
constexpr int kSavedStates[kTextClipSavedStates] = {
    RS::stencilref,       RS::stencilenable,   RS::stencilfunc,  RS::stencilpass, RS::colorwriteenable,
    RS::zwriteenable,     RS::alphatestenable, RS::alphatestref, RS::alphatestfunc};

TextClipState& TextClipRecord() { return DrawArea_State().textClip; }

// The value the first clip level saved for the state.
uint32_t SavedState(int state) {
    for (int i = 0; i < kTextClipSavedStates; ++i)
        if (kSavedStates[i] == state) return TextClipRecord().saved[i];
    return 0;
}

void Set(int state, uint32_t value) { GR_RenderStates().SetRenderState(state, value); }

bool AlphaTestWasOff() { return SavedState(RS::alphatestenable) == 0; }

void AlphaTestForShape() {
    if (!AlphaTestWasOff()) return;
    Set(RS::alphatestenable, 1);
    Set(RS::alphatestref, 0);
    Set(RS::alphatestfunc, 5);
}

void FrameShape(int32_t w, int32_t h) {
    auto* v = static_cast<DrawVertex16*>(DrawBatch_Alloc(kTriangleStrip, nullptr, 16, 4));
    const float x1 = float(w + 1), y1 = float(h + 1), z = Core_State().draw.depth;
    v[0] = {0, 0, z, 0xFFFFFFFF};
    v[1] = {x1, 0, z, 0xFFFFFFFF};
    v[2] = {0, y1, z, 0xFFFFFFFF};
    v[3] = {x1, y1, z, 0xFFFFFFFF};
    VertexBuilder_Flush();
}

// The frame's shape raises the stencil to this level's value where the text may draw; the first level
// saves the render states it changes, and nested levels write only the stencil.
void PushClip(int32_t w, int32_t h) {
    TextClipState& clip = TextClipRecord();
    if (clip.levels == 0) {
        for (int i = 0; i < kTextClipSavedStates; ++i)
            clip.saved[i] = GR_RenderStates().GetRenderState(kSavedStates[i]);
        Set(RS::stencilenable, 1);
    }
    ++clip.levels;
    const bool nested = clip.levels > 1;
    Set(RS::stencilref, uint32_t(clip.levels));
    Set(RS::stencilfunc, 5);
    Set(RS::stencilpass, 3);
    Set(RS::colorwriteenable, 0);
    Set(RS::zwriteenable, 0);
    AlphaTestForShape();
    FrameShape(w, h);
    Set(RS::stencilpass, 7);
    Set(RS::stencilfunc, nested ? 3 : 4);
    Set(RS::colorwriteenable, nested ? 0 : SavedState(RS::colorwriteenable));
    Set(RS::zwriteenable, nested ? 0 : SavedState(RS::zwriteenable));
    if (AlphaTestWasOff()) {
        Set(RS::alphatestenable, SavedState(RS::alphatestenable));
        Set(RS::alphatestref, SavedState(RS::alphatestref));
        Set(RS::alphatestfunc, SavedState(RS::alphatestfunc));
    }
}

// The frame's shape lowers the stencil by one again; the last level puts the saved states back.
void PopClip(int32_t w, int32_t h) {
    AlphaTestForShape();
    Set(RS::stencilpass, 2);
    Set(RS::stencilfunc, 3);
    Set(RS::colorwriteenable, 0);
    Set(RS::zwriteenable, 0);
    FrameShape(w, h);
    TextClipState& clip = TextClipRecord();
    if (--clip.levels > 0) return;
    for (int i = 0; i < kTextClipSavedStates; ++i)
        if (clip.saved[i] != kTextClipNotSaved) Set(kSavedStates[i], clip.saved[i]);
}

// E = T(-origin) S(scale) R(angle) T(x, y), each only where it is not the identity.
bool ElementMatrix(const TextElement* e, Matrix* out) {
    Matrix m = Matrix_Identity(), step;
    bool any = false;
    auto then = [&](const Matrix& s) {
        Matrix_MultiplyAlias(&m, m, s);
        any = true;
    };
    auto translation = [&](float x, float y) {
        step = Matrix_Identity();
        step.m[12] = x;
        step.m[13] = y;
        then(step);
    };
    if (e->xOrigin != 0 || e->yOrigin != 0) translation(-e->xOrigin, -e->yOrigin);
    if (e->xScale != 1 || e->yScale != 1) {
        step = Matrix_Identity();
        step.m[0] = e->xScale;
        step.m[5] = e->yScale;
        then(step);
    }
    if (e->angle != 0) {
        Matrix_BuildRotationZ(&step, e->angle);
        then(step);
    }
    if (e->x != 0 || e->y != 0) translation(e->x, e->y);
    *out = m;
    return any;
}
}  // namespace

// Drawn with the block's own font, colour and alpha in place of the current ones, which are put back.
void Draw_TextBlock(const char* text, int32_t font, uint32_t colour, float alpha, int32_t frameWidth,
                    int32_t frameHeight, int32_t alignment, bool wrap, float charSpacing, float lineSpacing,
                    float paragraphSpacing, const FontEffects* effects, bool baseline) {
    const int32_t savedFont = GR_Text_GetFont();
    const uint32_t savedColour = GR_Draw_GetColour();
    const float savedAlpha = GR_Draw_GetAlpha();
    GR_Text_SetFont(font);
    GR_Draw_SetColour(int32_t(colour));
    GR_Draw_SetAlpha(alpha);
    TextLineList lines;
    float widest = 0, height = 0;
    GR_Text_LayoutElement(text, &lines, float(frameWidth), float(frameHeight), alignment, wrap, charSpacing,
                          lineSpacing, paragraphSpacing, &widest, &height);
    const bool clip = wrap && (widest > float(frameWidth) + 2 || height > float(frameHeight) + 2);
    if (clip) PushClip(frameWidth, frameHeight);
    GR_Text_DrawElementLines(0, 0, &lines, charSpacing, effects, baseline);
    if (clip) PopClip(frameWidth, frameHeight);
    GR_Text_SetFont(savedFont);
    GR_Draw_SetColour(int32_t(savedColour));
    GR_Draw_SetAlpha(savedAlpha);
}

void Draw_TextElement(const CRoomLayer*, const TextElement* e) {
    if (!e->text) return;
    Matrix world, element;
    GR_Matrix_Get(2, &world);
    const bool moved = ElementMatrix(e, &element);
    if (moved) {
        Matrix combined;
        Matrix_Multiply(&combined, element, world);
        GR_Matrix_Set(2, combined);
    }
    Draw_TextBlock(e->text, e->fontIndex, uint32_t(e->blend), e->alpha, int32_t(e->frameWidth),
                   int32_t(e->frameHeight), e->alignment, e->wrap, e->charSpacing, e->lineSpacing, 0, nullptr, false);
    if (moved) GR_Matrix_Set(2, world);
}
