// A sprite's alpha taken from another sprite, and the box settings of sprite_set_bbox and
// sprite_set_bbox_mode.
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/image/bitmap32.h"

void CSprite::SetAlphaFromSprite(const CSprite& source) {
    if (source.numFrames <= 0) return;
    if (tpes && !ownsTPEs) {
        Error_RaiseText("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
        return;
    }
    if (source.tpes && !source.ownsTPEs) {
        Error_RaiseText("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
        return;
    }
    // Each pixel keeps the smaller of its alpha and the source pixel's brightness.
    for (int32_t i = 0; i < numFrames && i < numBitmaps; ++i) {
        const int32_t from = i % source.numFrames;
        if (bitmaps[i] && from < source.numBitmaps && source.bitmaps[from])
            bitmaps[i]->ApplyAlphaMask(source.bitmaps[from]);
    }
    CreateTextures(SpriteTextureSource::Converted);
    RebuildTPEs();
}

void CSprite::SetManualBBox(const SpriteBox& box) {
    if (bboxMode != SPRITE_BBOX_MANUAL) return;
    // NaN sides count as changed.
    const bool same = box.left == bbox.left && box.top == bbox.top && box.right == bbox.right && box.bottom == bbox.bottom;
    bbox = box;
    if (!same) RebuildPreciseMasks();
}

void CSprite::SetBBoxMode(int32_t mode) {
    if (uint32_t(mode) > uint32_t(SPRITE_BBOX_MANUAL) || mode == bboxMode) return;
    bboxMode = mode;
    ComputeBoundingBox();
}
