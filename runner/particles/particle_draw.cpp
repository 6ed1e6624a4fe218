/*
 * Draws the particles of a system's enabled emitters. ParticleSystem_Draw settles the world matrix
 * and hands the emitters one by one to DrawEmitter, which picks a picture for a particle (a
 * sprite, an embedded image or a plain shape texture), works out its size, angle, colour and
 * alpha, and sends it on. The blend factors are kept at the start of an emitter and put back at
 * its end, so an additive type does not affect the next emitter. Drawing is not free of side
 * effects: it also moves the frames of animated sprites on.
 */
#include "runner/particles/particle_draw.h"

#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/sprite_facts.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_table.h"
#include "runner/particles/particle_shapes.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"
#include "runner/shell/colour.h"
#include "runner/core/core_state.h"

namespace {
constexpr float kDegToRadD = 3.14159265358979323846f / 180;

// A triangle wave of period 16 in -1..1.
float Tri(int32_t n) {
    // The remainder gives 0 to 3.75 and the part above 2 is folded back: n = 0 gives -1, 4 gives
    // 0, 8 gives 1 and 12 gives 0 again. This holds for n of zero or more; a negative remainder
    // would fall below -1.
    float r = float(n % 16) * 0.25f;
    if (r > 2) r = 4 - r;
    return r - 1;
}

// The factors hold nothing until Keep has run, so Keep must come before Restore.
struct BlendStates {
    uint32_t src, dest, srcAlpha, destAlpha;  // the blend factors before the draw, put back after
    bool additive = false;                    // the additive blend is set now
    void Keep() {
        src = GR_RenderStates().GetRenderState(RS::srcblend);
        dest = GR_RenderStates().GetRenderState(RS::destblend);
        srcAlpha = GR_RenderStates().GetRenderState(RS::srcblendalpha);
        destAlpha = GR_RenderStates().GetRenderState(RS::destblendalpha);
    }
    // Clearing the flag here lets the next additive particle switch the mode on again.
    void Restore() {
        GR_RenderStates().SetRenderState(RS::srcblend, src);
        GR_RenderStates().SetRenderState(RS::destblend, dest);
        GR_RenderStates().SetRenderState(RS::srcblendalpha, srcAlpha);
        GR_RenderStates().SetRenderState(RS::destblendalpha, destAlpha);
        additive = false;
    }
};

// Draws one shape texture as a quad centred on (px, py). The half-size is 32, so scale 1 covers 64
// units and w = 0.5 covers 32.
void DrawShapeQuad(GRTexture* texture, float px, float py, float w, float h, float degrees, uint32_t colour,
                   float alpha) {
    auto* v = static_cast<DrawVertex24*>(DrawBatch_Alloc(4, texture, 24, 6));
    if (!v) return;
    // The centre is cut to a whole number towards zero (10.7 becomes 10, -10.7 becomes -10). The
    // corner offsets keep their fractions, so size and rotation stay smooth.
    const float cx = std::trunc(px), cy = std::trunc(py);
    const float dx[4] = {-32 * w, 32 * w, 32 * w, -32 * w};  // top-left, top-right, bottom-right, bottom-left
    const float dy[4] = {-32 * h, -32 * h, 32 * h, 32 * h};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    float x[4], y[4];
    if (std::fabs(degrees) >= 0.0001f) {
        const float a = degrees * kDegToRadD, c = std::cos(a), s = std::sin(a);
        // With y growing downwards, these signs turn the quad counter-clockwise on screen: at 90
        // degrees an offset of (32, 0) becomes (0, -32), straight up.
        for (int i = 0; i < 4; ++i) x[i] = cx + dx[i] * c + dy[i] * s, y[i] = cy - dx[i] * s + dy[i] * c;
    } else {
        for (int i = 0; i < 4; ++i) x[i] = cx + dx[i], y[i] = cy + dy[i];
    }
    const uint32_t* quad = GR_Colour_MakeQuad(colour, alpha);  // corners TL, TR, BR, BL
    // Two triangles share the diagonal from top-left to bottom-right, so two of the four corners
    // are written twice.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k) {
        const int i = order[k];
        v[k] = {us[i], vs[i], quad[i], x[i], y[i], Core_State().draw.depth};
    }
}

void DrawEmitter(const CParticleSystem& s, const CParticleEmitter& e, uint32_t colour, float alpha) {
    // Particles of a local system are stored relative to its position, which is added at draw
    // time; moving the system therefore moves its living particles too.
    const float ox = s.globalSpace ? 0 : s.x, oy = s.globalSpace ? 0 : s.y;
    BlendStates blend;
    blend.Keep();
    // An entry is meaningless until its flag in `looked` is set. A null result counts as looked up
    // as well, so a shape without a replacement is not searched for again.
    EmbeddedImage* embedded[kParticleShapeCount];
    bool looked[kParticleShapeCount] = {};
    for (int32_t k = 0; k < e.count; ++k) {
        // With three particles the indices run 0, 1, 2 or 2, 1, 0; later ones are drawn over
        // earlier ones.
        CParticle* p = e.particles[size_t(s.oldToNew ? k : e.count - 1 - k)];
        // Ends the emitter's whole loop, not just this particle. It also keeps the life, a divisor
        // in the stretched animation below, above zero.
        if (p->life <= 0) break;
        const CParticleType* t = ParticleType_Get(p->type);
        // A particle whose type is gone is passed over, and the ones after it are still drawn.
        if (!t) continue;
        const CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
        EmbeddedImage* image = nullptr;
        GRTexture* texture = nullptr;
        if (sprite) {
            if (sprite->numFrames <= 0) break;
            // Stretching spreads the sprite's frames over the life: at age 10 of 40 with 8 frames,
            // the frame is the start frame plus 2. Without it the frame goes up by one per draw
            // and is not wrapped here.
            if (t->animate) {
                // The frame moves on when drawn, not when updated: a system that is not drawn does not animate.
                if (t->stretch) p->frame = float(p->startFrame) + float(p->age) * float(sprite->numFrames) / float(p->life);
                else p->frame += 1;
            }
        } else {
            // The shape indexes the two arrays above, so it must be in range before they are
            // touched.
            if (t->shape < 0 || t->shape >= kParticleShapeCount) break;
            // The embedded replacement is looked up once per shape per emitter, not once per particle.
            if (!looked[t->shape]) {
                embedded[t->shape] = ParticleShape_Embedded(t->shape);
                looked[t->shape] = true;
            }
            image = embedded[t->shape];
            // The plain texture is the fallback for a shape with no embedded image. An image that
            // lacks its `tpe` leaves both choices empty, and nothing is drawn.
            if (!image) texture = ParticleShape_Texture(t->shape);
        }
        // The phase keeps particles of the same age from wiggling in step, and doubling it for the
        // angle separates turn from size: at age 0 and phase 4 the angle factor is 1 while the
        // size factor is 0.
        const float wiggleA = Tri(p->age + 2 * p->phase), wiggleS = Tri(p->age + p->phase);
        // The wiggle goes into local values and is not written back, so it swings around the
        // particle's own angle and size instead of adding up.
        float angle = p->angle + (t->angRelative ? p->direction : 0) + wiggleA * t->ang.wiggle;
        const float w = t->xscale * (p->xsize + wiggleS * t->sizeX.wiggle);
        const float h = t->yscale * (p->ysize + wiggleS * t->sizeY.wiggle);
        // The blend mode changes only where the particles' types change it, not for every particle.
        if (t->additive && !blend.additive) {
            GR_RenderStates().SetBlendMode(1);
            blend.additive = true;
        } else if (!t->additive && blend.additive) {
            blend.Restore();
        }
        const uint32_t c = Colour_Multiply(uint32_t(s.colour), Colour_Multiply(uint32_t(p->colour), colour));
        const float a = s.alpha * p->alpha * alpha;
        const float x = p->x + ox, y = p->y + oy;
        // A sprite takes precedence over a shape. The embedded image's draw gets its angle in
        // radians, the other two in degrees.
        if (sprite) sprite->Draw(p->frame, x, y, w, h, angle, c, a);
        else if (image && image->tpe) GR_Texture_DrawTPE(image->tpe, 32, 32, x, y, w, h, angle * kDegToRadD, c, a);
        else if (texture) DrawShapeQuad(texture, x, y, w, h, angle, c, a);
    }
    // When the last particle drawn was additive, no later one has switched the blend back, so it
    // is done here.
    if (blend.additive) blend.Restore();
}
}  // namespace

void ParticleSystem_Draw(int32_t system, uint32_t colour, float alpha) {
    const CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    Matrix kept;
    if (s->globalSpace) {
        // Global-space particles are in room coordinates: drawn without the caller's world transform.
        GR_Matrix_Get(2, &kept);
        GR_Matrix_Set(2, Matrix_Identity());
    }
    for (const CParticleEmitter* e : s->emitters)
        if (e->enabled) DrawEmitter(*s, *e, colour, alpha);
    // Put back after the last emitter, so whatever the caller draws next has its own transform
    // again. `kept` is filled in the global case alone, hence the same test.
    if (s->globalSpace) GR_Matrix_Set(2, kept);
}
