#include "platform/skeleton/bone.h"

#include "platform/skeleton/skeleton.h"

#include <atomic>
#include <cmath>

namespace {
// Atomic: the engine sets it before every pose, and skeletons may be posed off the main thread.
std::atomic<int> g_yDown{0};
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

void spBone_setYDown(int yDown) { g_yDown.store(yDown ? 1 : 0, std::memory_order_relaxed); }
int spBone_isYDown() { return g_yDown.load(std::memory_order_relaxed); }

void spBone_setToSetupPose(spBone* bone) {
    const spBoneData* data = bone->data;
    bone->x = data->x;
    bone->y = data->y;
    bone->rotation = data->rotation;
    bone->scaleX = data->scaleX;
    bone->scaleY = data->scaleY;
}

void spBone_updateWorldTransform(spBone* bone) {
    bone->ax = bone->x;
    bone->ay = bone->y;
    bone->arotation = bone->rotation;
    bone->ascaleX = bone->scaleX;
    bone->ascaleY = bone->scaleY;
    const float r = bone->rotation * kDegRad;
    const float cosR = std::cos(r), sinR = std::sin(r);
    // Local matrix: the bone's x axis (cos, sin) and y axis (-sin, cos), scaled.
    const float la = cosR * bone->scaleX, lb = -sinR * bone->scaleY;
    const float lc = sinR * bone->scaleX, ld = cosR * bone->scaleY;
    const spBone* parent = bone->parent;
    if (!parent) {
        const spSkeleton* skeleton = bone->skeleton;
        const float sx = skeleton ? skeleton->scaleX : 1.0f;
        float sy = skeleton ? skeleton->scaleY : 1.0f;
        // Mirrored at the root only: every other bone inherits it through its parent's matrix.
        if (spBone_isYDown()) sy = -sy;
        bone->a = la * sx;
        bone->b = lb * sx;
        bone->c = lc * sy;
        bone->d = ld * sy;
        bone->worldX = bone->x * sx + (skeleton ? skeleton->x : 0.0f);
        bone->worldY = bone->y * sy + (skeleton ? skeleton->y : 0.0f);
        return;
    }
    const float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    bone->worldX = pa * bone->x + pb * bone->y + parent->worldX;
    bone->worldY = pc * bone->x + pd * bone->y + parent->worldY;
    bone->a = pa * la + pb * lc;
    bone->b = pa * lb + pb * ld;
    bone->c = pc * la + pd * lc;
    bone->d = pc * lb + pd * ld;
}

float spBone_getWorldRotationX(const spBone* bone) { return std::atan2(bone->c, bone->a) * kRadDeg; }
float spBone_getWorldRotationY(const spBone* bone) { return std::atan2(bone->d, bone->b) * kRadDeg; }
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
