// The sizes and boxes of skeleton sprites, from the attachments a skeleton shows.
#include <cmath>
#include <vector>

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/sprite.h"

// The box (truncated to whole pixels) of every region and mesh the posed skeleton shows.
bool CSprite::GetSkeletonPoseBounds(const spSkeleton* skeleton, SpriteBox* out) {
    SpriteBox box{2147483648.0f, 2147483648.0f, -2147483648.0f, -2147483648.0f};
    bool seen = false;
    std::vector<float> vertices;
    for (const spSlot* slot : skeleton->slots) {
        const spAttachment* a = slot->attachment;
        if (!a || !slot->bone->active) continue;
        if (a->type == SP_ATTACHMENT_REGION) {
            vertices.resize(8);
            spRegionAttachment_computeWorldVertices(static_cast<const spRegionAttachment*>(a), slot->bone,
                                                    vertices.data(), 0, 2);
        } else if (a->type == SP_ATTACHMENT_MESH) {
            const auto* mesh = static_cast<const spMeshAttachment*>(a);
            vertices.resize(size_t(mesh->worldVerticesLength));
            spVertexAttachment_computeWorldVertices(mesh, slot, 0, mesh->worldVerticesLength, vertices.data(), 0, 2);
        } else {
            continue;
        }
        seen = true;
        for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
            box.left = std::trunc(std::min(box.left, vertices[i]));
            box.top = std::trunc(std::min(box.top, vertices[i + 1]));
            box.right = std::trunc(std::max(box.right, vertices[i]));
            box.bottom = std::trunc(std::max(box.bottom, vertices[i + 1]));
        }
    }
    if (seen) *out = box;
    return seen;
}

// The setup pose's box; a skeleton that shows nothing in it tries each skin in turn.
bool CSprite::GetSkeletonBBox(spSkeleton* skeleton, SpriteBox* out) {
    spSkeleton_updateWorldTransform(skeleton);
    if (GetSkeletonPoseBounds(skeleton, out)) return true;
    for (spSkin* skin : skeleton->data->skins) {
        spSkeleton_setSkin(skeleton, skin);
        spSkeleton_updateWorldTransform(skeleton);
        if (GetSkeletonPoseBounds(skeleton, out)) return true;
    }
    return false;
}

// The box's size rounded to whole pixels.
bool CSprite::GetSkeletonSize(spSkeleton* skeleton, int32_t* width, int32_t* height) {
    SpriteBox box;
    if (!GetSkeletonBBox(skeleton, &box)) return false;
    *width = int32_t(box.right - box.left + 0.5f);
    *height = int32_t(box.bottom - box.top + 0.5f);
    return true;
}
