// Laying out and drawing the text elements of room layers: paragraphs, greedy word wrapping in
// float widths with character spacing, and the alignments including justification.
#include "runner/draw/draw_state.h"
#include "runner/draw/text_face.h"
#include "runner/draw/text_layout.h"
#include "runner/draw/text_passes.h"

namespace {

constexpr uint32_t kCR = 13, kLF = 10, kSpace = 32;

// One layout pass over a decoded text; lines are written into the list's own buffer.
struct Layout {
    TextLineList* list;  // the lines being made
    TextFace* face;      // the current font
    // Line height, the extra spacings, a space's advance (spacing included) and the frame's width,
    // all in pixels.
    float h, lineSpacing, paragraphSpacing, charSpacing, spaceWidth, frameWidth;
    float running = 0;  // y of the next line
    float widest = 0;   // the widest line so far

    TextLine* Line(uint32_t* text, float width, int32_t words) {
        TextLine* l = list->Append(text);
        l->width = width;
        l->words = words;
        l->y = running;
        running += h + lineSpacing;
        if (width > widest) widest = width;
        return l;
    }

    // Words of [r, end) written from w with single spaces, one line at a time; w never passes r.
    void Wrap(uint32_t* r, uint32_t* end, uint32_t*& w) {
        while (r < end && *r == kSpace) ++r;
        if (r == end) {
            running += h + lineSpacing + paragraphSpacing;
            return;
        }
        uint32_t* lineStart = w;
        float width = 0;
        int32_t words = 0;
        while (r < end) {
            uint32_t* word = r;
            while (r < end && *r != kSpace) ++r;
            const int len = int(r - word);
            const float ww = face->RunWidth(word, len, charSpacing);
            const float space = words > 0 ? spaceWidth : 0;
            if (words > 0 && width + space + ww > frameWidth) {
                *w++ = 0;
                Line(lineStart, width, words);
                lineStart = w;
                width = 0;
                words = 0;
            }
            if (words > 0) *w++ = kSpace;
            for (int i = 0; i < len; ++i) *w++ = word[i];
            width += (words > 0 ? spaceWidth : 0) + ww;
            ++words;
            while (r < end && *r == kSpace) ++r;
        }
        *w++ = 0;
        Line(lineStart, width, words)->last = true;
        running += paragraphSpacing;
    }
};

}  // namespace

void GR_Text_LayoutElement(const char* text, TextLineList* list, float frameWidth, float frameHeight,
                           int32_t alignment, bool wrap, float charSpacing, float lineSpacing,
                           float paragraphSpacing, float* widest, float* totalHeight) {
    list->Decode(text);
    TextFace* face = Text_CurrentFace();
    *widest = 0;
    *totalHeight = 0;
    if (!face) return;
    Layout lay{list, face, float(face->UnscaledLineHeight()), lineSpacing, paragraphSpacing, charSpacing,
               float(face->GetAdvance(kSpace)) * face->ScaleX() + charSpacing, frameWidth};
    uint32_t* b = list->buffer;
    uint32_t* const n = b + list->length;
    uint32_t* w = b;
    TextLine* lastLine = nullptr;
    // Paragraphs end at CR, LF, CR LF or LF CR; each pair counts as one break.
    for (uint32_t* p = b; p < n;) {
        uint32_t* end = p;
        while (end < n && *end != kCR && *end != kLF) ++end;
        uint32_t* next = end < n ? end + 1 : n;
        if (next < n && ((*end == kCR && *next == kLF) || (*end == kLF && *next == kCR))) ++next;
        if (wrap) {
            lay.Wrap(p, end, w);
        } else {
            *end = 0;
            lastLine = lay.Line(p, float(face->LineWidth(p, int(charSpacing))), 0);
            lastLine->last = true;
        }
        p = next;
    }
    if (!wrap && lastLine) lay.running += paragraphSpacing;
    // The spacing after the last line is no part of the block.
    const float total = lay.running - lineSpacing - paragraphSpacing;
    if (wrap) {
        const float free = frameHeight - total;
        const int32_t valign = (alignment >> 8) & 0xFF;
        const float move = valign == 1 ? free * 0.5f : valign == 2 ? free : 0.0f;
        for (TextLine* l = list->head; l; l = l->next) l->y += move;
    }
    const int32_t halign = alignment & 0xFF;
    const float room = wrap ? frameWidth : lay.widest;
    for (TextLine* l = list->head; l; l = l->next) {
        const float free = room - l->width;
        if (halign == 2) l->x = free;
        if (halign == 1) l->x = free * 0.5f;
        if (halign == 3 && !l->last && l->words > 1) l->gap = free / float(l->words - 1);
    }
    *widest = lay.widest;
    *totalHeight = list->count > 0 || lay.running > 0 ? total : 0;
}

void GR_Text_DrawElementLines(float x, float y, TextLineList* list, float charSpacing, const FontEffects* effects,
                              bool baseline) {
    TextFace* face = Text_CurrentFace();
    if (!face || !list || list->count == 0) return;
    const uint32_t colour = GR_Draw_GetColour() & 0xFFFFFFu;
    const float alpha = GR_Draw_GetAlpha();
    Text_DrawPasses(face, effects, [&](bool shadow) {
        float ox = 0, oy = 0;
        if (shadow) face->ShadowOffset(effects, &ox, &oy);
        for (TextLine* l = list->head; l; l = l->next)
            face->DrawLineSpaced(x + l->x + ox, y + l->y + oy, l->text, colour, alpha, charSpacing, l->gap, effects,
                                 baseline);
    });
}
