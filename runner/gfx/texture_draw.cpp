// Texture drawing primitives: every textured quad of sprites, surfaces, tiles, glyphs and particles.
#include "runner/gfx/texture_draw.h"

#include "runner/core/draw_state.h"
#include "runner/gfx/active_camera.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/batcher_append.h"
#include "runner/gfx/drawable_page.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "runner/core/core_state.h"

#include <algorithm>
#include <cmath>

namespace {
struct V {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

struct Pt {
    float x, y;
};

// Corners TL, TR, BR, BL of the offsets (dx0, dy0)-(dx1, dy1) around (x, y), rotated by angle.
void Corners(float x, float y, float dx0, float dy0, float dx1, float dy1, float angle, float threshold, Pt out[4]) {
    const float dx[4] = {dx0, dx1, dx1, dx0}, dy[4] = {dy0, dy0, dy1, dy1};
    if (std::fabs(angle) < threshold) {
        for (int i = 0; i < 4; ++i) out[i] = {x + dx[i], y + dy[i]};
        return;
    }
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) out[i] = {x + dx[i] * c + dy[i] * s, y - dx[i] * s + dy[i] * c};
}

bool Quad(GRTexture* t, const Pt p[4], float u0, float v0, float u1, float v1, const uint32_t colours[4]) {
    return GR_Texture_DrawQuad(t, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, u0, v0, u1, v1,
                               colours);
}

// A quad as texture drawing lists it: tl, tr, br, br, bl, tl.
inline void WriteQuad(V* v, const V& tl, const V& tr, const V& br, const V& bl) {
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
}

// A quad of opaque white corners (l, t)-(r, b) straight into the open batch when it is on texture
// t and takes it as it stands, and the colour quad of white at alpha 1 is plain opaque white. False
// sends the caller the general way, which makes the colour quad and may open a batch.
[[gnu::always_inline]] inline bool AppendWhiteQuad(GRTexture* texture, float l, float t, float r, float b, const float uv[4]) {
    const DrawState& s = g_Core.draw;
    if (s.whiteAlpha != 1.0f || s.cornerIdMode) return false;
    auto* v = static_cast<V*>(VertexBuilder_AppendQuads(texture, 1, true));
    if (!v) return false;
    const uint32_t c = 0xFFFFFFFFu;
    WriteQuad(v, {uv[0], uv[1], c, l, t, s.depth}, {uv[2], uv[1], c, r, t, s.depth}, {uv[2], uv[3], c, r, b, s.depth},
              {uv[0], uv[3], c, l, b, s.depth});
    return true;
}

bool AllWhite(const uint32_t c[4]) { return (c[0] & c[1] & c[2] & c[3]) == 0xFFFFFFFFu; }

// Packed corner colour: the alpha byte truncated or rounded, with the corner-id tag.
uint32_t Pack(uint32_t colour, float alpha, bool round, int corner) {
    float a = alpha * 255.0f;
    if (round) a = std::round(a);
    // NaN has no byte, as the draw alpha's setter takes it: 0 (clamp would pass it on).
    a = a > 0 ? std::min(a, 255.0f) : 0.0f;
    return GR_Colour_TagCorner((colour & 0xFFFFFFu) | uint32_t(a) << 24, corner);
}

// The entry to draw an id with: nothing unless the load manager says it may be drawn now.
TexturePage* EntryForId(int id) {
    if (!TextureLoadManager_Get().RequestTexture(id, {.viaGroup = true})) return nullptr;
    TexturePage* e = GR_Texture_Fetch(id, {.viaGroup = true});
    return e && e->texture ? e : nullptr;
}

TexturePage* EntryForTpe(const TexturePageEntry* tpe) {
    if (!tpe) return nullptr;
    if (TexturePage* drawable = GR_Texture_DrawablePage(tpe->texture)) return drawable;
    TexturePage* e = GR_Texture_Fetch(tpe->texture, {.viaGroup = true});
    return e && e->texture ? e : nullptr;
}

void FixCrop(TexturePageEntry* tpe) {
    if (tpe->crop_width == 0) tpe->crop_width = 1;
    if (tpe->crop_height == 0) tpe->crop_height = 1;
}

// Moves a frame rectangle into the cropped rectangle: the part left of or above the crop is cut
// off and the anchor moves along the rotated axes by as much.
void ToCropped(const TexturePageEntry* tpe, float angle, float xscale, float yscale, float& left, float& top,
               float& width, float& height, float& x, float& y) {
    const float s = std::sin(angle), c = std::cos(angle);
    if (left < tpe->x_offset) {
        const float d = tpe->x_offset - left;
        x += d * c * xscale;
        y -= d * s * xscale;
        width -= d;
        left = 0;
    } else {
        left -= tpe->x_offset;
    }
    if (top < tpe->y_offset) {
        const float d = tpe->y_offset - top;
        x += d * s * yscale;
        y += d * c * yscale;
        height -= d;
        top = 0;
    } else {
        top -= tpe->y_offset;
    }
}

void PageUV(const TexturePageEntry* tpe, const TexturePage* e, float uv[4]) {
    uv[0] = tpe->x * e->texelWidth;
    uv[1] = tpe->y * e->texelHeight;
    uv[2] = (tpe->x + tpe->w) * e->texelWidth;
    uv[3] = (tpe->y + tpe->h) * e->texelHeight;
}

// The colour at (s, t) of a quad whose corners TL, TR, BR, BL have colours c[0..3].
uint32_t MixCorners(const uint32_t c[4], float s, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const auto at = [&](int i) { return float((c[i] >> shift) & 255); };
        const float top = at(0) + (at(1) - at(0)) * s, bottom = at(3) + (at(2) - at(3)) * s;
        out |= uint32_t(std::lround(std::clamp(top + (bottom - top) * t, 0.0f, 255.0f))) << shift;
    }
    return out;
}

// The point at (s, t) of the quad p (TL, TR, BR, BL), bilinearly.
Pt Within(const Pt p[4], float s, float t) {
    const Pt top{p[0].x + (p[1].x - p[0].x) * s, p[0].y + (p[1].y - p[0].y) * s};
    const Pt bottom{p[3].x + (p[2].x - p[3].x) * s, p[3].y + (p[2].y - p[3].y) * s};
    return {top.x + (bottom.x - top.x) * t, top.y + (bottom.y - top.y) * t};
}
}  // namespace

bool GR_Texture_DrawQuad(GRTexture* t, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                         float u0, float v0, float u1, float v1, const uint32_t c[4]) {
    const bool white = AllWhite(c);
    void* out = VertexBuilder_AppendQuads(t, 1, white);
    if (!out) out = VertexBuilder_AllocQuads(t, 1, white);
    const float z = g_Core.draw.depth;
    WriteQuad(static_cast<V*>(out), {u0, v0, c[0], x1, y1, z}, {u1, v0, c[1], x2, y2, z}, {u1, v1, c[2], x3, y3, z},
              {u0, v1, c[3], x4, y4, z});
    return true;
}

bool GR_Texture_Draw(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha) {
    TexturePage* e = EntryForId(id);
    if (!e) return false;
    const uint32_t* c = GR_Colour_MakeQuad(colour, alpha);
    if (e->width == 0 || e->height == 0) {
        e->width = e->height = e->deviceWidth = e->deviceHeight = 8;
        e->texelWidth = e->texelHeight = 0.125f;
    }
    const float dx0 = -xorig * xscale, dy0 = -yorig * yscale;
    Pt p[4];
    Corners(x, y, dx0, dy0, dx0 + e->width * xscale, dy0 + e->height * yscale, angle, 0.001f, p);
    return Quad(e->texture, p, 0, 0, e->width * e->texelWidth, e->height * e->texelHeight, c);
}

bool GR_Texture_DrawSimple(int id, float x, float y) {
    TexturePage* e = EntryForId(id);
    if (!e) return false;
    const uint32_t* c = GR_Colour_MakeQuad(0xFFFFFF, g_Core.draw.Alpha());
    Pt p[4];
    Corners(x, y, 0, 0, e->width, e->height, 0, 1, p);
    return Quad(e->texture, p, 0, 0, e->width * e->texelWidth, e->height * e->texelHeight, c);
}

bool GR_Texture_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
    TexturePage* e = EntryForId(id);
    if (!e) return false;
    const uint32_t* c = GR_Colour_MakeQuad(colour, alpha);
    Pt p[4];
    Corners(x, y, 0, 0, width * xscale, height * yscale, angle, 0.001f, p);
    return Quad(e->texture, p, left * e->texelWidth, top * e->texelHeight, (left + width) * e->texelWidth,
                (top + height) * e->texelHeight, c);
}

bool GR_Texture_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
    TexturePage* e = EntryForId(id);
    if (!e) return false;
    const uint32_t c[4] = {Pack(c1, alpha, false, 0), Pack(c2, alpha, false, 1), Pack(c3, alpha, false, 2),
                           Pack(c4, alpha, false, 3)};
    Pt p[4];
    Corners(x, y, 0, 0, width * xscale, height * yscale, angle, 0.0001f, p);
    return Quad(e->texture, p, left * e->texelWidth, top * e->texelHeight, (left + width) * e->texelWidth,
                (top + height) * e->texelHeight, c);
}

void GR_Texture_DrawTiled(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, bool tilex,
                          bool tiley, float left, float top, float width, float height, uint32_t colour, float alpha) {
    TexturePage* e = EntryForId(id);
    if (!e) return;
    const int tw = int(e->width * xscale), th = int(e->height * yscale);
    if (tw <= 0 || th <= 0) return;
    uint32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = Pack(colour, alpha, true, i);
    const auto first = [](float pos, int step, bool tile, float start) {
        int s = int(std::lround(pos));
        if (!tile) return s;
        s %= step;
        if (s > 0) s -= step;
        while (start > float(s + step)) s += step;
        return s;
    };
    const int sx = first(x, tw, tilex, left), sy = first(y, th, tiley, top);
    if (left + width <= float(sx)) return;
    if (!tiley && !(top + height > float(sy))) return;
    const float ox0 = -xorig * xscale, oy0 = -yorig * yscale;
    const float ox1 = e->width * xscale + ox0, oy1 = e->height * yscale + oy0;
    const float u1 = e->width * e->texelWidth, v1 = e->height * e->texelHeight, z = g_Core.draw.depth;
    for (int cx = sx; float(cx) < left + width; cx += tw) {
        for (int cy = sy; float(cy) < top + height; cy += th) {
            auto* v = static_cast<V*>(VertexBuilder_AllocVerts(6, e->texture, 24, 4));
            v[0] = {0, 0, c[0], cx + ox0, cy + oy0, z};
            v[1] = {u1, 0, c[1], cx + ox1, cy + oy0, z};
            v[2] = {u1, v1, c[2], cx + ox1, cy + oy1, z};
            v[3] = {0, v1, c[3], cx + ox0, cy + oy1, z};
            if (!tiley) break;
        }
        if (!tilex) break;
    }
}

bool GR_Texture_DrawTPE(TexturePageEntry* tpe, float xorig, float yorig, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, float alpha) {
    TexturePage* e = EntryForTpe(tpe);
    if (!e) return false;
    FixCrop(tpe);
    const float dx0 = (tpe->x_offset - xorig) * xscale, dy0 = (tpe->y_offset - yorig) * yscale;
    const float dx1 = dx0 + tpe->crop_width * xscale, dy1 = dy0 + tpe->crop_height * yscale;
    float uv[4];
    PageUV(tpe, e, uv);
    // Unturned (as Corners takes it), white and opaque: an instance's own sprite, maybe scaled.
    if (std::fabs(angle) < 0.001f && (colour & 0xFFFFFFu) == 0xFFFFFFu && alpha == 1.0f &&
        AppendWhiteQuad(e->texture, x + dx0, y + dy0, x + dx1, y + dy1, uv))
        return true;
    Pt p[4];
    Corners(x, y, dx0, dy0, dx1, dy1, angle, 0.001f, p);
    const uint32_t* c = GR_Colour_MakeQuad(colour, alpha);
    return Quad(e->texture, p, uv[0], uv[1], uv[2], uv[3], c);
}

bool GR_Texture_DrawTPESimple(TexturePageEntry* tpe, float x, float y) {
    TexturePage* e = EntryForTpe(tpe);
    if (!e) return false;
    FixCrop(tpe);
    // The corners as Corners gives them unrotated (l + 0 is l: l is never -0).
    const float l = x + tpe->x_offset, t = y + tpe->y_offset;
    const float r = l + tpe->crop_width, b = t + tpe->crop_height;
    float uv[4];
    PageUV(tpe, e, uv);
    if (g_Core.draw.AlphaByte() == 255 && AppendWhiteQuad(e->texture, l, t, r, b, uv)) return true;
    const Pt p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    return Quad(e->texture, p, uv[0], uv[1], uv[2], uv[3], GR_Colour_MakeQuad(0xFFFFFF, g_Core.draw.Alpha()));
}

bool GR_Texture_DrawTPEPart(TexturePageEntry* tpe, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    TexturePage* e = EntryForTpe(tpe);
    if (!e) return false;
    ToCropped(tpe, angle, xscale, yscale, left, top, width, height, x, y);
    if (left + width > tpe->crop_width) width = tpe->crop_width - left;
    if (top + height > tpe->crop_height) height = tpe->crop_height - top;
    if (width <= 0 || height <= 0) return true;  // wholly in the cropped-away transparency
    Pt p[4];
    Corners(x, y, 0, 0, width * xscale, height * yscale, angle, 0.001f, p);
    const float kx = float(tpe->w) / float(tpe->crop_width ? tpe->crop_width : 1);
    const float ky = float(tpe->h) / float(tpe->crop_height ? tpe->crop_height : 1);
    const float u0 = (tpe->x + left * kx) * e->texelWidth, v0 = (tpe->y + top * ky) * e->texelHeight;
    const uint32_t* cols = GR_Colour_MakeQuad(colour, alpha);
    return Quad(e->texture, p, u0, v0, u0 + width * kx * e->texelWidth, v0 + height * ky * e->texelHeight, cols);
}

bool GR_Texture_DrawTPEGeneral(TexturePageEntry* tpe, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                               uint32_t c3, uint32_t c4, float alpha) {
    TexturePage* e = EntryForTpe(tpe);
    if (!e) return false;
    const float partLeft = left, partTop = top, partWidth = width, partHeight = height;
    ToCropped(tpe, angle, xscale, yscale, left, top, width, height, x, y);
    // A part reaching past the crop stops at its edge; a part turned back on itself (a negative size)
    // is drawn as it always was.
    const float cw = width > 0 ? std::min(float(tpe->crop_width) - left, width) : std::min(float(tpe->crop_width), width);
    const float ch = height > 0 ? std::min(float(tpe->crop_height) - top, height) : std::min(float(tpe->crop_height), height);
    if ((width > 0 && !(cw > 0)) || (height > 0 && !(ch > 0))) return true;  // wholly in the cropped-away transparency
    // The corner colours belong to the part's corners: the drawn quad takes those at its own.
    const uint32_t corners[4] = {c1, c2, c3, c4};
    const float s0 = partWidth > 0 ? (left + tpe->x_offset - partLeft) / partWidth : 0;
    const float t0 = partHeight > 0 ? (top + tpe->y_offset - partTop) / partHeight : 0;
    const float s1 = partWidth > 0 ? (left + tpe->x_offset + cw - partLeft) / partWidth : 1;
    const float t1 = partHeight > 0 ? (top + tpe->y_offset + ch - partTop) / partHeight : 1;
    const uint32_t c[4] = {Pack(MixCorners(corners, s0, t0), alpha, true, 0),
                           Pack(MixCorners(corners, s1, t0), alpha, true, 1),
                           Pack(MixCorners(corners, s1, t1), alpha, true, 2),
                           Pack(MixCorners(corners, s0, t1), alpha, true, 3)};
    Pt p[4];
    Corners(x, y, 0, 0, cw * xscale, ch * yscale, angle, 0.0001f, p);
    return Quad(e->texture, p, (tpe->x + left) * e->texelWidth, (tpe->y + top) * e->texelHeight,
                (tpe->x + left + cw) * e->texelWidth, (tpe->y + top + ch) * e->texelHeight, c);
}

bool GR_Texture_DrawTPEPos(TexturePageEntry* tpe, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                           float y4, uint32_t colour, float alpha) {
    TexturePage* e = EntryForTpe(tpe);
    if (!e) return false;
    float uv[4];
    PageUV(tpe, e, uv);
    const uint32_t* c = GR_Colour_MakeQuad(colour, alpha);
    // The corners are the whole frame's: a cropped entry covers its own part of that quad.
    const Pt frame[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    Pt p[4] = {frame[0], frame[1], frame[2], frame[3]};
    if (tpe->original_width > 0 && tpe->original_height > 0) {
        const float s0 = float(tpe->x_offset) / tpe->original_width, t0 = float(tpe->y_offset) / tpe->original_height;
        const float s1 = float(tpe->x_offset + tpe->crop_width) / tpe->original_width;
        const float t1 = float(tpe->y_offset + tpe->crop_height) / tpe->original_height;
        if (s0 != 0 || t0 != 0 || s1 != 1 || t1 != 1) {
            p[0] = Within(frame, s0, t0), p[1] = Within(frame, s1, t0);
            p[2] = Within(frame, s1, t1), p[3] = Within(frame, s0, t1);
        }
    }
    return Quad(e->texture, p, uv[0], uv[1], uv[2], uv[3], c);
}

bool GR_Texture_DrawTPETiled(TexturePageEntry* tpe, float xorig, float yorig, float x, float y, float xscale,
                             float yscale, bool tilex, bool tiley, uint32_t colour, float alpha) {
    if (!tpe || std::fabs(xscale) < 0.0001f || std::fabs(yscale) < 0.0001f) return false;
    TexturePage* e = EntryForTpe(tpe);
    if (!e) return false;
    if (Camera_ActiveIsPerspective() || (!tilex && !tiley)) {
        GR_Texture_DrawTPE(tpe, xorig, yorig, x, y, xscale, yscale, 0, colour, alpha);
        return true;
    }
    const double tw = tpe->original_width * std::fabs(xscale), th = tpe->original_height * std::fabs(yscale);
    const double left = View_State().left, top = View_State().top, right = View_State().right,
                 bottom = View_State().bottom;
    // The count covers the visible area; a zero-sized frame or an empty area gives one tile, and the
    // count never exceeds what the area's pixels can show plus the two border tiles.
    const auto count = [](bool tile, double span, double step) -> int64_t {
        // A NaN or infinite scale or view has no count: one tile (the conversion would be undefined).
        if (!tile || !(step > 0) || !(span > 0) || !std::isfinite(step) || !std::isfinite(span)) return 1;
        const double n = std::floor((span + (step - 1)) / step) + 2;
        return int64_t(std::min(n, std::ceil(span) + 2));
    };
    const int64_t cols = count(tilex, right - left, tw), rows = count(tiley, bottom - top, th);
    const double x0 = tilex && tw > 0 ? std::fmod(x - left, tw) + left - tw : x;
    const double y0 = tiley && th > 0 ? std::fmod(y - top, th) + top - th : y;
    float uv[4];
    PageUV(tpe, e, uv);
    const uint32_t* c = GR_Colour_MakeQuad(colour, alpha);
    const bool white = AllWhite(c);
    // A mirrored tile mirrors its crop within the tile's cell.
    const float ox = tpe->x_offset * xscale, oy = tpe->y_offset * yscale;
    const float w = tpe->crop_width * xscale, h = tpe->crop_height * yscale, z = g_Core.draw.depth;
    int block = VertexBuilder_GetMaxVerts();
    if (block > 6) block -= block % 6;
    const int64_t total = rows * cols * 6;
    int64_t written = 0, tile = 0;
    while (written < total) {
        const int n = int(std::min<int64_t>(block, total - written));
        auto* v = static_cast<V*>(VertexBuilder_AllocQuads(e->texture, n / 6, white));
        for (int i = 0; i + 6 <= n; i += 6, ++tile) {
            const float px = float(x0 + tw * double(tile % cols)) + ox;
            const float py = float(y0 + th * double(tile / cols)) + oy;
            const V tl{uv[0], uv[1], c[0], px, py, z}, tr{uv[2], uv[1], c[1], px + w, py, z},
                br{uv[2], uv[3], c[2], px + w, py + h, z}, bl{uv[0], uv[3], c[3], px, py + h, z};
            v[i] = tl;
            v[i + 1] = tr;
            v[i + 2] = br;
            v[i + 3] = br;
            v[i + 4] = bl;
            v[i + 5] = tl;
        }
        written += n;
    }
    return true;
}
