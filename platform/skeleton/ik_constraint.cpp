#include "platform/skeleton/ik_constraint.h"

#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton_math.h"

#include <algorithm>
#include <cmath>

namespace {

// p^-1 * (x, y); false for a frame without an inverse.
bool Unproject(const spBoneFrame& p, float x, float y, float* outX, float* outY) {
    const float det = p.a * p.d - p.b * p.c;
    if (det == 0 || !std::isfinite(det)) return false;
    *outX = (x * p.d - y * p.b) / det;
    *outY = (y * p.a - x * p.c) / det;
    return true;
}

// The two-bone angles when the parent is scaled differently along its axes: the child's tip moves
// on an ellipse about the child's origin, (l1, 0) in the parent's unturned frame; find its point at
// distance |(tx, ty)| from the parent's origin, or the nearest or farthest point when none is.
// In double: the quadratic's constant term cancels terms of the order of the lengths to the fourth.
void EllipseAngles(double l1, double l2, double psx, double psy, double tx, double ty, int bend, float* a1, float* a2) {
    const double a = psx * l2, b = psy * l2;
    const double aa = a * a, bb = b * b, ll = l1 * l1, dd = tx * tx + ty * ty, ta = std::atan2(ty, tx);
    const double c2 = bb - aa, c1 = -2 * bb * l1, c0 = bb * ll + aa * dd - aa * bb;
    const double disc = c1 * c1 - 4 * c2 * c0;
    if (disc >= 0) {
        // The root of smaller magnitude, found without cancellation.
        double r = 0;
        bool found = false;
        if (std::fabs(c2) < 1e-12) {
            if (c1 != 0) r = -c0 / c1, found = true;
        } else {
            const double q = -(c1 + (c1 < 0 ? -1.0 : 1.0) * std::sqrt(disc)) / 2;
            if (q != 0) {
                const double r0 = q / c2, r1 = c0 / q;
                r = std::fabs(r0) < std::fabs(r1) ? r0 : r1;
                found = true;
            }
        }
        if (found && r * r <= dd) {
            const double y = std::sqrt(dd - r * r) * double(bend);
            *a1 = float(ta - std::atan2(y, r));
            *a2 = float(std::atan2(y / psy, (r - l1) / psx));
            return;
        }
    }
    double minAngle = kSkeletonPi, minX = l1 - a, minDist = minX * minX, minY = 0;
    double maxAngle = 0, maxX = l1 + a, maxDist = maxX * maxX, maxY = 0;
    if (aa != bb) {
        const double cc = -a * l1 / (aa - bb);
        if (cc >= -1 && cc <= 1) {
            const double angle = std::acos(cc);
            const double x = a * std::cos(angle) + l1, y = b * std::sin(angle), d = x * x + y * y;
            if (d < minDist) minAngle = angle, minDist = d, minX = x, minY = y;
            if (d > maxDist) maxAngle = angle, maxDist = d, maxX = x, maxY = y;
        }
    }
    if (dd <= (minDist + maxDist) / 2) {
        *a1 = float(ta - std::atan2(minY * double(bend), minX));
        *a2 = float(minAngle * double(bend));
    } else {
        *a1 = float(ta - std::atan2(maxY * double(bend), maxX));
        *a2 = float(maxAngle * double(bend));
    }
}

}  // namespace

void spIkConstraint_setToSetupPose(spIkConstraint* k) {
    const spIkConstraintData* d = k->data;
    k->mix = d->mix;
    k->softness = d->softness;
    k->bendDirection = d->bendDirection;
    k->compress = d->compress;
    k->stretch = d->stretch;
}

void spIkConstraint_update(spIkConstraint* k) {
    if (k->mix == 0 || !k->target || k->bones.empty()) return;
    const float tx = k->target->worldX, ty = k->target->worldY;
    if (k->bones.size() == 1)
        spIkConstraint_apply1(k->bones[0], tx, ty, k->compress, k->stretch, k->data->uniform, k->mix);
    else
        spIkConstraint_apply2(k->bones[0], k->bones[1], tx, ty, k->bendDirection, k->stretch, k->data->uniform,
                              k->softness, k->mix);
}

void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, bool compress, bool stretch, bool uniform,
                           float mix) {
    float sx = 1, sy = 1;
    spSkeleton_worldScale(bone->skeleton, &sx, &sy);
    const spTransformMode mode = bone->parent ? bone->data->transformMode : SP_TRANSFORMMODE_NORMAL;
    // The target seen from the bone's origin in the frame its rotation is measured in: the parent's,
    // or what the bone's mode keeps of it.
    spBoneFrame frame = spBone_parentFrame(bone);
    float parentRotation = 0;
    if (mode == SP_TRANSFORMMODE_ONLYTRANSLATION) {
        frame = spBoneFrame{sx, 0, 0, sy, 0, 0};
    } else if (mode == SP_TRANSFORMMODE_NOROTATIONORREFLECTION && sx != 0 && sy != 0) {
        const spBoneFrame m = spBone_reflectionFreeParent(frame, sx, sy, &parentRotation);
        frame = spBoneFrame{m.a * sx, m.b * sx, m.c * sy, m.d * sy, 0, 0};
    }
    const float dx = targetX - bone->worldX, dy = targetY - bone->worldY;
    float lx = dx, ly = dy;
    Unproject(frame, dx, dy, &lx, &ly);
    float rotation = SkeletonAtan2Deg(ly, lx) - bone->ashearX - bone->arotation + parentRotation;
    // A bone of negative x scale points the other way along its axis.
    if (bone->ascaleX < 0) rotation += 180;
    rotation = SkeletonWrap180(rotation);
    float scaleX = bone->ascaleX, scaleY = bone->ascaleY;
    if (compress || stretch) {
        float dd = std::sqrt(lx * lx + ly * ly);
        // These modes drop the parent's scale: the bone's reach is measured in the world, less the
        // skeleton's own scale.
        if ((mode == SP_TRANSFORMMODE_NOSCALE || mode == SP_TRANSFORMMODE_NOSCALEORREFLECTION) && sx != 0 && sy != 0)
            dd = std::sqrt((dx / sx) * (dx / sx) + (dy / sy) * (dy / sy));
        const float reach = bone->data->length * scaleX;
        if (reach > 0.0001f && ((compress && dd < reach) || (stretch && dd > reach))) {
            const float s = (dd / reach - 1) * mix + 1;
            scaleX *= s;
            if (uniform) scaleY *= s;
        }
    }
    spBone_updateWorldTransformWith(bone, bone->ax, bone->ay, bone->arotation + rotation * mix, scaleX, scaleY,
                                    bone->ashearX, bone->ashearY);
}

void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bend, bool stretch,
                           bool uniform, float softness, float mix) {
    if (mix == 0) return;
    const float px = parent->ax, py = parent->ay;
    float psx = parent->ascaleX, psy = parent->ascaleY, csx = child->ascaleX;
    float sx = psx, sy = psy;
    // Negative scales are solved as magnitudes and put back as half turns and a mirrored angle.
    float os1 = 0, os2 = 0;
    int s2 = 1;
    if (psx < 0) psx = -psx, os1 = 180, s2 = -1;
    if (psy < 0) psy = -psy, s2 = -s2;
    if (csx < 0) csx = -csx, os2 = 180;
    const float cx = child->ax;
    // A parent scaled unevenly (or stretching) turns the child's y offset into a bend it cannot
    // solve for: the child is put on the parent's axis.
    const bool uniformParent = std::fabs(psx - psy) <= 0.0001f;
    const float cy = !uniformParent || stretch ? 0 : child->ay;
    const float cwx = parent->a * cx + parent->b * cy + parent->worldX;
    const float cwy = parent->c * cx + parent->d * cy + parent->worldY;
    // Lengths and the target in the grandparent's frame, where scales above it cancel.
    const spBoneFrame g = spBone_parentFrame(parent);
    float dx = 0, dy = 0, tx = 0, ty = 0;
    if (!Unproject(g, cwx - g.worldX, cwy - g.worldY, &dx, &dy) ||
        !Unproject(g, targetX - g.worldX, targetY - g.worldY, &tx, &ty))
        return;
    // The solve runs in double: a target at full reach (where softness and stretch put it) leaves
    // the bend's cosine at 1 within rounding, and acos turns float rounding there into a visible kink.
    const double ldx = double(dx) - px, ldy = double(dy) - py;
    double ltx = double(tx) - px, lty = double(ty) - py;
    const double l1 = std::sqrt(ldx * ldx + ldy * ldy), l2 = double(child->data->length) * csx;
    if (l1 < 0.0001) {
        // The child sits on the parent's origin: only the parent can aim.
        spIkConstraint_apply1(parent, targetX, targetY, false, stretch, false, mix);
        spBone_updateWorldTransformWith(child, child->ax, child->ay, child->arotation, child->ascaleX, child->ascaleY,
                                        child->ashearX, child->ashearY);
        return;
    }
    double dd = ltx * ltx + lty * lty;
    if (softness > 0) {
        // Past (reach - s) the solved distance eases to full reach, which it meets s beyond it.
        const double s = double(softness) * psx * (csx + 1) / 2, reach = l1 + l2 * psx, d = std::sqrt(dd);
        if (s > 0 && d > reach - s && d > 0) {
            const double eased = d >= reach + s ? reach : reach - (reach + s - d) * (reach + s - d) / (4 * s);
            ltx *= eased / d, lty *= eased / d;
            dd = ltx * ltx + lty * lty;
        }
    }
    float a1 = 0, a2 = 0;
    if (uniformParent) {
        const double L2 = l2 * psx;
        double cosA2 = L2 > 0 ? (dd - l1 * l1 - L2 * L2) / (2 * l1 * L2) : (dd >= l1 * l1 ? 2.0 : -2.0);
        double bent = 0;
        if (cosA2 < -1) {
            cosA2 = -1;
            bent = kSkeletonPi * double(bend);
        } else if (cosA2 > 1) {
            cosA2 = 1;
            if (stretch) {
                const float k = float((std::sqrt(dd) / (l1 + L2) - 1) * mix + 1);
                sx *= k;
                if (uniform) sy *= k;
            }
        } else {
            bent = std::acos(cosA2) * double(bend);
        }
        a2 = float(bent);
        a1 = float(std::atan2(lty, ltx) - std::atan2(L2 * std::sin(bent), l1 + L2 * cosA2));
    } else {
        EllipseAngles(l1, l2, psx, psy, ltx, lty, bend, &a1, &a2);
    }
    const float os = std::atan2(cy, cx) * float(s2);
    const float r1 = SkeletonWrap180((a1 - os) * kSkeletonRadDeg + os1 - parent->arotation);
    spBone_updateWorldTransformWith(parent, px, py, parent->arotation + r1 * mix, sx, sy, 0, 0);
    const float r2 = SkeletonWrap180(((a2 + os) * kSkeletonRadDeg - child->ashearX) * float(s2) + os2 - child->arotation);
    spBone_updateWorldTransformWith(child, cx, cy, child->arotation + r2 * mix, child->ascaleX, child->ascaleY,
                                    child->ashearX, child->ashearY);
}
