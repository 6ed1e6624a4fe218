#include "platform/skeleton/bone.h"

#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_math.h"

#include <atomic>
#include <cmath>

namespace {
// Atomic: the engine sets it before every pose, and skeletons may be posed off the main thread.
std::atomic<int> g_yDown{0};
}  // namespace

void spBone_setYDown(int yDown) { g_yDown.store(yDown ? 1 : 0, std::memory_order_relaxed); }
int spBone_isYDown() { return g_yDown.load(std::memory_order_relaxed); }

void spSkeleton_worldScale(const spSkeleton* skeleton, float* scaleX, float* scaleY) {
    *scaleX = skeleton ? skeleton->scaleX : 1.0f;
    *scaleY = skeleton ? skeleton->scaleY : 1.0f;
    // The data is y-up; a y-down world mirrors it through the skeleton's scale, so every mode that
    // puts the skeleton scale back on at the end keeps the mirror.
    if (spBone_isYDown()) *scaleY = -*scaleY;
}

spBoneFrame spBone_parentFrame(const spBone* bone) {
    spBoneFrame f;
    if (bone->parent) {
        const spBone* p = bone->parent;
        f = spBoneFrame{p->a, p->b, p->c, p->d, p->worldX, p->worldY};
        return f;
    }
    spSkeleton_worldScale(bone->skeleton, &f.a, &f.d);
    f.worldX = bone->skeleton ? bone->skeleton->x : 0.0f;
    f.worldY = bone->skeleton ? bone->skeleton->y : 0.0f;
    return f;
}

spBoneFrame spBone_reflectionFreeParent(const spBoneFrame& p, float sx, float sy, float* rotation) {
    spBoneFrame m = p;
    const float n2 = p.a * p.a + p.c * p.c;
    if (n2 > 0.0001f) {
        const float s = std::fabs(p.a * p.d - p.b * p.c) / n2;
        m.a = p.a / sx, m.c = p.c / sy;
        m.b = -m.c * s, m.d = m.a * s;
        *rotation = SkeletonAtan2Deg(m.c, m.a);
    } else {
        // The parent's x axis collapsed: its y axis alone gives the rotation.
        m.a = 0, m.c = 0, m.b = p.b / sx, m.d = p.d / sy;
        *rotation = 90 - SkeletonAtan2Deg(m.d, m.b);
    }
    return m;
}

void spBone_setToSetupPose(spBone* bone) {
    const spBoneData* data = bone->data;
    bone->x = data->x;
    bone->y = data->y;
    bone->rotation = data->rotation;
    bone->scaleX = data->scaleX;
    bone->scaleY = data->scaleY;
    bone->shearX = data->shearX;
    bone->shearY = data->shearY;
}

void spBone_updateWorldTransform(spBone* bone) {
    spBone_updateWorldTransformWith(bone, bone->x, bone->y, bone->rotation, bone->scaleX, bone->scaleY, bone->shearX,
                                    bone->shearY);
}

void spBone_updateWorldTransformWith(spBone* bone, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY) {
    bone->ax = x, bone->ay = y, bone->arotation = rotation;
    bone->ascaleX = scaleX, bone->ascaleY = scaleY;
    bone->ashearX = shearX, bone->ashearY = shearY;
    float sx = 1, sy = 1;
    spSkeleton_worldScale(bone->skeleton, &sx, &sy);
    // Shear turns each local axis on its own: x by shearX, y by shearY past the perpendicular.
    const float rx = rotation + shearX, ry = rotation + 90 + shearY;
    float la = SkeletonCosDeg(rx) * scaleX, lb = SkeletonCosDeg(ry) * scaleY;
    float lc = SkeletonSinDeg(rx) * scaleX, ld = SkeletonSinDeg(ry) * scaleY;
    const spBone* parent = bone->parent;
    if (!parent) {
        // The root ignores its mode and takes the skeleton's placement.
        bone->a = la * sx, bone->b = lb * sx;
        bone->c = lc * sy, bone->d = ld * sy;
        bone->worldX = x * sx + (bone->skeleton ? bone->skeleton->x : 0.0f);
        bone->worldY = y * sy + (bone->skeleton ? bone->skeleton->y : 0.0f);
        return;
    }
    const float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    // Position always comes through the parent's whole transform.
    bone->worldX = pa * x + pb * y + parent->worldX;
    bone->worldY = pc * x + pd * y + parent->worldY;
    // The 2x2 part: a product with the matrix the mode leaves of the parent. Every mode but normal
    // builds it without the skeleton scale and puts that back on at the end.
    float ma = pa, mb = pb, mc = pc, md = pd;
    if (bone->data->transformMode != SP_TRANSFORMMODE_NORMAL && (sx == 0 || sy == 0)) {
        // A skeleton scaled to nothing: the divisions below have nothing to undo.
        bone->a = bone->b = bone->c = bone->d = 0;
        return;
    }
    switch (bone->data->transformMode) {
        case SP_TRANSFORMMODE_NORMAL:
            bone->a = pa * la + pb * lc, bone->b = pa * lb + pb * ld;
            bone->c = pc * la + pd * lc, bone->d = pc * lb + pd * ld;
            return;
        case SP_TRANSFORMMODE_ONLYTRANSLATION:
            ma = 1, mb = 0, mc = 0, md = 1;
            break;
        case SP_TRANSFORMMODE_NOROTATIONORREFLECTION: {
            // The bone turned back by the parent's rotation, under a reflection-free copy of it.
            float prot = 0;
            const spBoneFrame m = spBone_reflectionFreeParent(spBone_parentFrame(bone), sx, sy, &prot);
            ma = m.a, mb = m.b, mc = m.c, md = m.d;
            const float qx = rotation + shearX - prot, qy = rotation + shearY - prot + 90;
            la = SkeletonCosDeg(qx) * scaleX, lb = SkeletonCosDeg(qy) * scaleY;
            lc = SkeletonSinDeg(qx) * scaleX, ld = SkeletonSinDeg(qy) * scaleY;
            break;
        }
        case SP_TRANSFORMMODE_NOSCALE:
        case SP_TRANSFORMMODE_NOSCALEORREFLECTION: {
            // The bone's own rotation carried through the parent, normalised: the parent's rotation
            // (and for noScale its reflection) without its scale or shear.
            const float cr = SkeletonCosDeg(rotation), sr = SkeletonSinDeg(rotation);
            float zx = (pa * cr + pb * sr) / sx, zy = (pc * cr + pd * sr) / sy;
            float k = std::sqrt(zx * zx + zy * zy);
            if (k > 0.00001f) {
                zx /= k, zy /= k, k = 1;
            } else {
                zx = 0, zy = 0, k = 0;
            }
            const float q = SkeletonAtan2Deg(zy, zx) + 90;
            if (bone->data->transformMode == SP_TRANSFORMMODE_NOSCALE &&
                ((pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0))))
                k = -k;
            ma = zx, mc = zy;
            mb = SkeletonCosDeg(q) * k, md = SkeletonSinDeg(q) * k;
            la = SkeletonCosDeg(shearX) * scaleX, lb = SkeletonCosDeg(90 + shearY) * scaleY;
            lc = SkeletonSinDeg(shearX) * scaleX, ld = SkeletonSinDeg(90 + shearY) * scaleY;
            break;
        }
    }
    bone->a = (ma * la + mb * lc) * sx, bone->b = (ma * lb + mb * ld) * sx;
    bone->c = (mc * la + md * lc) * sy, bone->d = (mc * lb + md * ld) * sy;
}

void spBone_updateAppliedTransform(spBone* bone) {
    const spBoneFrame p = spBone_parentFrame(bone);
    const float det = p.a * p.d - p.b * p.c;
    // A parent scaled to nothing has no inverse: the applied values stay as they were.
    if (det == 0 || !std::isfinite(det)) return;
    const float dx = bone->worldX - p.worldX, dy = bone->worldY - p.worldY;
    bone->ax = (dx * p.d - dy * p.b) / det;
    bone->ay = (dy * p.a - dx * p.c) / det;
    // The bone's matrix in the parent's frame.
    const float ia = p.d / det, ib = -p.b / det, ic = -p.c / det, id = p.a / det;
    const float ra = ia * bone->a + ib * bone->c, rb = ia * bone->b + ib * bone->d;
    const float rc = ic * bone->a + id * bone->c, rd = ic * bone->b + id * bone->d;
    bone->ashearX = 0;
    bone->ascaleX = std::sqrt(ra * ra + rc * rc);
    if (bone->ascaleX > 0.0001f) {
        // The y axis's own length, negative for a reflected bone, and its turn past the
        // perpendicular as the shear: the local matrix rebuilds the same world matrix from them.
        const float sign = ra * rd - rb * rc < 0 ? -1.0f : 1.0f;
        bone->arotation = SkeletonAtan2Deg(rc, ra);
        bone->ascaleY = sign * std::sqrt(rb * rb + rd * rd);
        bone->ashearY = SkeletonWrap180(SkeletonAtan2Deg(rd * sign, rb * sign) - bone->arotation - 90);
    } else {
        bone->ascaleX = 0;
        bone->ascaleY = std::sqrt(rb * rb + rd * rd);
        bone->ashearY = 0;
        bone->arotation = 90 - SkeletonAtan2Deg(rd, rb);
    }
}

void spBone_rotateWorld(spBone* bone, float degrees) {
    const float cr = SkeletonCosDeg(degrees), sr = SkeletonSinDeg(degrees);
    const float a = bone->a, b = bone->b, c = bone->c, d = bone->d;
    bone->a = cr * a - sr * c, bone->c = sr * a + cr * c;
    bone->b = cr * b - sr * d, bone->d = sr * b + cr * d;
}

float spBone_getWorldRotationX(const spBone* bone) { return SkeletonAtan2Deg(bone->c, bone->a); }
float spBone_getWorldRotationY(const spBone* bone) { return SkeletonAtan2Deg(bone->d, bone->b); }
float spBone_getWorldScaleX(const spBone* bone) { return std::sqrt(bone->a * bone->a + bone->c * bone->c); }
float spBone_getWorldScaleY(const spBone* bone) { return std::sqrt(bone->b * bone->b + bone->d * bone->d); }

void spBone_worldToLocal(const spBone* bone, float worldX, float worldY, float* localX, float* localY) {
    const float x = worldX - bone->worldX, y = worldY - bone->worldY;
    const float det = bone->a * bone->d - bone->b * bone->c;
    // A bone scaled to nothing has no inverse; the plain offset keeps the answer finite.
    if (det == 0 || !std::isfinite(det)) {
        *localX = x;
        *localY = y;
        return;
    }
    const float inv = 1.0f / det;
    *localX = (x * bone->d - y * bone->b) * inv;
    *localY = (y * bone->a - x * bone->c) * inv;
}

void spBone_localToWorld(const spBone* bone, float localX, float localY, float* worldX, float* worldY) {
    *worldX = localX * bone->a + localY * bone->b + bone->worldX;
    *worldY = localX * bone->c + localY * bone->d + bone->worldY;
}
