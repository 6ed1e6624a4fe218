// Nine-slice drawing: the frame cut into 3 x 3 slices by the borders and fitted to the target size.
// All-stretch settings go straight into one 54-vertex batch; tiled, mirrored, single or hidden
// slices are built once into the cache and only placed on each draw.
#include <algorithm>
#include <cmath>

#include "runner/assets/nine_slice.h"
#include "runner/assets/sprite.h"
#include "runner/core/draw_state.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/core_state.h"

// The frame's texture and where the frame's trimmed content lies on it.
struct CNineSliceData::Source {
    TexturePage* page = nullptr;
    float px = 0, py = 0;  // the content's place on the page
    float ox = 0, oy = 0;  // crop offset inside the untrimmed frame
    float cw = 0, ch = 0;  // crop size
    float kx = 1, ky = 1;  // crop size over page size
    // Texture coordinates of a frame position, relative to the untrimmed frame.
    float U(float s) const { return (px + (s - ox) / kx) * page->texelWidth; }
    float V(float t) const { return (py + (t - oy) / ky) * page->texelHeight; }
};

namespace {

using Source = CNineSliceData::Source;

struct Vertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

constexpr int kTriangleList = 4;
// Tiles of one slice beyond this draw nothing: a huge target over a small slice would otherwise
// fill memory with vertices no screen can show.
constexpr int64_t kMaxTilesPerSlice = int64_t(1) << 20;
constexpr int kVertexLayout = 24;

TexturePage* Fetched(int id) {
    TexturePage* e = GR_Texture_Fetch(id, {.viaGroup = true});
    return e && e->texture ? e : nullptr;
}

// False when the frame's texture cannot be drawn now.
bool SourceOf(const CSprite& s, int32_t f, Source& out) {
    if (s.tpes) {
        const TexturePageEntry* tpe = f < s.numTPEs ? s.tpes[f] : nullptr;
        if (!tpe || !(out.page = Fetched(tpe->texture))) return false;
        out.px = tpe->x, out.py = tpe->y;
        out.ox = tpe->x_offset, out.oy = tpe->y_offset;
        out.cw = tpe->crop_width, out.ch = tpe->crop_height;
        out.kx = tpe->w > 0 ? out.cw / float(tpe->w) : 1;
        out.ky = tpe->h > 0 ? out.ch / float(tpe->h) : 1;
        if (out.kx <= 0) out.kx = 1;
        if (out.ky <= 0) out.ky = 1;
        return true;
    }
    if (!s.textures || f >= s.numTextures || !(out.page = Fetched(s.textures[f]))) return false;
    out.cw = float(s.width), out.ch = float(s.height);
    return true;
}

// One axis of the grid: source boundaries in frame pixels and target boundaries in target pixels.
struct Axis {
    float s[4];
    float t[4];
    float factor;
};

// Borders lo and hi of a frame `size` long fitted to `target` pixels. A frame whose centre is empty
// or negative stretches nothing, so the borders keep their size.
Axis Fit(int32_t lo, int32_t hi, float target, float size) {
    float a, b, f;
    const float centre = size - float(lo) - float(hi);
    if (float(lo) > target) {
        a = target, b = 0, f = 0;
    } else if (float(lo) + float(hi) > target) {
        a = float(lo), b = target - float(lo), f = 0;
    } else {
        a = float(lo), b = float(hi);
        f = centre > 0 ? (target - float(lo) - float(hi)) / centre : 0;
    }
    Axis x;
    x.factor = f;
    x.s[0] = 0, x.s[1] = a, x.s[2] = a + centre, x.s[3] = x.s[2] + b;
    x.t[0] = 0, x.t[1] = a, x.t[2] = x.t[1] + (x.s[2] - x.s[1]) * f, x.t[3] = x.t[2] + (x.s[3] - x.s[2]);
    return x;
}

// The same axis with its source boundaries kept inside the content [offset, offset + crop] and the
// target boundaries following them.
Axis Limited(Axis x, float offset, float crop, float size) {
    for (float& s : x.s) {
        if (offset > 0 && s < offset) s = offset;
        if (offset + crop < size && s > offset + crop) s = offset + crop;
    }
    x.t[0] = x.s[0], x.t[1] = x.s[1];
    x.t[2] = x.t[1] + (x.s[2] - x.s[1]) * x.factor;
    x.t[3] = x.t[2] + (x.s[3] - x.s[2]);
    return x;
}

uint32_t Colour(uint32_t colour, float alpha) {
    const float a = std::clamp(std::trunc(alpha * 255.0f), 0.0f, 255.0f);
    return (colour & 0xFFFFFFu) | uint32_t(a) << 24;
}

// Where a grid position lands: about (x, y), less the origin, rotated by angle degrees.
struct Placement {
    Placement(float x, float y, float originX, float originY, float angle)
        : x(x), y(y), ox(originX), oy(originY), turned(angle != 0) {
        const float r = angle * 3.14159265358979f / 180.0f;
        c = std::cos(r), s = std::sin(r);
    }
    void Put(Vertex& v, float px, float py) const {
        px -= ox, py -= oy;
        if (turned) {
            const float rx = px * c + py * s, ry = -px * s + py * c;
            px = rx, py = ry;
        }
        v.x = x + px, v.y = y + py;
    }
    float x, y, ox, oy, c = 1, s = 0;
    bool turned;
};

// The six corners of a rectangle's two triangles, as indices into TL, TR, BL, BR. Mirroring one
// axis reverses the order so that the winding stays the same on screen.
const int* TriangleOrder(float sx, float sy) {
    static const int same[6] = {0, 1, 2, 2, 1, 3}, mixed[6] = {2, 1, 0, 3, 1, 2};
    return sx == sy ? same : mixed;
}

}  // namespace

void CNineSliceData::Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha,
                          int32_t frame, const CSprite* sprite, bool ignoreOrigin) {
    if (!sprite || sprite->spriteType != SPRITE_TYPE_BITMAP || sprite->numFrames <= 0) return;
    if (!std::isfinite(width) || !std::isfinite(height)) return;
    frame %= sprite->numFrames;
    if (frame < 0) frame += sprite->numFrames;
    Source src;
    if (!SourceOf(*sprite, frame, src)) return;

    bool tiled = false;
    for (int32_t m : tileMode) tiled |= m != NINESLICE_STRETCH;
    if (tiled) {
        if (dirty || cache.width != width || cache.height != height || cache.frame != frame ||
            cache.spriteIndex != sprite->index)
            BuildCache(src, *sprite, width, height, frame);
        DrawCache(src, x, y, angle, colour, alpha, ignoreOrigin);
        return;
    }

    const float sx = width < 0 ? -1.0f : 1.0f, sy = height < 0 ? -1.0f : 1.0f;
    const float W = std::fabs(width), H = std::fabs(height);
    const float sw = float(sprite->width), sh = float(sprite->height);
    const Axis cols = Limited(Fit(left, right, W, sw), src.ox, src.cw, sw);
    const Axis rows = Limited(Fit(top, bottom, H, sh), src.oy, src.ch, sh);
    float originX = 0, originY = 0;
    if (!ignoreOrigin) {
        originX = sw > 0 ? W / sw * float(sprite->xOrigin) * sx : 0;
        originY = sh > 0 ? H / sh * float(sprite->yOrigin) * sy : 0;
    }
    auto* out = static_cast<Vertex*>(VertexBuilder_AllocVerts(kTriangleList, src.page->texture, kVertexLayout, 54));
    if (!out) return;
    const Placement place(x, y, originX, originY, angle);
    const uint32_t c = Colour(colour, alpha);
    const float z = Core_State().draw.depth;
    const int* order = TriangleOrder(sx, sy);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const float px[4] = {cols.t[i], cols.t[i + 1], cols.t[i], cols.t[i + 1]};
            const float py[4] = {rows.t[j], rows.t[j], rows.t[j + 1], rows.t[j + 1]};
            const float u[4] = {cols.s[i], cols.s[i + 1], cols.s[i], cols.s[i + 1]};
            const float v[4] = {rows.s[j], rows.s[j], rows.s[j + 1], rows.s[j + 1]};
            for (int k = 0; k < 6; ++k, ++out) {
                const int corner = order[k];
                place.Put(*out, px[corner] * sx, py[corner] * sy);
                out->u = src.U(u[corner]), out->v = src.V(v[corner]);
                out->colour = c, out->z = z;
            }
        }
}

void CNineSliceData::AddCacheVertex(float x, float y, float u, float v) {
    if (cache.count == cache.capacity) {
        cache.capacity = cache.capacity ? cache.capacity * 2 : 1;
        const uint64_t bytes = sizeof(float) * 2 * uint64_t(cache.capacity);
        cache.positions = static_cast<float*>(VH_REALLOC(cache.positions, bytes));
        cache.uvs = static_cast<float*>(VH_REALLOC(cache.uvs, bytes));
    }
    cache.positions[2 * cache.count] = x, cache.positions[2 * cache.count + 1] = y;
    cache.uvs[2 * cache.count] = u, cache.uvs[2 * cache.count + 1] = v;
    ++cache.count;
}

namespace {

// One span of a tile or slice along an axis: target [t0, t1] showing source [s0, s1] (s1 may be
// below s0 for a mirrored tile). False when nothing of it is left.
struct Span {
    float t0, t1, s0, s1;
};

// Cuts a span that passes `end`, its source in proportion.
bool CutAt(Span& a, float end) {
    if (a.t0 >= end) return false;
    if (a.t1 > end) {
        a.s1 = a.s0 + (a.s1 - a.s0) * (end - a.t0) / (a.t1 - a.t0);
        a.t1 = end;
    }
    return a.t1 > a.t0;
}

// A stretched slice's span kept inside the content [offset, offset + crop], source made relative
// to the content.
bool Stretched(Span& a, float offset, float crop) {
    if (a.s0 < offset) {
        a.t0 += (offset - a.s0) / (a.s1 - a.s0) * (a.t1 - a.t0);
        a.s0 = offset;
        if (a.t1 <= a.t0) return false;
    }
    a.s0 -= offset, a.s1 -= offset;
    if (a.s0 >= crop) return false;
    if (a.s1 > crop) {
        a.t1 = a.t0 + (a.t1 - a.t0) * (crop - a.s0) / (a.s1 - a.s0);
        a.s1 = crop;
    }
    return a.t1 > a.t0;
}

// The content part [lo, hi] of a tile `size` long that starts at frame position `start`.
void ContentOfTile(float start, float size, float offset, float crop, float& lo, float& hi) {
    lo = std::max(0.0f, offset - start);
    hi = std::min(size, offset + crop - start);
}

}  // namespace

void CNineSliceData::BuildCache(const Source& src, const CSprite& sprite, float width, float height, int32_t frame) {
    cache.width = width, cache.height = height, cache.frame = frame, cache.spriteIndex = sprite.index;
    dirty = false;
    cache.count = 0;
    const float sx = width < 0 ? -1.0f : 1.0f, sy = height < 0 ? -1.0f : 1.0f;
    const float W = std::fabs(width), H = std::fabs(height);
    const float sw = float(sprite.width), sh = float(sprite.height);
    cache.originX = sw > 0 ? W / sw * float(sprite.xOrigin) * sx : 0;
    cache.originY = sh > 0 ? H / sh * float(sprite.yOrigin) * sy : 0;
    const Axis cols = Fit(left, right, W, sw), rows = Fit(top, bottom, H, sh);
    // Slices row by row: corners stretch; edges and the centre follow their mode.
    const int32_t modes[3][3] = {{NINESLICE_STRETCH, tileMode[1], NINESLICE_STRETCH},
                                 {tileMode[0], tileMode[4], tileMode[2]},
                                 {NINESLICE_STRETCH, tileMode[3], NINESLICE_STRETCH}};
    const int* order = TriangleOrder(sx, sy);
    // Positions are relative to the content; texture coordinates go through the content's origin.
    const auto rect = [&](const Span& a, const Span& b) {
        const float px[4] = {a.t0, a.t1, a.t0, a.t1}, py[4] = {b.t0, b.t0, b.t1, b.t1};
        const float u[4] = {a.s0, a.s1, a.s0, a.s1}, v[4] = {b.s0, b.s0, b.s1, b.s1};
        for (int k = 0; k < 6; ++k) {
            const int c = order[k];
            AddCacheVertex(px[c] * sx, py[c] * sy, src.U(u[c] + src.ox), src.V(v[c] + src.oy));
        }
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int32_t mode = modes[j][i];
            const float s0 = cols.s[i], s1 = cols.s[i + 1], t0 = rows.s[j], t1 = rows.s[j + 1];
            if (mode == NINESLICE_HIDE || s1 <= s0 || t1 <= t0 || s1 < src.ox || t1 < src.oy) continue;
            const float X0 = cols.t[i], X1 = cols.t[i + 1], Y0 = rows.t[j], Y1 = rows.t[j + 1];
            if (mode == NINESLICE_STRETCH) {
                Span a{X0, X1, s0, s1}, b{Y0, Y1, t0, t1};
                if (Stretched(a, src.ox, src.cw) && Stretched(b, src.oy, src.ch)) rect(a, b);
                continue;
            }
            const float tw = s1 - s0, th = t1 - t0;
            float dl, dr, dt, db;
            ContentOfTile(s0, tw, src.ox, src.cw, dl, dr);
            ContentOfTile(t0, th, src.oy, src.ch, dt, db);
            if (dr <= dl || db <= dt) continue;
            const bool tiles = mode == NINESLICE_REPEAT || mode == NINESLICE_MIRROR;
            const double cx = tiles ? std::ceil(double(X1 - X0) / tw) : 1, cy = tiles ? std::ceil(double(Y1 - Y0) / th) : 1;
            if (!(cx * cy <= double(kMaxTilesPerSlice))) continue;
            const int64_t nx = int64_t(cx), ny = int64_t(cy);
            for (int64_t r = 0; r < ny; ++r) {
                const bool flipV = mode == NINESLICE_MIRROR && (r & 1);
                const float y0 = Y0 + float(r) * th;
                // Source relative to the content: the tile's content part, swapped when mirrored.
                Span b = flipV ? Span{y0 + th - db, y0 + th - dt, t0 + db - src.oy, t0 + dt - src.oy}
                               : Span{y0 + dt, y0 + db, t0 + dt - src.oy, t0 + db - src.oy};
                if (!CutAt(b, Y1)) continue;
                for (int64_t c = 0; c < nx; ++c) {
                    const bool flipU = mode == NINESLICE_MIRROR && (c & 1);
                    const float x0 = X0 + float(c) * tw;
                    Span a = flipU ? Span{x0 + tw - dr, x0 + tw - dl, s0 + dr - src.ox, s0 + dl - src.ox}
                                   : Span{x0 + dl, x0 + dr, s0 + dl - src.ox, s0 + dr - src.ox};
                    if (CutAt(a, X1)) rect(a, b);
                }
            }
        }
}

void CNineSliceData::DrawCache(const Source& src, float x, float y, float angle, uint32_t colour, float alpha,
                               bool ignoreOrigin) {
    const Placement place(x, y, ignoreOrigin ? 0 : cache.originX, ignoreOrigin ? 0 : cache.originY, angle);
    const uint32_t c = Colour(colour, alpha);
    const float z = Core_State().draw.depth;
    const int perBatch = VertexBuilder_GetMaxVerts() / 3;
    for (int32_t done = 0; done < cache.count;) {
        const int32_t n = std::min(cache.count - done, perBatch * 3);
        auto* out = static_cast<Vertex*>(VertexBuilder_AllocVerts(kTriangleList, src.page->texture, kVertexLayout, n));
        if (!out) return;
        for (int32_t k = done; k < done + n; ++k, ++out) {
            place.Put(*out, cache.positions[2 * k], cache.positions[2 * k + 1]);
            out->u = cache.uvs[2 * k], out->v = cache.uvs[2 * k + 1];
            out->colour = c, out->z = z;
        }
        done += n;
    }
}
