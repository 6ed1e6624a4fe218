/*
 * Draws debug text and plain rectangles through the vertex batcher, using a fixed bitmap font. The
 * first DebugOverlay_BeginScreenDraw builds the font: it measures the glyphs from the image's
 * alpha and creates the texture, both kept in the shared overlay state. Drawing and width
 * measuring then read the same glyph table, so the font has to be built before either gives useful
 * results. DebugOverlay_EndScreenDraw pops the screen state that the begin call pushed.
 */
#include "runner/debug/overlay/debug_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/debug/overlay/overlay.h"
#include "runner/debug/overlay/overlay_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/image/raw_image.h"
#include "runner/gfx/texture_table.h"
#include "runner/particles/particle_shapes.h"

namespace {
constexpr int kFontImage = 15;
constexpr int kFontWidth = 256, kFontHeight = 128, kCell = 16;
constexpr int kFontLineHeight = 13;
constexpr int kSpaceWidth = 5;
constexpr float kDepth = 0.7f;
constexpr int kTriangleList = 4, kTriangleStrip = 5;

constexpr int kGlyphLimit = kDebugGlyphLimit;


// Each character sits at the top left of its 16 x 16 cell; its width is its inked columns plus one
// texel of spacing, its height the line height or its inked rows, at most 15.
void MeasureGlyphs(const uint8_t* rgba) {
    for (int c = 32; c < 128; ++c) {
        // Sixteen cells make a row: 'A' is 65, so cell 33, at x 16 and y 32.
        const int cell = c - 32, cx = (cell % 16) * kCell, cy = (cell / 16) * kCell;
        int right = 0, bottom = 0;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (rgba[(size_t(cy + y) * kFontWidth + size_t(cx + x)) * 4 + 3] != 0) {
                    right = x + 1 > right ? x + 1 : right;
                    bottom = y + 1 > bottom ? y + 1 : bottom;
                }
        DebugGlyph& g = Overlay_State().glyphs[c];
        g.x = uint8_t(cx), g.y = uint8_t(cy);
        // Ink in columns 0 to 6 gives right 7 and width 8. A space has no ink and would come out
        // one texel wide, so it has a fixed width.
        g.width = uint8_t(c == ' ' ? kSpaceWidth : right + 1);
        g.height = uint8_t(bottom > kFontLineHeight ? (bottom > 15 ? 15 : bottom) : kFontLineHeight);
    }
}

int Length(const char* text, int maxChars) {
    const int n = int(std::strlen(text));
    return maxChars >= 0 && maxChars < n ? maxChars : n;
}

void MakeFont() {
    uint32_t size = 0;
    const uint8_t* image = ShapeImage_Get(kFontImage, &size);
    int w = 0, h = 0;
    uint32_t kind = 0;
    // On a failed check the texture stays null, so the next DebugOverlay_BeginScreenDraw tries
    // again.
    if (!image || !RawImage_GetInfo(image, size, &w, &h, &kind) || w != kFontWidth || h != kFontHeight) return;
    MeasureGlyphs(image + 16);
    OverlayTexture& t = Overlay_State().debugFontTexture;
    t.id = GR_Texture_CreateFromImage(image, size);
    TexturePage* page = t.id >= 0 ? GR_Texture_Fetch(t.id, {.synchronous = true}) : nullptr;
    t.texture = page ? page->texture : nullptr;
}
}  // namespace

// Only the texture record is cleared; the glyph sizes stay, and the next begin call builds the
// font again.
void Overlay_ForgetDebugFont() { Overlay_State().debugFontTexture = {}; }

GRTexture* Overlay_DebugFontTexture() { return Overlay_State().debugFontTexture.texture; }
int Debug_LineHeight() { return kFontLineHeight + 2; }
const DebugGlyph& Debug_Glyph(int c) {
    static const DebugGlyph none{};
    return c >= 0 && c < kGlyphLimit ? Overlay_State().glyphs[c] : none;
}

void DebugOverlay_BeginScreenDraw() {
    OverlayState& o = Overlay_State();
    // The font comes first because its texture is handed to the pushed state. Begin calls are not
    // counted: a second one pushes nothing, and one end call pops.
    if (!o.debugFontTexture.texture) MakeFont();
    if (!o.debugScreen) o.debugScreen = Overlay_PushScreenState(o.debugFontTexture.texture);
}

void DebugOverlay_EndScreenDraw() {
    OverlayState& o = Overlay_State();
    if (!o.debugScreen) return;
    Overlay_PopScreenState(o.debugScreen);
    o.debugScreen = nullptr;
}

void Debug_DrawRect(float x, float y, float w, float h, uint32_t colour) {
    auto* v = static_cast<DrawVertex16*>(VertexBuilder_AllocVerts(kTriangleStrip, nullptr, 16, 4));
    if (!v) return;
    v[0] = {x, y + h, kDepth, colour};
    v[1] = {x, y, kDepth, colour};
    v[2] = {x + w, y + h, kDepth, colour};
    v[3] = {x + w, y, kDepth, colour};
}

float Debug_DrawText(float x, float y, float scaleX, float scaleY, uint32_t colour, const char* text, int maxChars) {
    if (!text) return 0;
    const int n = Length(text, maxChars);
    if (n == 0) return 0;
    GRTexture* font = Overlay_State().debugFontTexture.texture;
    // Six vertices are reserved per byte, the most the loop can fill; tabs, spaces and bytes
    // outside the glyph table fill none.
    auto* v = static_cast<DrawVertex24*>(VertexBuilder_AllocVerts(kTriangleList, font, 24, n * 6));
    if (!v) return 0;
    int used = 0;
    float advance = 0;  // unscaled pixels from x
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            // A tab moves to the next multiple of 64 scaled pixels from x. At scale 2, an advance
            // of 30 is 60 pixels and becomes 32, or 64 pixels; from exactly 64 it goes on to 128.
            advance = (std::floor(advance * scaleX / 64.0f) + 1.0f) * 64.0f / scaleX;
            continue;
        }
        if (c >= kGlyphLimit) continue;
        const DebugGlyph& g = Overlay_State().glyphs[c];
        if (c != ' ' && g.width > 0) {
            const float x0 = x + advance * scaleX, y0 = y;
            const float x1 = x0 + float(g.width) * scaleX, y1 = y0 + float(g.height) * scaleY;
            const float u0 = float(g.x) / kFontWidth, v0 = float(g.y) / kFontHeight;
            const float u1 = float(g.x + g.width) / kFontWidth, v1 = float(g.y + g.height) / kFontHeight;
            DrawVertex24* q = v + used;
            q[0] = {u0, v0, colour, x0, y0, kDepth};
            q[1] = {u1, v0, colour, x1, y0, kDepth};
            q[2] = {u0, v1, colour, x0, y1, kDepth};
            q[3] = {u1, v0, colour, x1, y0, kDepth};
            q[4] = {u1, v1, colour, x1, y1, kDepth};
            q[5] = {u0, v1, colour, x0, y1, kDepth};
            used += 6;
        }
        advance += float(g.width);
    }
    // The unused tail goes back so that no unset vertices are drawn: four characters with one
    // space reserve 24, use 18 and return 6.
    if (used < n * 6) VertexBuilder_UnallocVerts(n * 6 - used);
    return advance * scaleX;
}

float Debug_DrawTextOutlined(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The four diagonal copies go first so that the text covers them; the 2 added to the result is
    // the outline's pixel on either side.
    static const float kOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& o : kOffsets) Debug_DrawText(x + o[0], y + o[1], 1, 1, outlineColour, text, -1);
    return Debug_DrawText(x, y, 1, 1, textColour, text, -1) + 2;
}

float Debug_TextWidth(const char* text, int maxChars) {
    if (!text) return 0;
    const int n = Length(text, maxChars);
    float width = 0;
    for (int i = 0; i < n; ++i) width += float(Debug_Glyph(static_cast<unsigned char>(text[i])).width);
    return width;
}
