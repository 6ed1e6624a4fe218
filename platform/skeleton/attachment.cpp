/*
 * Turns an attachment's placement, vertices and atlas region into texture coordinates and world
 * positions, and keeps its reference count. For a region attachment the trimmed, rotated corners
 * are worked out once into offset, and each world pass then applies only the bone's matrix to
 * them. Its uvs follow the same corner order, so the two arrays must change together. Vertex
 * attachments keep their raw vertices and are posed on each call, through the slot's bone or a
 * weighted sum of bones, with the slot's deform offsets added first.
 */
#include "platform/skeleton/attachment.h"

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/slot.h"

#include <algorithm>
#include <cmath>

void spAttachment_reference(spAttachment* attachment) {
    if (attachment) ++attachment->refCount;
}

// fetch_sub returns the count before the drop, so exactly one caller sees 1 and deletes, even when
// threads release together. The count starts at 1, so whoever creates an attachment already holds
// a reference.
void spAttachment_dispose(spAttachment* attachment) {
    if (attachment && attachment->refCount.fetch_sub(1) == 1) delete attachment;
}

void spRegionAttachment_updateOffset(spRegionAttachment* a) {
    // Without a region the whole attachment is the image: no trim.
    const float originalW = a->regionOriginalWidth > 0 ? a->regionOriginalWidth : a->width;
    const float originalH = a->regionOriginalHeight > 0 ? a->regionOriginalHeight : a->height;
    const float regionW = a->regionOriginalWidth > 0 ? a->regionWidth : a->width;
    const float regionH = a->regionOriginalHeight > 0 ? a->regionHeight : a->height;
    // Converts image pixels to bone units; a zero size gives scale 0 instead of a division by
    // zero. With width 100, original width 200 and scaleX 2 the factor is 1; a left strip of 20
    // and a packed width of 150 then put the edges at -80 and 70, inside the full -100 to 100.
    const float regionScaleX = originalW != 0 ? a->width / originalW * a->scaleX : 0;
    const float regionScaleY = originalH != 0 ? a->height / originalH * a->scaleY : 0;
    const float localX = -a->width / 2 * a->scaleX + a->regionOffsetX * regionScaleX;
    const float localY = -a->height / 2 * a->scaleY + a->regionOffsetY * regionScaleY;
    const float localX2 = localX + regionW * regionScaleX;
    const float localY2 = localY + regionH * regionScaleY;
    const float r = a->rotation * 3.14159265358979323846f / 180.0f;
    const float cosR = std::cos(r), sinR = std::sin(r);
    const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 8; i += 2) {
        // The corners are still relative to the image's centre here, so rotation turns the quad
        // about that centre; adding x and y first would swing it around the bone instead.
        a->offset[i] = corners[i] * cosR - corners[i + 1] * sinR + a->x;
        a->offset[i + 1] = corners[i] * sinR + corners[i + 1] * cosR + a->y;
    }
}

void spRegionAttachment_setUVs(spRegionAttachment* a, float u, float v, float u2, float v2, int rotate) {
    // Corners bottom-left, top-left, top-right, bottom-right of the image; v grows down the page.
    // The image is stored turned counter-clockwise by rotate; angles off the quarter turns keep the
    // unturned mapping (the box on the page is unturned too).
    float uv[8] = {u, v2, u, v, u2, v, u2, v2};
    // The corners passed in are those of the box as stored, sides already swapped for a quarter
    // turn. At 90 the image's top-left corner lies at the box's bottom-left, hence u, v2 in the
    // second pair.
    if (rotate == 90) {
        const float turned[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy(turned, turned + 8, uv);
    } else if (rotate == 180) {
        const float turned[8] = {u2, v, u2, v2, u, v2, u, v};
        std::copy(turned, turned + 8, uv);
    } else if (rotate == 270) {
        const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
        std::copy(turned, turned + 8, uv);
    }
    std::copy(uv, uv + 8, a->uvs);
}

void spRegionAttachment_computeWorldVertices(const spRegionAttachment* a, const spBone* bone, float* out, int offset,
                                             int stride) {
    for (int i = 0; i < 8; i += 2, offset += stride) {
        const float ox = a->offset[i], oy = a->offset[i + 1];
        out[offset] = ox * bone->a + oy * bone->b + bone->worldX;
        out[offset + 1] = ox * bone->c + oy * bone->d + bone->worldY;
    }
}

const spVertexAttachment* spAttachment_vertices(const spAttachment* a) {
    // The type field alone justifies the cast below, so a new struct derived from
    // spVertexAttachment must be added to this list.
    if (!a || (a->type != SP_ATTACHMENT_MESH && a->type != SP_ATTACHMENT_BOUNDING_BOX &&
               a->type != SP_ATTACHMENT_CLIPPING && a->type != SP_ATTACHMENT_PATH))
        return nullptr;
    return static_cast<const spVertexAttachment*>(a);
}

int spVertexAttachment_deformLength(const spVertexAttachment* a) {
    return a->bones.empty() ? static_cast<int>(a->vertices.size()) : static_cast<int>(a->vertices.size() / 3 * 2);
}

void spVertexAttachment_computeWorldVertices(const spVertexAttachment* a, const spSlot* slot, int start, int count,
                                             float* out, int offset, int stride) {
    // start and count are in floats and must be even, as the loops step by x, y pairs. A range
    // outside the attachment leaves out untouched.
    if (start < 0 || count <= 0 || start + count > a->worldVerticesLength) return;
    const int end = start + count;
    // The slot's offsets are for what it shows; another attachment of the slot is drawn as set up.
    const float* deform = slot->attachment == a && !slot->deform.empty() &&
                                  slot->deform.size() == static_cast<size_t>(spVertexAttachment_deformLength(a))
                              ? slot->deform.data()
                              : nullptr;
    if (a->bones.empty()) {
        const spBone* bone = slot->bone;
        for (int v = start; v < end; v += 2, offset += stride) {
            float vx = a->vertices[v], vy = a->vertices[v + 1];
            if (deform) vx += deform[v], vy += deform[v + 1];
            out[offset] = vx * bone->a + vy * bone->b + bone->worldX;
            out[offset + 1] = vx * bone->c + vy * bone->d + bone->worldY;
        }
        return;
    }
    // Weighted: skip the entries of the vertices before start.
    const std::vector<spBone*>& skeletonBones = slot->bone->skeleton->bones;
    size_t bonesAt = 0, vertexAt = 0;
    // Vertices have varying numbers of bones, so the start can only be found by walking. With
    // bones {2, 0, 1, 1, 3} and start 2, one step leaves bonesAt at 3 and vertexAt at 6.
    for (int i = 0; i < start; i += 2) {
        const int n = a->bones[bonesAt];
        bonesAt += static_cast<size_t>(n) + 1;
        vertexAt += static_cast<size_t>(n) * 3;
    }
    for (int v = start; v < end; v += 2, offset += stride) {
        float wx = 0, wy = 0;
        const int n = a->bones[bonesAt++];
        for (int k = 0; k < n; ++k, vertexAt += 3) {
            const spBone* bone = skeletonBones[static_cast<size_t>(a->bones[bonesAt++])];
            // vertices holds three floats per bone entry but deform only two, so the entry at
            // vertexAt 6 takes deform[4] and deform[5].
            float vx = a->vertices[vertexAt], vy = a->vertices[vertexAt + 1];
            const float weight = a->vertices[vertexAt + 2];
            // Each bind position moves in its own bone's space before weighting.
            if (deform) vx += deform[vertexAt / 3 * 2], vy += deform[vertexAt / 3 * 2 + 1];
            // Weights are used as given; a vertex's weights must sum to 1 or its position is
            // scaled relative to the world origin.
            wx += (vx * bone->a + vy * bone->b + bone->worldX) * weight;
            wy += (vx * bone->c + vy * bone->d + bone->worldY) * weight;
        }
        out[offset] = wx;
        out[offset + 1] = wy;
    }
}

void spMeshAttachment_updateUVs(spMeshAttachment* a) {
    a->uvs.resize(a->regionUVs.size());
    const spAtlasRegion* region = static_cast<const spAtlasRegion*>(a->rendererObject);
    if (!region || !region->page || region->page->width <= 0 || region->page->height <= 0) {
        a->uvs = a->regionUVs;
        return;
    }
    // Mesh uvs are fractions of the original image (v down); the packed image sits inside it after
    // the stripped edges, and on the page turned by the region's angle.
    const float pw = static_cast<float>(region->page->width), ph = static_cast<float>(region->page->height);
    const float left = static_cast<float>(region->offsetX), bottom = static_cast<float>(region->offsetY);
    const float w = static_cast<float>(region->width), h = static_cast<float>(region->height);
    const float ow = static_cast<float>(region->originalWidth), oh = static_cast<float>(region->originalHeight);
    // The region stores only the left and bottom strips, so the other two follow from the original
    // size: height 100, bottom 10 and packed height 70 leave a top strip of 20.
    const float top = oh - bottom - h, right = ow - left - w;
    for (size_t i = 0; i + 1 < a->regionUVs.size(); i += 2) {
        const float s = a->regionUVs[i], t = a->regionUVs[i + 1];
        float& U = a->uvs[i];
        float& V = a->uvs[i + 1];
        switch (region->rotate) {
            // The image's top edge runs up the box's left side, so t drives U and s drives V
            // backwards. Each case steps back from the box's corner by the strips that face its
            // left and top, here the image's top and right.
            case 90:
                U = region->u - top / pw + t * oh / pw;
                V = region->v - right / ph + (1 - s) * ow / ph;
                break;
            case 180:
                U = region->u - right / pw + (1 - s) * ow / pw;
                V = region->v - bottom / ph + (1 - t) * oh / ph;
                break;
            case 270:
                U = region->u - bottom / pw + (1 - t) * oh / pw;
                V = region->v - left / ph + s * ow / ph;
                break;
            // Angles off the quarter turns land here too, matching spRegionAttachment_setUVs. With
            // left 10, original width 100, page width 200 and region u 0.5, s = 0.1 gives 0.5 -
            // 0.05 + 0.05, exactly the packed image's left edge.
            default:
                U = region->u - left / pw + s * ow / pw;
                V = region->v - top / ph + t * oh / ph;
                break;
        }
    }
}
