// Collision masks: one bit per pixel of the bounding box (inclusive ends), rows of S bytes from top
// to bottom, the leftmost pixel in the most significant bit. Their look-up, generation and rebuild,
// and the box and culling radius computed with them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/assets/sprite.h"
#include "runner/assets/vector_data.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/texture_table.h"

namespace {
constexpr float kFloatMax = 3.4028235e38f;

bool SameBox(const SpriteBox& a, const SpriteBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int64_t Modulo(int64_t value, int64_t count) {
    int64_t r = value % count;
    return r < 0 ? r + count : r;
}
}  // namespace

// The mask a frame collides with: masks built here, else the game data's while the box is still
// the one they were stored for; null means the box alone.
const uint8_t* CSprite::GetCollisionMask(int32_t frame) const {
    if (masks && maskCount > 0) return separateMasks ? masks[Modulo(frame, maskCount)].bits : masks[0].bits;
    // Stored masks hold the box they were made for; once the box changes the sprite collides by its box.
    if (maskData && maskDataCount > 0 && SameBox(bbox, maskDataBox)) {
        if (!separateMasks) return maskData;
        const uint64_t size = uint64_t(SpriteMask_Rows(bbox)) * uint64_t(SpriteMask_Stride(bbox));
        return maskData + uint64_t(Modulo(frame, maskDataCount)) * size;
    }
    return nullptr;
}

// Pixel (x, y) of the frame: outside the box never solid; without a mask always solid.
bool CSprite::TestMaskPixel(int32_t x, int32_t y, const uint8_t* mask) const {
    if (!mask) return true;
    if (float(x) < bbox.left || float(x) > bbox.right || float(y) < bbox.top || float(y) > bbox.bottom) return false;
    const int32_t u = x - int32_t(bbox.left), v = y - int32_t(bbox.top);
    const uint8_t byte = mask[int64_t(v) * SpriteMask_Stride(bbox) + (u >> 3)];
    return (byte >> (7 - (u & 7))) & 1;
}

// Only masks built here are freed; the game data's stay in the file.
void CSprite::FreeMasks() {
    if (!masksBuilt) return;
    for (int32_t i = 0; i < maskCount; ++i) delete[] masks[i].bits;
    delete[] masks;
    masks = nullptr;
    maskCount = 0;
    masksBuilt = false;
}

namespace {
// R x S zero bytes for each of `count` masks over the box.
SpriteMask* NewMasks(int32_t count, const SpriteBox& box) {
    const int32_t rows = std::max(SpriteMask_Rows(box), 0), stride = std::max(SpriteMask_Stride(box), 0);
    auto* masks = new SpriteMask[size_t(count)];
    for (int32_t i = 0; i < count; ++i) {
        masks[i].size = rows * stride;
        masks[i].bits = new uint8_t[size_t(masks[i].size)]();
    }
    return masks;
}
}  // namespace

// Masks larger than a texture could be are refused: the box of a damaged record must not size them.
constexpr int64_t kRunLengthMaskLimit = int64_t(16384) * 16384 / 8;
// Nor may its count of streams multiply them: a few bytes a stream asked for a mask each.
constexpr int64_t kRunLengthMasksTotalLimit = int64_t(128) << 20;

// Masks sent run-length coded (a sprite loaded in the background): one per stream, over the box.
void CSprite::MasksFromRunLengths(const uint8_t* const* streams, const int32_t* sizes, int32_t count) {
    if (!streams || !sizes) return;
    FreeMasks();
    if (collisionKind != SPRITE_COLLISION_PRECISE || count <= 0) return;
    const int64_t rows = SpriteMask_Rows(bbox), stride = SpriteMask_Stride(bbox);
    if (rows <= 0 || stride <= 0 || rows * stride > kRunLengthMaskLimit || rows * stride * count > kRunLengthMasksTotalLimit)
        return;
    masks = NewMasks(count, bbox);
    maskCount = count;
    for (int32_t m = 0; m < count; ++m) {
        // Runs of (b & 127) + 1 bits of value b >> 7, most significant bit first, across rows.
        uint8_t* bits = masks[m].bits;
        const int64_t total = int64_t(masks[m].size) * 8;
        int64_t at = 0;
        for (int32_t i = 0; i < sizes[m] && at < total; ++i) {
            const uint8_t b = streams[m][i];
            const int64_t end = std::min(total, at + (b & 127) + 1);
            if (b & 0x80)
                for (; at < end; ++at) bits[at >> 3] |= uint8_t(0x80 >> (at & 7));
            else
                at = end;
        }
    }
    masksBuilt = true;
}

// One frame's mask over the box: precise sets the pixels whose alpha is above the tolerance, ellipse
// and diamond the pixels inside the shape fitted to the box (a rectangle sets none: it collides by
// its box); then the accumulator's bits are added (one mask for all frames).
void CSprite::BuildFrameMask(const SpriteMask* accumulator, SpriteMask* target, const CBitmap32* bitmap, int32_t kind,
                             uint32_t tolerance) const {
    const int32_t rows = SpriteMask_Rows(bbox), stride = SpriteMask_Stride(bbox);
    std::memset(target->bits, 0, size_t(target->size));
    if (kind == SPRITE_SHAPE_PRECISE) {
        int bytes = 0;
        const uint32_t* pixels = bitmap && bitmap->IsValid() ? bitmap->GetBits(&bytes) : nullptr;
        const int64_t count = pixels ? bytes / 4 : 0;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t b = 0; b < stride; ++b) {
                uint8_t bits = 0;
                for (int32_t n = 0; n < 8; ++n) {
                    const int64_t i = int64_t(bbox.left) + (int64_t(bbox.top) + r) * width + 8 * b + n;
                    if (i >= 0 && i < count && (pixels[i] & 0xFF000000u) > tolerance) bits |= uint8_t(0x80 >> n);
                }
                const int64_t at = int64_t(r) * stride + b;
                if (at < target->size) target->bits[at] = bits;
            }
    } else if (kind == SPRITE_SHAPE_ELLIPSE || kind == SPRITE_SHAPE_DIAMOND) {
        const float L = bbox.left, T = bbox.top, Rt = bbox.right, B = bbox.bottom;
        const float cx = (Rt + L) * 0.5f, cy = (B + T) * 0.5f;
        const float rx = float(double(cx - L) + 0.5), ry = float(double(cy - T) + 0.5);
        if (rx > 0 && ry > 0)
            for (int32_t y = int32_t(T); y <= int32_t(B); ++y)
                for (int32_t x = int32_t(L); x <= int32_t(Rt); ++x) {
                    const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
                    const bool in = kind == SPRITE_SHAPE_ELLIPSE ? dx * dx + dy * dy < 1
                                                                 : std::fabs(dx) + std::fabs(dy) < 1;
                    if (!in) continue;
                    const int32_t column = int32_t(float(x) - L), row = int32_t(float(y) - T);
                    const int64_t at = int64_t(row) * stride + (column >> 3);
                    if (at >= 0 && at < target->size) target->bits[at] |= uint8_t(0x80 >> (column & 7));
                }
    }
    if (accumulator)
        for (int32_t i = 0; i < target->size && i < accumulator->size; ++i) target->bits[i] |= accumulator->bits[i];
}

// Precise masks from the sprite's own pixels; a sprite drawing from the game data's pages keeps the
// masks stored with it.
void CSprite::RebuildPreciseMasks() {
    FreeMasks();
    if (collisionKind != SPRITE_COLLISION_PRECISE || !transparent || numFrames == 0 ||
        spriteType != SPRITE_TYPE_BITMAP || numBitmaps == 0 || (tpes && !ownsTPEs))
        return;
    masks = NewMasks(numFrames, bbox);
    maskCount = numFrames;
    for (int32_t i = 0; i < numFrames; ++i)
        BuildFrameMask(nullptr, &masks[i], i < numBitmaps ? bitmaps[i] : nullptr, SPRITE_SHAPE_PRECISE, 0);
    masksBuilt = true;
}

void CSprite::GenerateMasks(bool separate, int32_t mode, const SpriteBox& manual, int32_t kind, uint32_t tolerance) {
    if (spriteType != SPRITE_TYPE_BITMAP) return;
    FreeMasks();
    // The frames as bitmaps: the sprite's own, else read back from the texture pages (a game-data
    // sprite's shared entries too, so its new box and masks take the place of the loaded ones).
    std::vector<std::unique_ptr<CBitmap32>> temporary;
    std::vector<CBitmap32*> frames;
    if (numBitmaps > 0) {
        frames.assign(bitmaps, bitmaps + numBitmaps);
    } else if (mode == SPRITE_BBOX_AUTOMATIC || kind != SPRITE_SHAPE_RECTANGLE) {
        for (int32_t i = 0; i < numFrames; ++i) {
            temporary.emplace_back(GenerateBitmapDataForFrame(i));
            frames.push_back(temporary.back().get());
        }
    }
    bboxMode = mode;
    if (mode == SPRITE_BBOX_AUTOMATIC) {
        SpriteBox box{kFloatMax, kFloatMax, -kFloatMax, -kFloatMax};
        const bool trim = ownsTPEs && numBitmaps > 0;
        // Trimming starts from whole-frame entries, so a second generation does not trim twice.
        if (trim) RebuildTPEs();
        for (size_t f = 0; f < frames.size(); ++f) {
            const CBitmap32* b = frames[f];
            if (!b || !b->IsValid()) continue;
            const uint32_t* px = b->GetBits(nullptr);
            const int w = b->GetWidth(), h = b->GetHeight();
            int minx = w, maxx = -1, miny = h, maxy = -1;
            for (int j = 0; j < h; ++j)
                for (int k = 0; k < w; ++k) {
                    const uint32_t alpha = px[size_t(j) * size_t(w) + size_t(k)] & 0xFF000000u;
                    if (alpha > tolerance) {
                        box.left = std::min(box.left, float(k)), box.right = std::max(box.right, float(k));
                        box.top = std::min(box.top, float(j)), box.bottom = std::max(box.bottom, float(j));
                    }
                    if (alpha) {
                        minx = std::min(minx, k), maxx = std::max(maxx, k);
                        miny = std::min(miny, j), maxy = std::max(maxy, j);
                    }
                }
            if (!trim || f >= size_t(numTPEs) || !tpes[f]) continue;
            TexturePageEntry* e = tpes[f];
            if (maxx < 0) {
                e->x_offset = e->y_offset = 0;
                e->crop_width = e->crop_height = 1;
                continue;
            }
            e->x = int16_t(e->x + minx);
            e->y = int16_t(e->y + miny);
            e->w = e->crop_width = int16_t(maxx - minx + 1);
            e->h = e->crop_height = int16_t(maxy - miny + 1);
            e->x_offset = int16_t(minx);
            e->y_offset = int16_t(miny);
        }
        bbox = box.left == kFloatMax ? SpriteBox{} : box;
    } else if (mode == SPRITE_BBOX_FULL_IMAGE) {
        bbox = {0, 0, float(width - 1), float(height - 1)};
    } else if (mode == SPRITE_BBOX_MANUAL) {
        if (kind == SPRITE_SHAPE_ELLIPSE || kind == SPRITE_SHAPE_DIAMOND) {
            bbox = manual;
        } else {
            auto clamp = [](float v, int32_t limit) { return v < 0 ? 0.0f : std::min(v, float(limit)); };
            bbox = {clamp(manual.left, width - 1), clamp(manual.top, height - 1), clamp(manual.right, width - 1),
                    clamp(manual.bottom, height - 1)};
        }
    }
    if (kind == SPRITE_SHAPE_RECTANGLE) return;
    masks = NewMasks(numFrames, bbox);
    maskCount = numFrames;
    // Shared masks: every entry holds its own frame ORed with frame 0's, so every frame collides
    // alike whichever entry a look-up reads.
    for (int32_t i = 0; i < numFrames; ++i) {
        const CBitmap32* bitmap = size_t(i) < frames.size() ? frames[size_t(i)] : nullptr;
        BuildFrameMask(separate || i == 0 ? nullptr : &masks[0], &masks[i], bitmap, kind, tolerance);
    }
    masksBuilt = true;
}

// The farthest frame corner from the origin: the culling test's radius.
void CSprite::ComputeBoundingRadius() {
    const float ox = float(xOrigin), oy = float(yOrigin);
    const float cx[4] = {0, float(width), 0, float(width)}, cy[4] = {0, 0, float(height), float(height)};
    int32_t radius = 0;
    for (int i = 0; i < 4; ++i) {
        const int64_t dx = int64_t(cx[i] - ox), dy = int64_t(cy[i] - oy);
        radius = std::max(radius, int32_t(std::ceil(std::sqrt(float(dx * dx + dy * dy)))));
    }
    boundingRadius = radius;
}

// The box by the box mode: kept (manual), the whole frame (full image or no transparency), a vector
// sprite's timeline bounds, else the opaque pixels of every frame together.
void CSprite::ComputeBoundingBox() {
    ComputeBoundingRadius();
    if (bboxMode == SPRITE_BBOX_MANUAL) return;
    if (!transparent || bboxMode == SPRITE_BBOX_FULL_IMAGE) {
        // A skeleton sprite's box would come from a skeleton; none loads here.
        bbox = {0, 0, float(width - 1), float(height - 1)};
        return;
    }
    if (numFrames == 0) {
        bbox = {};
        return;
    }
    if (spriteType == SPRITE_TYPE_VECTOR && vectorTimeline) {
        const VectorTimeline& t = *vectorTimeline;
        bbox = {t.left, t.top, t.right, t.bottom};
        return;
    }
    if (spriteType != SPRITE_TYPE_BITMAP || bboxMode != SPRITE_BBOX_AUTOMATIC) return;
    std::vector<std::unique_ptr<CBitmap32>> temporary;
    std::vector<const CBitmap32*> frames;
    if (numBitmaps > 0) {
        frames.assign(bitmaps, bitmaps + numBitmaps);
    } else {
        for (int32_t i = 0; i < numFrames; ++i) {
            CBitmap32* b = GenerateBitmapDataForFrame(i);
            if (!b) break;
            temporary.emplace_back(b);
            frames.push_back(b);
        }
    }
    if (frames.empty()) return;
    SpriteBox box{float(width - 1), float(height - 1), 0, 0};
    for (const CBitmap32* b : frames) {
        if (!b) continue;
        OpaqueBounds* o = b->GetOpaqueBounds();
        box.left = std::min(box.left, o->left), box.top = std::min(box.top, o->top);
        box.right = std::max(box.right, o->right), box.bottom = std::max(box.bottom, o->bottom);
        delete o;
    }
    bbox = box;
}
