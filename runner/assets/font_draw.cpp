// A font's line drawing: one textured quad per glyph (with a one-texel border) for bitmap and
// FreeType fonts, one sprite frame per glyph for sprite fonts. The five methods differ only in how
// the quads are scaled and placed, so one walk serves them all.
#include <algorithm>
#include <cmath>

#include "runner/assets/font.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/draw_state.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/colour.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;
constexpr uint32_t kSpace = 32;

// Where the glyph images are.
struct GlyphPage {
    GRTexture* texture = nullptr;
    float texelWidth = 0, texelHeight = 0;
    int originX = 0, originY = 0;  // the glyphs' coordinates are relative to this
};

bool PageOf(const CFontVH& font, GlyphPage* page) {
    const TexturePage* entry = nullptr;
    if (font.IsFreeType()) {
        if (font.GetCacheTexture() >= 0) entry = GR_Texture_GetEntry(font.GetCacheTexture());
    } else if (const TexturePageEntry* tpe = font.GetTexture()) {
        entry = GR_Texture_Fetch(tpe->texture, {.viaGroup = true});
        page->originX = tpe->x;
        page->originY = tpe->y;
    }
    if (!entry || !entry->texture) return false;
    page->texture = entry->texture;
    page->texelWidth = entry->texelWidth;
    page->texelHeight = entry->texelHeight;
    return true;
}

uint32_t ColourWord(uint32_t colour, float alpha) {
    const float a = std::trunc(alpha * 255.0f);
    const uint32_t byte = a > 255.0f ? 255u : a < 0.0f ? 0u : uint32_t(a);
    return (colour & 0xFFFFFFu) | byte << 24;
}

// How one method scales and places its quads. Quad corners are measured from the line's start
// along the baseline (cos, -sin) and down (sin, cos); `top` is where the glyph tops are, down from y.
struct LineStyle {
    float advanceScale;        // pen advance and kerning
    float offsetScale;         // the glyph's offset and the spread along the line
    float borderX, borderY;    // the one-texel border before the glyph
    float spreadY;             // the spread above the glyph
    float sizeX, sizeY;        // per texel of the quad
    float top = 0;
    float angle = 0;           // degrees
    float spacing = 0, spaceGap = 0;
    bool spaced = false;
    // Gradient across the line: corner colours c1..c4 (top-left clockwise).
    bool gradient = false;
    uint32_t c[4] = {};
    uint32_t colour = 0xFFFFFF;
    float alpha = 1;
    // Sprite fonts: where the frame's origin goes relative to the pen.
    enum { ORIGIN_AT_PEN, ORIGIN_SCALED, ORIGIN_ROTATED } spriteOrigin = ORIGIN_AT_PEN;
    float spriteXScale = 1, spriteYScale = 1;
};

class LineWalk {
public:
    LineWalk(CFontVH& font, const LineStyle& style, float x, float y, const uint32_t* text)
        : font_(font), st_(style), text_(text) {
        const float a = style.angle * kDegToRad;
        cos_ = std::cos(a);
        sin_ = std::sin(a);
        x_ = x + style.top * sin_;
        y_ = y + style.top * cos_;
        if (style.gradient) width_ = float(font.LineWidth(text, 0));
    }

    void Run() {
        const bool sprite = font_.spriteIndex >= 0;
        GlyphPage page;
        if (!sprite && !PageOf(font_, &page)) return;
        const float spread = font_.IsSDFEnabled() ? float(font_.sdfSpread) : 0.0f;
        const FontGlyph* prev = nullptr;
        uint32_t prevCode = 0;
        float pen = 0, d = 0;
        for (const uint32_t* p = text_; p && *p; ++p) {
            const uint32_t code = *p;
            const FontGlyph* g = font_.GetGlyph(code, true);
            if (!g) {
                if (st_.spaced) {
                    pen += st_.spacing;
                    prev = nullptr;
                }
                continue;
            }
            if (!sprite && prev && g->kerningCount > 0) pen += float(g->FindKerning(uint16_t(prevCode))) * st_.advanceScale;
            const float step = float(g->shift) * font_.xScale;
            if (sprite)
                SpriteGlyph(*g, code, pen, d, step);
            else if (g->w > 0 && g->h > 0 && g->x != kGlyphNotCached)
                Quad(page, *g, pen, spread, d, step);
            pen += float(g->shift) * st_.advanceScale;
            d += step;
            if (st_.spaced) pen += st_.spacing + (code == kSpace ? st_.spaceGap : 0.0f);
            prev = g;
            prevCode = code;
        }
    }

private:
    // A point `along` the baseline and `down` from the line's start, on screen.
    void At(float along, float down, float* x, float* y) const {
        *x = x_ + along * cos_ + down * sin_;
        *y = y_ - along * sin_ + down * cos_;
    }

    void Colours(float d, float step, uint32_t out[4]) const {
        if (!st_.gradient) {
            const uint32_t word = ColourWord(st_.colour, st_.alpha);
            for (int k = 0; k < 4; ++k) out[k] = word;
        } else {
            const double t0 = width_ != 0 ? d / width_ : 0, t1 = width_ != 0 ? (d + step) / width_ : 0;
            out[0] = ColourWord(Colour_Merge(st_.c[0], st_.c[1], t0), st_.alpha);
            out[1] = ColourWord(Colour_Merge(st_.c[0], st_.c[1], t1), st_.alpha);
            out[2] = ColourWord(Colour_Merge(st_.c[3], st_.c[2], t1), st_.alpha);
            out[3] = ColourWord(Colour_Merge(st_.c[3], st_.c[2], t0), st_.alpha);
        }
        for (int k = 0; k < 4; ++k) out[k] = GR_Colour_TagCorner(out[k], k);
    }

    void Quad(const GlyphPage& page, const FontGlyph& g, float pen, float spread, float d, float step) const {
        const float left = pen + (float(g.offset) - spread) * st_.offsetScale - st_.borderX;
        const float top = -(st_.spreadY * spread) - st_.borderY;
        const float w = float(g.w + 2) * st_.sizeX, h = float(g.h + 2) * st_.sizeY;
        float x[4], y[4];
        At(left, top, &x[0], &y[0]);
        At(left + w, top, &x[1], &y[1]);
        At(left + w, top + h, &x[2], &y[2]);
        At(left, top + h, &x[3], &y[3]);
        const float px = float(page.originX + g.x - 1), py = float(page.originY + g.y - 1);
        uint32_t colours[4];
        Colours(d, step, colours);
        GR_Texture_DrawQuad(page.texture, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], px * page.texelWidth,
                            py * page.texelHeight, (px + float(g.w + 2)) * page.texelWidth,
                            (py + float(g.h + 2)) * page.texelHeight, colours);
    }

    void SpriteGlyph(const FontGlyph& g, uint32_t code, float pen, float d, float step) const {
        const CSprite* sprite = Sprite_Get(font_.spriteIndex);
        if (!sprite || code == kSpace) return;
        const float xs = st_.spriteXScale, ys = st_.spriteYScale;
        float along = pen + float(g.offset) * st_.offsetScale, down = 0;
        switch (st_.spriteOrigin) {
            case LineStyle::ORIGIN_AT_PEN: break;
            case LineStyle::ORIGIN_SCALED:
                along += float(sprite->xOrigin) * xs;
                down += float(sprite->yOrigin) * ys;
                break;
            case LineStyle::ORIGIN_ROTATED:
                along += float(sprite->xOrigin) * xs;
                down += float(sprite->yOrigin) * xs;
                break;
        }
        float x, y;
        At(along, down, &x, &y);
        if (!st_.gradient) {
            sprite->Draw(float(g.w), x, y, xs, ys, st_.angle, st_.colour, st_.alpha);
            return;
        }
        uint32_t colours[4];
        Colours(d, step, colours);
        // The general part-drawing places the frame's top-left; the origin still offsets the glyph.
        At(along - float(sprite->xOrigin) * xs, down - float(sprite->yOrigin) * ys, &x, &y);
        sprite->DrawGeneral(float(g.w), 0, 0, float(sprite->width), float(sprite->height), x, y, xs, ys, st_.angle,
                            colours[0] & 0xFFFFFFu, colours[1] & 0xFFFFFFu, colours[2] & 0xFFFFFFu,
                            colours[3] & 0xFFFFFFu, st_.alpha);
    }

    CFontVH& font_;
    const LineStyle& st_;
    const uint32_t* text_;
    float x_ = 0, y_ = 0, cos_ = 1, sin_ = 0, width_ = 0;
};

// DrawLine and DrawLineSpaced: the border and the spread are unscaled pixels.
LineStyle Untransformed(const CFontVH& f, uint32_t colour, float alpha) {
    LineStyle s{f.xScale, f.xScale, 1, 1, 1, f.xScale, f.yScale};
    s.top = -float(f.ascenderOffset) * f.yScale;
    s.colour = colour;
    s.alpha = alpha;
    s.spriteXScale = f.xScale;
    s.spriteYScale = f.yScale;
    return s;
}

// The transformed forms scale everything by the argument scales times the font's.
LineStyle Transformed(const CFontVH& f, float xscale, float yscale, float angle) {
    const float xs = xscale * f.xScale, ys = yscale * f.yScale;
    LineStyle s{xs, xs, xs, ys, ys, xs, ys};
    s.top = -float(f.ascenderOffset) * ys;
    s.angle = angle;
    s.spriteXScale = xs;
    s.spriteYScale = ys;
    if (std::fabs(angle) >= 0.001f) s.spriteOrigin = LineStyle::ORIGIN_ROTATED;
    return s;
}

void SetGradient(LineStyle& s, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    s.gradient = true;
    s.c[0] = c1, s.c[1] = c2, s.c[2] = c3, s.c[3] = c4;
    s.alpha = alpha;
}

}  // namespace

void CFontVH::DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) {
    LineWalk(*this, Untransformed(*this, colour, alpha), x, y, text).Run();
}

void CFontVH::DrawLineColour(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha) {
    LineStyle s = Untransformed(*this, 0, alpha);
    // The general part-drawing: offsets unscaled, and a FreeType glyph at its own size.
    s.offsetScale = 1;
    if (IsFreeType()) s.sizeX = s.sizeY = 1;
    SetGradient(s, c1, c2, c3, c4, alpha);
    LineWalk(*this, s, x, y, text).Run();
}

void CFontVH::DrawLineSpaced(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float spacing,
                             float spaceGap, const FontEffects*, bool baseline) {
    LineStyle s = Untransformed(*this, colour, alpha);
    s.top = baseline ? float(lineHeight - ascender - ascenderOffset) * yScale : 0.0f;
    s.spaced = true;
    s.spacing = spacing;
    s.spaceGap = spaceGap;
    s.spriteOrigin = LineStyle::ORIGIN_SCALED;
    LineWalk(*this, s, x, y, text).Run();
}

void CFontVH::DrawLineTransformed(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha) {
    LineStyle s = Transformed(*this, xscale, yscale, angle);
    s.colour = colour;
    s.alpha = alpha;
    LineWalk(*this, s, x, y, text).Run();
}

void CFontVH::DrawLineTransformedColour(float x, float y, const uint32_t* text, float xscale, float yscale,
                                        float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    LineStyle s = Transformed(*this, xscale, yscale, angle);
    s.spriteOrigin = LineStyle::ORIGIN_AT_PEN;
    SetGradient(s, c1, c2, c3, c4, alpha);
    LineWalk(*this, s, x, y, text).Run();
}
