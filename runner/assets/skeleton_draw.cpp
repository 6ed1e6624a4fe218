// Skeletons into triangles: every region or mesh attachment a posed skeleton shows becomes one
// triangle-list batch of textured vertices, clipped by clipping attachments, with the slot's blend
// mode when skeleton blend modes are on, premultiplied blending for pages that hold premultiplied
// alpha, and the slot's dark colour as two-colour tint: in the shader that asks for it, else in the
// built-in one.
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/animation.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_bounds.h"
#include "platform/skeleton/skeleton_clipping.h"
#include "platform/skeleton/skin.h"
#include "platform/skeleton/slot.h"
#include "runner/assets/assets_state.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/core/draw_state.h"
#include "runner/core/instance.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/draw_switches.h"
#include "runner/draw/shapes.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/core_state.h"

namespace {

constexpr int kSrcBlend = 6, kDestBlend = 7, kSrcBlendAlpha = 34, kDestBlendAlpha = 35;
constexpr uint32_t kOne = 2, kInvSrcColour = 4, kSrcAlpha = 5, kInvSrcAlpha = 6, kDestColour = 9;
constexpr unsigned short kQuad[6] = {0, 1, 2, 2, 3, 0};

SkeletonDrawCache& Cache() { return Assets_State().skeletonDraw; }

float* Scratch(int need) {
    SkeletonDrawCache& cache = Cache();
    if (need > cache.capacity) {
        int c = 1;
        while (c < need) c <<= 1;
        ::operator delete[](cache.scratch, std::align_val_t(128));
        cache.scratch = static_cast<float*>(::operator new[](sizeof(float) * 2 * size_t(c), std::align_val_t(128)));
        cache.capacity = c;
    }
    return cache.scratch;
}

// The kit's blend modes as source and destination factors; a premultiplied page takes its colour
// as it is (factor one) where straight alpha would scale it.
void BlendFactors(spBlendMode mode, bool premultiplied, uint32_t* src, uint32_t* dest) {
    switch (mode) {
        case SP_BLEND_MODE_NORMAL: *src = premultiplied ? kOne : kSrcAlpha, *dest = kInvSrcAlpha; return;
        case SP_BLEND_MODE_ADDITIVE: *src = premultiplied ? kOne : kSrcAlpha, *dest = kOne; return;
        case SP_BLEND_MODE_MULTIPLY: *src = kDestColour, *dest = kInvSrcAlpha; return;
        case SP_BLEND_MODE_SCREEN: *src = kOne, *dest = kInvSrcColour; return;
    }
    *src = kSrcAlpha, *dest = kInvSrcAlpha;
}

// The page's texture and where its image lies on it: a texture-page entry's rectangle, or the whole
// texture of the page's own.
struct PageImage {
    GRTexture* texture = nullptr;
    float u0 = 0, v0 = 0, du = 1, dv = 1;
};

PageImage ImageOf(const spAtlasPage* page) {
    PageImage image;
    const auto* record = page ? static_cast<const SkeletonPageTexture*>(page->rendererObject) : nullptr;
    if (!record) return image;
    const int id = record->entry ? record->entry->texture : record->textureId;
    if (id < 0) return image;
    TexturePage* t = GR_Texture_Fetch(id, {.viaGroup = true});
    if (!t || !t->texture) return image;
    image.texture = t->texture;
    if (const TexturePageEntry* e = record->entry) {
        image.u0 = float(e->x) * t->texelWidth, image.v0 = float(e->y) * t->texelHeight;
        image.du = float(e->w) * t->texelWidth, image.dv = float(e->h) * t->texelHeight;
    }
    return image;
}

const spAtlasPage* PageOf(void* rendererObject) {
    return rendererObject ? static_cast<const spAtlasRegion*>(rendererObject)->page : nullptr;
}

// A 0..1 channel as a byte (truncated; a value out of range wraps).
uint8_t Channel(float v) { return uint8_t(int(v * 255.0f) & 255); }

// The atlas region a region or mesh attachment draws from; null for other kinds.
void* RendererObjectOf(const spAttachment* a) {
    if (a->type == SP_ATTACHMENT_REGION) return static_cast<const spRegionAttachment*>(a)->rendererObject;
    if (a->type == SP_ATTACHMENT_MESH) return static_cast<const spMeshAttachment*>(a)->rendererObject;
    return nullptr;
}

// Only a changed tint is sent: sending flushes the batch.
void SendTint(const float value[4]) {
    SkeletonDrawCache& cache = Cache();
    const float* sent = cache.tint;
    if (!cache.shaderChanged && value[0] == sent[0] && value[1] == sent[1] && value[2] == sent[2] &&
        value[3] == sent[3])
        return;
    VertexBuilder_Flush();
    const double d[4] = {value[0], value[1], value[2], value[3]};
    for (int i = 0; i < 4; ++i) cache.tint[i] = value[i];
    Shader_SetUniformF(cache.tintUniform, 4, d);
    cache.shaderChanged = false;
}

// A temporary skeleton on the sprite's data, or the instance's own.
struct Posed {
    CSkeletonAnimation* animation = nullptr;
    bool temporary = false;
    ~Posed() {
        if (temporary) delete animation;
    }
};

bool NamesDiffer(const char* a, const char* b) { return std::string(a ? a : "") != std::string(b ? b : ""); }

const char* SkinName(const CSkeletonAnimation* a) {
    return a->skeleton && a->skeleton->skin ? a->skeleton->skin->name.c_str() : "";
}

// The animation by name (or the first) on track 0, and the skin by name (or the default) when it
// differs; set dirty when the animation changed.
void Choose(CSkeletonAnimation* a, const char* animation, const char* skin) {
    const spAnimation* before = a->currentAnimation;
    if (animation) {
        if (NamesDiffer(animation, a->GetAnimationName(0))) a->SetAnimation(animation, true, nullptr);
    } else {
        a->SetAnimation(nullptr, true, nullptr);
    }
    if (skin) {
        if (NamesDiffer(skin, SkinName(a))) a->SetSkin(skin);
    } else {
        a->SetSkin(nullptr);
    }
    if (a->currentAnimation != before) a->dirty = true;
}

}  // namespace

void CSkeletonSprite::DrawSkeleton(spSkeleton* skeleton, uint32_t colour, float alpha, float angle, float x, float y) {
    if (!skeleton) return;
    const bool blendModes = Draw_SkeletonBlendModesEnabled();
    RenderStateManager& rs = GR_RenderStates();
    const int kStates[4] = {kSrcBlend, kDestBlend, kSrcBlendAlpha, kDestBlendAlpha};
    uint32_t saved[4] = {};
    if (blendModes)
        for (int i = 0; i < 4; ++i) saved[i] = rs.GetRenderState(kStates[i]);
    const float red = float(colour & 255) / 255.0f, green = float((colour >> 8) & 255) / 255.0f,
                blue = float((colour >> 16) & 255) / 255.0f;
    const Shader* shader = Shader_Current();
    SkeletonDrawCache& cache = Cache();
    if (shader != cache.lastShader) {
        cache.lastShader = shader;
        cache.shaderChanged = true;
        cache.tintUniform = shader ? Shader_FindUniform(shader, "vh_SpineTintBlackColour") : -1;
    }
    const double theta = -double(angle) * double(3.1415927f) / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const float z = Core_State().draw.depth;

    // A premultiplied page under the straight normal or additive blend takes the source colour as it
    // is: its colour was already scaled by its alpha.
    const uint32_t sourceBlend = rs.GetRenderState(kSrcBlend);
    bool sourceChanged = false;

    for (spSlot* slot : skeleton->drawOrder) {
        spAttachment* attachment = slot->attachment;
        // A slot on a bone the skin switches off is not drawn; it still ends a clip.
        if (!attachment || !slot->bone->active) {
            if (clipper) spSkeletonClipping_clipEnd(clipper, slot);
            continue;
        }
        const spAtlasPage* page = PageOf(RendererObjectOf(attachment));
        const bool pma = page && page->pma;
        if (blendModes) {
            uint32_t src, dest;
            BlendFactors(slot->data->blendMode, pma, &src, &dest);
            rs.SetRenderState(kSrcBlend, src);
            rs.SetRenderState(kSrcBlendAlpha, src);
            rs.SetRenderState(kDestBlend, dest);
            rs.SetRenderState(kDestBlendAlpha, dest);
        } else if (sourceBlend == kSrcAlpha && (pma || sourceChanged)) {
            rs.SetRenderState(kSrcBlend, pma ? kOne : kSrcAlpha);
            sourceChanged = pma;
        }
        spColor tint;
        if (attachment->type == SP_ATTACHMENT_REGION) tint = static_cast<spRegionAttachment*>(attachment)->color;
        if (attachment->type == SP_ATTACHMENT_MESH) tint = static_cast<spMeshAttachment*>(attachment)->color;
        const spColor& k = skeleton->color;
        const spColor& sc = slot->color;
        const float a = k.a * sc.a * tint.a * alpha;
        // Premultiplied pages take premultiplied vertex colours.
        const float scale = pma ? a : 1.0f;
        const uint32_t word = uint32_t(Channel(k.r * sc.r * tint.r * red * scale)) |
                              uint32_t(Channel(k.g * sc.g * tint.g * green * scale)) << 8 |
                              uint32_t(Channel(k.b * sc.b * tint.b * blue * scale)) << 16 | uint32_t(Channel(a)) << 24;
        const spColor dark = slot->hasDarkColor ? slot->darkColor : spColor{0, 0, 0, 0};
        if (shader && cache.tintUniform >= 0) {
            const float value[4] = {red * dark.r, green * dark.g, blue * dark.b, alpha};
            SendTint(value);
        } else if (!shader && slot->hasDarkColor) {
            const float value[3] = {red * dark.r, green * dark.g, blue * dark.b};
            VertexBuilder_SetTwoColourTint(value, pma);
        } else {
            VertexBuilder_ClearTwoColourTint();
        }

        const float* vertices = nullptr;
        const float* uvs = nullptr;
        const unsigned short* triangles = nullptr;
        int vertexFloats = 0, indexCount = 0;
        PageImage image;
        if (attachment->type == SP_ATTACHMENT_REGION) {
            auto* region = static_cast<spRegionAttachment*>(attachment);
            float* out = Scratch(4);
            spRegionAttachment_computeWorldVertices(region, slot->bone, out, 0, 2);
            vertices = out, vertexFloats = 8, uvs = region->uvs, triangles = kQuad, indexCount = 6;
            image = ImageOf(page);
        } else if (attachment->type == SP_ATTACHMENT_MESH) {
            auto* mesh = static_cast<spMeshAttachment*>(attachment);
            float* out = Scratch(mesh->worldVerticesLength);
            spVertexAttachment_computeWorldVertices(mesh, slot, 0, mesh->worldVerticesLength, out, 0, 2);
            vertices = out, vertexFloats = mesh->worldVerticesLength, uvs = mesh->uvs.data();
            triangles = mesh->triangles.data(), indexCount = int(mesh->triangles.size());
            image = ImageOf(page);
        } else if (attachment->type == SP_ATTACHMENT_CLIPPING) {
            if (!clipper) clipper = spSkeletonClipping_create();
            spSkeletonClipping_clipStart(clipper, slot, static_cast<spClippingAttachment*>(attachment));
            continue;
        }
        if (clipper && spSkeletonClipping_isClipping(clipper) && vertices) {
            spSkeletonClipping_clipTriangles(clipper, vertices, vertexFloats, triangles, indexCount, uvs, 2);
            vertices = clipper->clippedVertices.data(), uvs = clipper->clippedUVs.data();
            triangles = clipper->clippedTriangles.data(), indexCount = int(clipper->clippedTriangles.size());
        }
        if (vertices && indexCount > 0 && image.texture) {
            auto* v = static_cast<DrawVertex24*>(DrawBatch_Alloc(4, image.texture, 24, indexCount));
            for (int i = 0; i < indexCount; ++i) {
                const int k2 = 2 * triangles[i];
                const double dx = vertices[k2] - x, dy = vertices[k2 + 1] - y;
                v[i] = DrawVertex24{image.u0 + uvs[k2] * image.du, image.v0 + uvs[k2 + 1] * image.dv, word,
                                    float(dx * c - dy * s + x), float(dx * s + dy * c + y), z};
            }
        }
        if (clipper) spSkeletonClipping_clipEnd(clipper, slot);
    }
    if (clipper) spSkeletonClipping_clipEnd2(clipper);
    VertexBuilder_ClearTwoColourTint();
    if (blendModes)
        for (int i = 0; i < 4; ++i) rs.SetRenderState(kStates[i], saved[i]);
    else if (sourceChanged)
        rs.SetRenderState(kSrcBlend, sourceBlend);
}

// An instance with a skeleton of its own draws it, posed for this call; other callers draw a
// temporary skeleton in the default animation and skin.
void CSkeletonSprite::DrawForInstance(float frame, float x, float y, float xscale, float yscale, float angle,
                                      uint32_t colour, float alpha, const CSprite* sprite) {
    CInstance* instance = Assets_State().drawInstance;
    CSkeletonAnimation* own = instance ? instance->GetSkeleton() : nullptr;
    if (!own) {
        DrawWithAnimation(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr, sprite);
        return;
    }
    spBone_setYDown(1);
    if (!own->skeleton) return;
    own->Update(frame, x, y, xscale, yscale, angle, instance, sprite);
    DrawSkeleton(own->skeleton, colour, alpha, angle, own->skeleton->x, own->skeleton->y);
    if (own->drawCollision) DrawBounds(own->bounds);
}

// A named animation and skin (or the defaults) at a frame: on the instance's own skeleton when it
// has one, else on a temporary one.
void CSkeletonSprite::DrawWithAnimation(const char* animation, const char* skin, float frame, float x, float y,
                                        float xscale, float yscale, float angle, uint32_t colour, float alpha,
                                        CInstance* instance, const CSprite* sprite) {
    spBone_setYDown(1);
    Posed posed;
    posed.animation = instance ? instance->GetSkeleton() : nullptr;
    if (!posed.animation) {
        if (!data) return;
        posed.animation = new CSkeletonAnimation(data);
        posed.temporary = true;
    }
    CSkeletonAnimation* a = posed.animation;
    Choose(a, animation, skin);
    a->Update(frame, x, y, xscale, yscale, angle, nullptr, sprite);
    if (a->skeleton) DrawSkeleton(a->skeleton, colour, alpha, angle, a->skeleton->x, a->skeleton->y);
}

void CSkeletonSprite::DrawAtTime(const char* animation, const char* skin, float seconds, float x, float y,
                                 float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (!data) return;
    spBone_setYDown(1);
    CSkeletonAnimation a(data);
    a.SetAnimation(animation, true, nullptr);
    a.SetSkin(skin);
    // Without an animation, or with one of no length, there is no frame to find: the pose at 0.
    float frame = 0;
    const float duration = a.currentAnimation ? a.currentAnimation->duration : 0;
    if (duration > 0) {
        const float n = float(duration * Skeleton_SpriteRate(nullptr));
        frame = std::floor(seconds / duration * n + 0.5f);
    }
    a.dirty = true;
    a.Update(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    if (a.skeleton) DrawSkeleton(a.skeleton, colour, alpha, angle, a.skeleton->x, a.skeleton->y);
}

// The pose's box and bounding polygons as lines, in the draw colour.
void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                                    float angle, const CSprite* sprite) {
    if (!data) return;
    spBone_setYDown(1);
    CSkeletonAnimation a(data);
    a.SetAnimation(animation, true, nullptr);
    a.dirty = true;
    a.Update(frame, x, y, xscale, yscale, angle, nullptr, sprite);
    DrawBounds(a.bounds);
}

void CSkeletonSprite::DrawBounds(const spSkeletonBounds* bounds) {
    if (!bounds) return;
    const float x0 = bounds->minX, y0 = bounds->minY, x1 = bounds->maxX, y1 = bounds->maxY;
    GR_Draw_Line(x0, y0, x0, y1);
    GR_Draw_Line(x0, y1, x1, y1);
    GR_Draw_Line(x1, y1, x1, y0);
    GR_Draw_Line(x1, y0, x0, y0);
    for (int i = 0; i < bounds->count; ++i) {
        const spPolygon* p = bounds->polygons[size_t(i)];
        for (int k = 0; k + 1 < p->count; k += 2) {
            const int next = k + 2 < p->count ? k + 2 : 0;
            GR_Draw_Line(p->vertices[size_t(k)], p->vertices[size_t(k + 1)], p->vertices[size_t(next)],
                         p->vertices[size_t(next + 1)]);
        }
    }
}

// draw_skeleton_instance: a copy of another instance's skeleton, so the source's own pose and
// tracks stay as they were.
void CSkeletonSprite::DrawInstanceCopy(const CSkeletonAnimation* source, const char* animation, const char* skin,
                                       float frame, float x, float y, float xscale, float yscale, float angle,
                                       uint32_t colour, float alpha) {
    spBone_setYDown(1);
    CSkeletonAnimation a;
    a.CopyFrom(source);
    if (animation && *animation) a.SetAnimation(animation, true, nullptr);
    // The copy shows the named skin (or the default one), never the source's skin object.
    a.SetSkin(skin && *skin ? skin : nullptr);
    // Custom attachments the source shows stay on the copy's slots.
    if (source->skeleton)
        for (const spSlot* slot : source->skeleton->slots)
            if (slot->attachment) a.SetAttachment(slot->data->name.c_str(), slot->attachment->name.c_str(), true);
    a.Update(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    if (a.skeleton) DrawSkeleton(a.skeleton, colour, alpha, angle, a.skeleton->x, a.skeleton->y);
}
