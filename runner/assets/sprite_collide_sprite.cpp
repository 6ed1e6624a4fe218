// Sprite against sprite: two transformed frames meet where a solid pixel of each lies under the
// same sample. Integer mode samples whole pixels, float mode pixel centres.
#include <algorithm>
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_sampling.h"

using namespace spritetest;

namespace {

// One side of a test: the sprite, its mask and where it stands.
struct Side {
    const CSprite& s;
    const uint8_t* mask;
    Mapper map;
    // Both tests read masks through here: the mapped image position is cut to a pixel index before
    // the lookup.
    bool Read(float u, float v) const { return s.TestMaskPixel(Trunc(u), Trunc(v), mask); }
};
}  // namespace

// Scans the whole coordinates shared by both boxes, columns outside and rows inside, and stops at
// the first one solid in both masks. Plain sprites compare by integer offsets alone; a scaled or
// turned one sends both through a Mapper.
bool CSprite::CollideSpriteInt(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                               float angle, const SpriteFacts* other, int32_t otherFrame, const SpriteBox& obox,
                               float ox, float oy, float oxscale, float oyscale, float oangle) const {
    ProfilerMark mark;
    const auto* b = dynamic_cast<const CSprite*>(other);
    if (!b || numFrames <= 0 || b->numFrames <= 0) return false;
    // The mirror checks below divide by each scale, so zero has to be gone by then.
    if (xscale == 0 || yscale == 0 || oxscale == 0 || oyscale == 0) return false;
    // Larger of the near edges, smaller of the far ones: boxes spanning 0 to 10 and 8 to 20 leave
    // 8 to 10.
    const Integers xs(std::max(box.left, obox.left), std::min(box.right, obox.right));
    const Integers ys(std::max(box.top, obox.top), std::min(box.bottom, obox.bottom));
    const uint8_t* maskA = GetCollisionMask(frame);
    const uint8_t* maskB = b->GetCollisionMask(otherFrame);
    if (UnitScale(xscale) && UnitScale(yscale) && UnitScale(oxscale) && UnitScale(oyscale) && !Rotated(angle) &&
        !Rotated(oangle)) {
        // Position is rounded before the origin comes off. At x 10.3 with origin 4, ax is 6, so
        // room column 9 reads image column 3.
        const int32_t ax = Trunc(std::nearbyint(x)) - xOrigin, ay = Trunc(std::nearbyint(y)) - yOrigin;
        const int32_t bx = Trunc(std::nearbyint(ox)) - b->xOrigin, by = Trunc(std::nearbyint(oy)) - b->yOrigin;
        for (int32_t X = xs.first; X <= xs.last; ++X)
            for (int32_t Y = ys.first; Y <= ys.last; ++Y)
                if (TestMaskPixel(X - ax, Y - ay, maskA) && b->TestMaskPixel(X - bx, Y - by, maskB)) return true;
        return false;
    }
    // A mirrored axis maps from one pixel back.
    if (1 / xscale < 0) x -= 1;
    if (1 / yscale < 0) y -= 1;
    if (1 / oxscale < 0) ox -= 1;
    if (1 / oyscale < 0) oy -= 1;
    const bool rotated = Rotated(angle) || Rotated(oangle);
    // Built after the mirror shift, because the loop subtracts the same shifted positions. One
    // rotated flag serves both sides, so turning either sprite changes how both are sampled.
    const Side A{*this, maskA, Mapper(*this, x, y, xscale, yscale, angle, rotated)};
    const Side B{*b, maskB, Mapper(*b, ox, oy, oxscale, oyscale, oangle, rotated)};
    auto inImage = [](const CSprite& s, float u, float v) {
        return u >= 0 && u < float(s.width) && v >= 0 && v < float(s.height);
    };
    for (int32_t X = xs.first; X <= xs.last; ++X)
        for (int32_t Y = ys.first; Y <= ys.last; ++Y) {
            float ua, va, ub, vb;
            A.map.Multiply(float(X) - x, float(Y) - y, &ua, &va);
            B.map.Multiply(float(X) - ox, float(Y) - oy, &ub, &vb);
            // The far edge is exclusive: in an image 16 wide, 15.9 passes and 16 does not.
            if (rotated && (!inImage(*this, ua, va) || !inImage(*b, ub, vb))) continue;
            if (A.Read(ua, va) && B.Read(ub, vb)) return true;
        }
    return false;
}

bool CSprite::CollideSprite(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                            float angle, const SpriteFacts* other, int32_t otherFrame, const SpriteBox& obox, float ox,
                            float oy, float oxscale, float oyscale, float oangle) const {
    ProfilerMark mark;
    const auto* b = dynamic_cast<const CSprite*>(other);
    if (!b || xscale == 0 || yscale == 0 || oxscale == 0 || oyscale == 0) return false;
    // Here each side keeps its own rotated flag, so an upright sprite still gets the column
    // shortcut when the other is turned.
    const Side A{*this, GetCollisionMask(frame), Mapper(*this, x, y, xscale, yscale, angle, Rotated(angle))};
    const Side B{*b, b->GetCollisionMask(otherFrame), Mapper(*b, ox, oy, oxscale, oyscale, oangle, Rotated(oangle))};
    const Centres xs(std::max(box.left, obox.left), std::min(box.right, obox.right), false);
    const Centres ys(std::max(box.top, obox.top), std::min(box.bottom, obox.bottom), false);
    for (int64_t i = 0; i < xs.count; ++i) {
        const float X = xs.At(i);
        float ua = 0, va = 0, ub = 0, vb = 0;
        // Unrotated sides test their column once.
        if (!A.map.rotated) {
            // Without rotation u depends on X alone, so a row offset of 0 is enough to judge the
            // whole column.
            A.map.Multiply(X - x, 0, &ua, &va);
            // bbox.right is the last column inside the box, hence the added 1: a box of 2 to 5
            // accepts u from 2 up to, but not including, 6.
            if (ua < bbox.left || ua >= bbox.right + 1) continue;
        }
        if (!B.map.rotated) {
            B.map.Multiply(X - ox, 0, &ub, &vb);
            if (ub < b->bbox.left || ub >= b->bbox.right + 1) continue;
        }
        for (int64_t j = 0; j < ys.count; ++j) {
            const float Y = ys.At(j);
            A.map.Multiply(X - x, Y - y, &ua, &va);
            B.map.Multiply(X - ox, Y - oy, &ub, &vb);
            if (InBoxOpen(*this, ua, va) && A.Read(ua, va) && InBoxOpen(*b, ub, vb) && B.Read(ub, vb)) return true;
        }
    }
    return false;
}
