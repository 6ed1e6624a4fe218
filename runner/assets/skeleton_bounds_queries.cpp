// The bounding-box polygons of a live skeleton's last pose, and the slots found under a point.
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_bounds.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue.h"

// The queries pose the bounds again first: the skeleton may have moved since it was drawn.
bool CSkeletonAnimation::GetBounds(float* minX, float* minY, float* maxX, float* maxY) {
    if (!bounds) return false;
    RecomputeBounds();
    if (bounds->count == 0) return false;
    *minX = bounds->minX, *minY = bounds->minY, *maxX = bounds->maxX, *maxY = bounds->maxY;
    return true;
}

int CSkeletonAnimation::GetNumBounds() {
    if (!bounds) return 0;
    RecomputeBounds();
    return bounds->count;
}

bool CSkeletonAnimation::GetBoundsPolygon(int n, std::string* name, std::vector<float>* vertices) {
    if (!bounds || n < 0) return false;
    RecomputeBounds();
    if (n >= bounds->count) return false;
    *name = bounds->boundingBoxes[size_t(n)]->name;
    const spPolygon* p = bounds->polygons[size_t(n)];
    vertices->assign(p->vertices.begin(), p->vertices.begin() + p->count);
    return true;
}

namespace {

// Which side of the edge a to b the point lies: below 0 on the right in a y-down world.
float Side(const float* a, const float* b, float px, float py) {
    return (b[1] - a[1]) * (px - a[0]) - (b[0] - a[0]) * (py - a[1]);
}

// Whether the slot's attachment covers the point: a region's quad, a bounding box's polygon (wound
// the other way) or any triangle of a mesh; other kinds never do.
bool Hit(const spSlot* slot, float px, float py, std::vector<float>& w) {
    const spAttachment* a = slot->attachment;
    if (a->type == SP_ATTACHMENT_REGION) {
        w.resize(8);
        spRegionAttachment_computeWorldVertices(static_cast<const spRegionAttachment*>(a), slot->bone, w.data(), 0, 2);
        const int edges[4][2] = {{0, 1}, {2, 3}, {1, 2}, {3, 0}};
        for (const auto& e : edges)
            if (!(Side(&w[size_t(2 * e[0])], &w[size_t(2 * e[1])], px, py) < 0)) return false;
        return true;
    }
    if (a->type == SP_ATTACHMENT_BOUNDING_BOX) {
        const auto* box = static_cast<const spVertexAttachment*>(a);
        w.resize(size_t(box->worldVerticesLength));
        spVertexAttachment_computeWorldVertices(box, slot, 0, box->worldVerticesLength, w.data(), 0, 2);
        const size_t n = w.size() / 2;
        for (size_t k = 0; k < n; ++k)
            if (!(Side(&w[2 * k], &w[2 * ((k + 1) % n)], px, py) > 0)) return false;
        return n > 0;
    }
    if (a->type == SP_ATTACHMENT_MESH) {
        const auto* mesh = static_cast<const spMeshAttachment*>(a);
        w.resize(size_t(mesh->worldVerticesLength));
        spVertexAttachment_computeWorldVertices(mesh, slot, 0, mesh->worldVerticesLength, w.data(), 0, 2);
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
            const float* p0 = &w[size_t(2 * mesh->triangles[t])];
            const float* p1 = &w[size_t(2 * mesh->triangles[t + 1])];
            const float* p2 = &w[size_t(2 * mesh->triangles[t + 2])];
            if (Side(p0, p1, px, py) < 0 && Side(p1, p2, px, py) < 0 && Side(p2, p0, px, py) < 0) return true;
        }
    }
    return false;
}

}  // namespace

// The names of the slots whose attachments cover (px, py), topmost first, into the list; the
// instance's own skeleton when it has one (the animation and skin changed only when given), else a
// temporary one on the sprite's data. Posed at the frame and transform first.
int CSkeletonSprite::FindSlotsAt(CInstance* instance, const char* animation, const char* skin, float frame, float x,
                                 float y, float xscale, float yscale, float angle, float px, float py, int32_t list) {
    CDS_List* l = DsList_Lookup(list);
    if (!l) return 0;
    l->Clear();
    spBone_setYDown(1);
    CSkeletonAnimation* own = instance ? instance->GetSkeleton() : nullptr;
    CSkeletonAnimation temporary(own ? nullptr : data);
    CSkeletonAnimation* a = own ? own : &temporary;
    if (own) {
        if (animation) a->SetAnimation(animation, true, nullptr);
        if (skin) a->SetSkin(skin);
    } else {
        a->SetAnimation(animation, true, nullptr);
        a->SetSkin(skin);
    }
    if (!a->skeleton) return 0;
    a->Update(frame, x, y, xscale, yscale, angle, instance, nullptr);
    std::vector<const spSlot*> hits;
    std::vector<float> world;
    for (const spSlot* slot : a->skeleton->drawOrder)
        if (slot->attachment && slot->bone->active && Hit(slot, px, py, world)) hits.push_back(slot);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        RValue v{};
        RValue_InitString(&v, (*it)->data->name.c_str());
        l->Add(&v);
        RValue_Destroy(&v);
    }
    return int(hits.size());
}
