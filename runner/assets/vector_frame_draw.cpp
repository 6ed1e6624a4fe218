// Drawing a vector sprite's timeline frame: the placed objects in order, clipping layers counted in
// the stencil buffer (a clip increments it where it draws, the objects it covers draw where the count
// matches, and it is drawn again decrementing when it ends), and tiling of frames over a region.
// Every state changed here is put back afterwards.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "runner/assets/assets_state.h"
#include "runner/assets/sprite.h"
#include "runner/assets/vector_data.h"
#include "runner/draw/draw_switches.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"

namespace {

// Stencil functions and operations (the device's numbering).
constexpr uint32_t kCmpEqual = 3, kCmpAlways = 8;
constexpr uint32_t kOpKeep = 1, kOpIncrement = 7, kOpDecrement = 8;

// Render states go through the manager, so a draw can put them back as it found them.
void SetState(int id, uint32_t v) { GR_RenderStates().SetRenderState(id, v); }

Matrix Translation(float x, float y) {
    Matrix m = Matrix_Identity();
    m.m[12] = x, m.m[13] = y;
    return m;
}
Matrix Scaling(float x, float y) {
    Matrix m = Matrix_Identity();
    m.m[0] = x, m.m[5] = y;
    return m;
}
// Turned as bitmap sprites turn: counter-clockwise on a y-down screen for positive degrees.
Matrix Rotation(float degrees) {
    const float a = degrees * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    Matrix m = Matrix_Identity();
    m.m[0] = c, m.m[4] = s, m.m[1] = -s, m.m[5] = c;
    return m;
}
// The transform that applies `first`, then `second` (row vectors).
Matrix Then(const Matrix& first, const Matrix& second) {
    Matrix out;
    Matrix_Multiply(&out, first, second);
    return out;
}

// Pixels on the target of a point of the room, through world, view, projection and the viewport.
void ToPixels(const Matrix& wvp, const int viewport[4], float x, float y, float* px, float* py) {
    const float* m = wvp.m;
    const float cx = x * m[0] + y * m[4] + m[12], cy = x * m[1] + y * m[5] + m[13];
    float w = x * m[3] + y * m[7] + m[15];
    if (w == 0) w = 1;
    *px = cx / w * float(viewport[2]) * 0.5f, *py = cy / w * float(viewport[3]) * 0.5f;
}

// The fringe scale of a shape drawn with `m`: the inverse of half the larger on-screen length of a
// unit step of shape space, times the anti-aliasing level.
float FringeScale(const Matrix& m) {
    Matrix wvp;
    GR_Matrix_Get(4, &wvp);
    int viewport[4];
    GR_D3D_GetViewportRect(viewport);
    float o[2], ux[2], uy[2], ax, ay, bx, by;
    Vector_Transform(m, 0, 0, &ax, &ay);
    ToPixels(wvp, viewport, ax, ay, &o[0], &o[1]);
    Vector_Transform(m, 1, 0, &ax, &ay);
    ToPixels(wvp, viewport, ax, ay, &ux[0], &ux[1]);
    Vector_Transform(m, 0, 1, &bx, &by);
    ToPixels(wvp, viewport, bx, by, &uy[0], &uy[1]);
    const float lx = std::hypot(ux[0] - o[0], ux[1] - o[1]), ly = std::hypot(uy[0] - o[0], uy[1] - o[1]);
    const float q = std::max(lx, ly) * 0.5f;
    return (q > 0 ? 1.0f / q : 1.0f) * Draw_SwfAALevel();
}

struct FrameContext {
    Matrix transform, gradientSpace;
    int32_t instance[4], fringeInstance[4];
};

// One placed item: its matrix after the frame's, the object's colour transform over the draw colour;
// an object naming no item draws nothing.
void DrawPlacedObject(const CSprite& s, const VectorPlacedObject& o, const FrameContext& f, bool antialias) {
    if (o.kind == 0 || o.item < 0 || o.item >= s.numVectorItems) return;
    VectorDrawArgs a;
    a.matrix = Then(o.matrix, f.transform);
    a.antialias = antialias;
    a.fringeScale = antialias ? FringeScale(a.matrix) : 1.0f;
    a.gradientSpace = f.gradientSpace;
    std::copy(f.instance, f.instance + 4, a.instance);
    std::copy(f.fringeInstance, f.fringeInstance + 4, a.fringeInstance);
    a.mul = o.mul, a.add = o.add, a.fringeAdd = o.fringeAdd;
    if (s.tpes && s.numTPEs > 0 && s.tpes[0]) {
        const TexturePageEntry* e = s.tpes[0];
        if (TexturePage* page = GR_Texture_Fetch(e->texture, {.viaGroup = true});
            page && page->texture && page->width > 0 && page->height > 0) {
            a.texture = page->texture;
            a.u = float(e->x) / float(page->width), a.v = float(e->y) / float(page->height);
        }
    }
    a.textured = a.texture && Shader_Current();
    Vector_DrawShapeItem(s, *s.vectorItems[o.item], a);
}

}  // namespace

// Frame `frame` (wrapped) placed at (x, y), scaled and rotated about the origin; clip masks count
// in the stencil buffer, and every state the draw changes is put back after it.
void CSprite::DrawVectorFrame(int32_t frame, float xo, float yo, float x, float y, float xscale, float yscale,
                              float angle, uint32_t colour, float alpha) const {
    if (!vectorItems || !vectorTimeline || vectorTimeline->frames.empty()) return;
    const uint32_t savedU = GR_RenderStates().GetSamplerState(0, SS::addressu);
    const uint32_t savedV = GR_RenderStates().GetSamplerState(0, SS::addressv);
    const int savedIds[] = {RS::stencilref, RS::stencilenable, RS::stencilfunc, RS::stencilpass, RS::colorwriteenable,
                            RS::zwriteenable};
    uint32_t saved[6];
    for (int i = 0; i < 6; ++i) saved[i] = GR_RenderStates().GetRenderState(savedIds[i]);
    const uint32_t colourWrite = saved[4], depthWrite = saved[5];

    FrameContext f;
    const float a = alpha * 255.0f;
    const int32_t alphaByte = a >= 256.0f ? 255 : a < 0 || std::isnan(a) ? 0 : std::min(int32_t(a), 255);
    for (int c = 0; c < 3; ++c) f.instance[c] = f.fringeInstance[c] = int32_t((colour >> (8 * c)) & 0xFF);
    f.instance[3] = alphaByte, f.fringeInstance[3] = 0;
    f.transform = Then(Then(Translation(-xo / kVectorUnit, -yo / kVectorUnit), Scaling(xscale * kVectorUnit, yscale * kVectorUnit)),
                       Then(Rotation(angle), Translation(x, y)));
    f.gradientSpace = Then(Scaling(1.0f / 32768.0f, 1.0f / 32768.0f), Translation(0.5f, 0.5f));

    const int32_t count = int32_t(vectorTimeline->frames.size());
    int32_t index = frame % count;
    if (index < 0) index += count;
    const std::vector<VectorPlacedObject>& objects = vectorTimeline->frames[size_t(index)].objects;
    const bool antialias = Draw_SwfAAEnabled();
    // Active clips, innermost last; the stencil counts how many cover each pixel.
    std::vector<const VectorPlacedObject*>& clips = Assets_State().vectorDraw.clips;
    clips.clear();
    const auto afterClipChange = [&] {
        SetState(RS::stencilref, uint32_t(clips.size()));
        SetState(RS::stencilfunc, kCmpEqual);
        SetState(RS::stencilpass, kOpKeep);
        SetState(RS::colorwriteenable, colourWrite);
        SetState(RS::zwriteenable, depthWrite);
    };
    const auto stencilOnly = [&](uint32_t op) {
        SetState(RS::stencilfunc, kCmpAlways);
        SetState(RS::stencilpass, op);
        SetState(RS::colorwriteenable, 0);
        SetState(RS::zwriteenable, 0);
    };
    for (const VectorPlacedObject& o : objects) {
        for (size_t i = clips.size(); i-- > 0;) {
            if (clips[i]->clipDepth >= o.depth) continue;
            stencilOnly(kOpDecrement);
            DrawPlacedObject(*this, *clips[i], f, false);
            clips.erase(clips.begin() + std::ptrdiff_t(i));
            afterClipChange();
        }
        if (o.clipDepth > 0) {
            clips.push_back(&o);
            SetState(RS::stencilenable, 1);
            stencilOnly(kOpIncrement);
            DrawPlacedObject(*this, o, f, false);
            afterClipChange();
            continue;
        }
        if (clips.empty()) SetState(RS::stencilenable, 0);
        DrawPlacedObject(*this, o, f, antialias);
    }
    if (!clips.empty()) {
        stencilOnly(kOpDecrement);
        for (const VectorPlacedObject* clip : clips) DrawPlacedObject(*this, *clip, f, false);
    }
    for (int i = 0; i < 6; ++i) SetState(savedIds[i], saved[i]);
    GR_RenderStates().SetSamplerState(0, SS::addressu, savedU);
    GR_RenderStates().SetSamplerState(0, SS::addressv, savedV);
}

// The frame repeated across the region in steps of its scaled size, as bitmap tiling does.
void CSprite::DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htile, bool vtile,
                              float left, float top, float rw, float rh, uint32_t colour, float alpha) const {
    if (xscale == 0 || yscale == 0) return;
    const float tw = std::fabs(xscale) * float(width), th = std::fabs(yscale) * float(height);
    float ox = float(xOrigin) * xscale, oy = float(yOrigin) * yscale;
    if (ox < 0) ox += tw;
    if (oy < 0) oy += th;
    if (!htile) left = 0;
    if (!vtile) top = 0;
    const auto wrap = [](float v, float size) {
        if (size > 0 && (v < 0 || v >= size)) v = std::fmod(std::fmod(v, size) + size, size);
        return v;
    };
    const float cx = wrap(x - left - ox, tw), cy = wrap(y - top - oy, th);
    const float sx = ox + left + (cx > 0 ? cx - tw : cx), sy = oy + top + (cy > 0 ? cy - th : cy);
    // Bounded so that a tiny scale over a huge region cannot loop for ever.
    const auto count = [](bool tiled, float region, float size) {
        if (!tiled || !(size > 0)) return 1.0;
        const double n = std::ceil(double(region) / double(size)) + 1;
        return n > 0 ? std::min(n, 65536.0) : 0.0;
    };
    const int32_t columns = int32_t(count(htile, rw, tw)), rows = int32_t(count(vtile, rh, th));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            DrawVectorFrame(frame, float(xOrigin), float(yOrigin), sx + float(c) * tw, sy + float(r) * th, xscale,
                            yscale, 0, colour, alpha);
}
