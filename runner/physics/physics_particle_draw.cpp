// Physics particles drawn as sprite quads straight into the batcher's vertex memory, in requests of
// at most 16,380 vertices (2,730 quads), the largest multiple of 6 the batcher takes at once.
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/core/draw_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/physics/physics_world.h"
#include "runner/core/core_state.h"

namespace {

struct Vertex {
    float u, v;       // texture coordinates of the corner
    uint32_t colour;  // the corner's colour and alpha, packed as the batch takes them
    float x, y, z;    // room pixels; z is the draw depth
};
constexpr int kTriangleList = 4;
constexpr int kVertexLayout = 24;
constexpr int kQuadsPerRequest = 16380 / 6;

// The sprite frame's texture and corner offsets; false when nothing can be drawn.
struct Source {
    GRTexture* texture = nullptr;                    // the frame's page; null when the sprite has none
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;            // the frame's corners on its page
    float left = 0, top = 0, width = 0, height = 0;  // crop rectangle relative to the origin
};
bool SourceOf(CSprite* sprite, int32_t subimage, Source& out) {
    if (!sprite || sprite->numFrames <= 0 || !sprite->tpes) return false;
    int32_t frame = subimage % sprite->numFrames;
    if (frame < 0) frame += sprite->numFrames;
    TexturePageEntry* tpe = frame < sprite->numTPEs ? sprite->tpes[frame] : nullptr;
    if (!tpe) return false;
    TexturePage* page = GR_Texture_Fetch(tpe->texture, {.viaGroup = true});
    if (!page || !page->texture) return false;
    if (tpe->crop_width == 0) tpe->crop_width = 1;
    if (tpe->crop_height == 0) tpe->crop_height = 1;
    out.texture = page->texture;
    out.u0 = float(tpe->x) * page->texelWidth;
    out.u1 = float(tpe->x + tpe->w) * page->texelWidth;
    out.v0 = float(tpe->y) * page->texelHeight;
    out.v1 = float(tpe->y + tpe->h) * page->texelHeight;
    out.left = float(tpe->x_offset - sprite->xOrigin);
    out.top = float(tpe->y_offset - sprite->yOrigin);
    out.width = float(tpe->crop_width);
    out.height = float(tpe->crop_height);
    return true;
}

bool Passes(ParticleSystem& ps, int32_t i, uint32_t typeMask, int32_t category) {
    const uint32_t flags = ps.Flags(i);
    return (flags == 0 || (flags & typeMask)) && (category == 0 || ps.UserData(i) == category);
}

// Queues a quad for every passing particle; corners(i, offsets) gives the four corner positions
// (top-left, top-right, bottom-right, bottom-left) and colours.
template <typename Corners>
void Queue(ParticleSystem& ps, uint32_t typeMask, int32_t category, const Source& src, Corners corners) {
    int32_t passing = 0;
    // Counted first so the batch space is asked for in a few large requests.
    for (int32_t i = 0; i < ps.GetParticleCount(); ++i) passing += Passes(ps, i, typeMask, category);
    const float z = Core_State().draw.depth;
    const float us[4] = {src.u0, src.u1, src.u1, src.u0}, vs[4] = {src.v0, src.v0, src.v1, src.v1};
    constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    int32_t i = 0;
    while (passing > 0) {
        const int32_t quads = passing < kQuadsPerRequest ? passing : kQuadsPerRequest;
        auto* v = static_cast<Vertex*>(DrawBatch_Alloc(kTriangleList, src.texture, kVertexLayout, quads * 6));
        if (!v) return;
        for (int32_t q = 0; q < quads; ++i) {
            if (!Passes(ps, i, typeMask, category)) continue;
            float x[4], y[4];
            uint32_t colours[4];
            corners(i, x, y, colours);
            for (int k = 0; k < 6; ++k) {
                const int c = kOrder[k];
                *v++ = {us[c], vs[c], colours[c], x[c], y[c], z};
            }
            ++q;
        }
        passing -= quads;
    }
}

}  // namespace

void CPhysicsWorld::DrawParticles(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage) {
    Source src;
    if (!SourceOf(sprite, subimage, src)) return;
    const float k = 1.0f / scale;
    const bool tag = Core_State().draw.cornerIdMode;
    ParticleSystem& ps = *particles;
    Queue(ps, typeMask, category, src, [&](int32_t i, float* x, float* y, uint32_t* colours) {
        const b2Vec2 p = ps.Position(i);
        const float l = p.x * k + src.left, t = p.y * k + src.top;
        const float r = l + src.width, b = t + src.height;
        x[0] = l, y[0] = t, x[1] = r, y[1] = t, x[2] = r, y[2] = b, x[3] = l, y[3] = b;
        const ParticleColour c = ps.Colour(i);
        // The particle's own colour, in the batch's red-lowest order.
        const uint32_t word = uint32_t(c.a) << 24 | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | c.r;
        for (int corner = 0; corner < 4; ++corner) colours[corner] = tag ? Colour_NumberCorner(word, corner) : word;
    });
}

void CPhysicsWorld::DrawParticlesExt(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage,
                                     float xscale, float yscale, float angle, int32_t colour, float alpha) {
    Source src;
    if (!SourceOf(sprite, subimage, src)) return;
    const uint32_t* quad = GR_Colour_MakeQuad(uint32_t(colour), alpha);
    const uint32_t colours[4] = {quad[0], quad[1], quad[2], quad[3]};
    const float l = src.left * xscale, t = src.top * yscale;
    const float r = l + src.width * xscale, b = t + src.height * yscale;
    float dx[4] = {l, r, r, l}, dy[4] = {t, t, b, b};
    // The corner offsets are turned once; every particle's quad is the same shape.
    if (std::fabs(angle) >= 0.001f) {
        const float c = std::cos(angle), s = std::sin(angle);
        for (int k = 0; k < 4; ++k) {
            const float rx = dx[k] * c + dy[k] * s;
            dy[k] = -dx[k] * s + dy[k] * c;
            dx[k] = rx;
        }
    }
    const float k = 1.0f / scale;
    ParticleSystem& ps = *particles;
    Queue(ps, typeMask, category, src, [&](int32_t i, float* x, float* y, uint32_t* out) {
        const b2Vec2 p = ps.Position(i);
        for (int corner = 0; corner < 4; ++corner) {
            x[corner] = p.x * k + dx[corner];
            y[corner] = p.y * k + dy[corner];
            out[corner] = colours[corner];
        }
    });
}
