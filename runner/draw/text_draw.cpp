// Placing and drawing broken lines with the current font, and measuring them. Each operation breaks
// the text into its own list, freed on every exit.
#include <cmath>

#include "runner/draw/draw_state.h"
#include "runner/draw/text_face.h"
#include "runner/draw/text_layout.h"
#include "runner/draw/text_passes.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

// The current font's face with the text broken into `list`; null when there is nothing to draw.
TextFace* Broken(const char* text, int32_t width, TextLineList* list) {
    TextFace* face = Text_CurrentFace();
    GR_Text_BreakLines(text, width, list);
    return face && list->count > 0 ? face : nullptr;
}

// A separation below 0 asks for the font's own line height.
int32_t Separation(TextFace* face, int32_t sep) { return sep < 0 ? face->GetLineHeight() : sep; }

// Where a line starts against the x asked for, by the horizontal alignment; whole pixels, as the
// widths are measured without character spacing.
int32_t HOffset(TextFace* face, const uint32_t* line) {
    const int w = face->LineWidth(line, 0);
    switch (GR_Text_GetHAlign()) {
        case 1: return -(w / 2);
        case 2: return -w;
        default: return 0;
    }
}

// The untransformed operations: `drawLine(face, x, y, line)`; `gradientRows` places the block by
// the whole separation of each line (the colour form) instead of the line height.
template <class DrawLine>
void DrawFlat(float x, float y, const char* text, int32_t sep, int32_t width, bool gradientRows,
              DrawLine drawLine) {
    TextLineList list;
    TextFace* face = Broken(text, width, &list);
    if (!face) return;
    const int32_t h = face->GetLineHeight();
    sep = Separation(face, sep);
    const int32_t n = list.count;
    const int32_t valign = GR_Text_GetVAlign();
    if (gradientRows) {
        if (valign == 1) y -= float(sep * n / 2);
        if (valign == 2) y -= float(sep * n);
    } else {
        if (valign == 1) y -= float(h / 2) + float(sep * (n - 1) / 2);
        if (valign == 2) y -= float(h) + float(sep * (n - 1));
    }
    Text_DrawPasses(face, nullptr, [&](bool shadow) {
        float ox = 0, oy = 0;
        if (shadow) face->ShadowOffset(nullptr, &ox, &oy);
        float ly = y + oy;
        for (TextLine* l = list.head; l; l = l->next) {
            drawLine(face, x + float(HOffset(face, l->text)) + ox, ly, l->text);
            ly += float(sep);
        }
    });
}

// The scaled and turned operations: each line steps along the rotated y axis by the scaled
// separation, and the alignments move the block along the rotated axes.
template <class DrawLine>
void DrawRotated(float x, float y, const char* text, int32_t sep, int32_t width, float xscale, float yscale,
                 float angle, DrawLine drawLine) {
    TextLineList list;
    TextFace* face = Broken(text, width, &list);
    if (!face) return;
    sep = Separation(face, sep);
    const float a = angle * kDegToRad, s = std::sin(a), c = std::cos(a);
    const float n = float(list.count);
    const int32_t valign = GR_Text_GetVAlign();
    if (valign == 1 || valign == 2) {
        const float part = valign == 1 ? 0.5f : 1.0f;
        y -= n * c * yscale * float(sep) * part;
        x -= n * s * yscale * float(sep) * part;
    }
    const float stepX = s * yscale * float(sep), stepY = c * yscale * float(sep);
    Text_DrawPasses(face, nullptr, [&](bool shadow) {
        float dx = 0, dy = 0;
        if (shadow) {
            float offX = 0, offY = 0;
            face->ShadowOffset(nullptr, &offX, &offY);
            // The shadow's offset turns with the text.
            const float ox = offX * xscale * face->ScaleX(), oy = offY * yscale * face->ScaleY();
            dx = ox * c + oy * s;
            dy = -ox * s + oy * c;
        }
        float lx = x + dx, ly = y + dy;
        for (TextLine* l = list.head; l; l = l->next) {
            const float w = float(face->LineWidth(l->text, 0));
            const int32_t halign = GR_Text_GetHAlign();
            const float off = halign == 1 ? -(w * xscale * 0.5f) : halign == 2 ? -(w * xscale) : 0.0f;
            drawLine(face, lx + off * c, ly - off * s, l->text);
            lx += stepX;
            ly += stepY;
        }
    });
}

uint32_t Colour() { return GR_Draw_GetColour() & 0xFFFFFFu; }

}  // namespace

void GR_Text_Draw(float x, float y, const char* text, int32_t sep, int32_t width) {
    const uint32_t colour = Colour();
    const float alpha = GR_Draw_GetAlpha();
    DrawFlat(x, y, text, sep, width, false, [&](TextFace* f, float lx, float ly, const uint32_t* line) {
        f->DrawLine(lx, ly, line, colour, alpha);
    });
}

void GR_Text_DrawColour(float x, float y, const char* text, int32_t sep, int32_t width, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha) {
    DrawFlat(x, y, text, sep, width, true, [&](TextFace* f, float lx, float ly, const uint32_t* line) {
        f->DrawLineColour(lx, ly, line, c1, c2, c3, c4, alpha);
    });
}

void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xscale,
                             float yscale, float angle) {
    const uint32_t colour = Colour();
    const float alpha = GR_Draw_GetAlpha();
    DrawRotated(x, y, text, sep, width, xscale, yscale, angle,
                [&](TextFace* f, float lx, float ly, const uint32_t* line) {
                    f->DrawLineTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
                });
}

void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t sep, int32_t width, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha) {
    DrawRotated(x, y, text, sep, width, xscale, yscale, angle,
                [&](TextFace* f, float lx, float ly, const uint32_t* line) {
                    f->DrawLineTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
                });
}

int32_t GR_Text_Width(const char* text, int32_t, int32_t width) {
    TextLineList list;
    TextFace* face = Broken(text, width, &list);
    if (!face) return 0;
    int32_t widest = face->LineWidth(list.head->text, 0);
    for (TextLine* l = list.head->next; l; l = l->next) {
        const int32_t w = face->LineWidth(l->text, 0);
        if (w > widest) widest = w;
    }
    return widest;
}

int32_t GR_Text_Height(const char* text, int32_t sep, int32_t width) {
    TextLineList list;
    TextFace* face = Broken(text, width, &list);
    if (!face) return 0;
    const int32_t h = face->GetLineHeight();
    return h + Separation(face, sep) * (list.count - 1);
}
