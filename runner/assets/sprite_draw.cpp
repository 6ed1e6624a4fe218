// Drawing a sprite's frames: which frame, culling against the view, and the choice between a bitmap
// frame (queued as its texture-page entry or its texture id), nine-slice, vector and skeleton
// drawing. A frame the device cannot queue is reported on the debug console and drawing goes on.
#include "runner/assets/assets_state.h"
#include "runner/core/debug/profiler.h"
#include "runner/assets/sprite_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/assets/nine_slice.h"
#include "runner/assets/sprite.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/draw_state.h"
#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/view.h"
#include "runner/core/core_state.h"

// Tests a sphere against eight planes. It is hidden as soon as its centre lies further than the
// scaled radius behind one of them; a sphere that just touches a plane still counts as visible.
bool Sprite_IsVisible(const float point[3], float radius) {
    // Four planes a step: every sprite drawn asks, and the build does not vectorise loops itself.
    // The lanes are told apart only once, at the end.
    using Four = float __attribute__((vector_size(16)));
    using FourMask = int __attribute__((vector_size(16)));
    const WorldCullPlanes& p = *GR_D3D_GetWorldCullPlanes();
    // With worldScale 2 and radius 10 the limit is -20: a plane distance of -19 keeps the sprite,
    // -21 drops it.
    const float reach = -(p.worldScale * radius);
    FourMask outside = {};
    for (int i = 0; i < 8; i += 4) {
        Four a, b, c, d;
        std::memcpy(&a, p.a + i, sizeof a);
        std::memcpy(&b, p.b + i, sizeof b);
        std::memcpy(&c, p.c + i, sizeof c);
        std::memcpy(&d, p.d + i, sizeof d);
        // A vector comparison gives -1 in a lane that holds and 0 in one that does not, so the OR
        // collects failures from both steps.
        outside |= a * point[0] + b * point[1] + c * point[2] + d < reach;
    }
    // Folds the four lanes into lane 0: first the halves are swapped and merged, then the
    // neighbours. From {0, 0, -1, 0} the first step gives {-1, 0, -1, 0} and the second fills
    // every lane with -1, so the result is hidden.
    outside |= __builtin_shufflevector(outside, outside, 2, 3, 0, 1);
    outside |= __builtin_shufflevector(outside, outside, 1, 0, 3, 2);
    return outside[0] == 0;
}

namespace {

// Raised by DrawPart, DrawGeneral, DrawPos and DrawTiled, which have no nine-slice route. The
// other draws pass such sprites to nineSlice->Draw.
constexpr const char* kNineSliceRefused =
    "This function can't be used to draw sprites that have nine-slice drawing enabled";

float Radians(float degrees) { return degrees * kPi / 180.0f; }

// True when the sprite is culled at (x, y) on the current drawing depth.
bool Culled(const CSprite& s, float x, float y, float radius) {
    // Skeleton sprites are never culled here, whatever radius the caller worked out.
    if (GR_SpriteCullOff() || s.spriteType == SPRITE_TYPE_SKELETON) return false;
    const float point[3] = {x, y, g_Core.draw.depth};
    return !Sprite_IsVisible(point, radius);
}

// Nothing is drawn without frames, or for a negative frame of a sprite that plays a sequence.
bool Drawable(const CSprite& s, float frame) { return s.numFrames > 0 && !(s.sequence && frame < 0); }

// The frame's handle: an entry when the sprite has entries, else a texture id.
struct FrameHandle {
    // Can be null while isEntry is true, when the frame has no entry. Callers check it before the
    // device call and treat null as a refusal.
    TexturePageEntry* entry = nullptr;
    int texture = -1;
    bool isEntry = false;
};

// Only the upper bound is checked, so f must not be negative. Entries and textures have their own
// counts, so an index below numFrames can still come back without a handle.
FrameHandle HandleOf(const CSprite& s, int32_t f) {
    FrameHandle h;
    h.isEntry = s.tpes != nullptr;
    if (h.isEntry) h.entry = f < s.numTPEs ? s.tpes[f] : nullptr;
    else if (s.textures && f < s.numTextures) h.texture = s.textures[f];
    return h;
}

// The line for a frame the device refused: entryLine or textureLine by handle kind.
void Refused(const CSprite& s, const FrameHandle& h, const char* entryLine, const char* textureLine) {
    // Both lines must hold exactly one %s, for the name; a sprite without a name prints an empty
    // one.
    Console_PrintfDebug(h.isEntry ? entryLine : textureLine, s.name ? s.name : "");
}

bool IsBitmap(const CSprite& s) { return s.spriteType == SPRITE_TYPE_BITMAP; }

// The frame index of DrawInstanceSimple: truncated toward zero, then wrapped.
int32_t TruncatedFrame(const CSprite& s, float frame) {
    // Converting a NaN, an infinity or a value beyond the int32_t range to an integer is
    // undefined, so these fall back to frame 0.
    if (!std::isfinite(frame) || std::fabs(frame) >= 2147483648.0f) return 0;
    // numFrames must be above zero here, which the caller checks first. The remainder keeps the
    // sign of the frame: -1.5 of 4 frames truncates to -1, and the next line lifts it to 3.
    const int32_t f = int32_t(frame) % s.numFrames;
    return f < 0 ? f + s.numFrames : f;
}

// A skeleton sprite draws through its skeleton data: the drawing instance's own skeleton, else the
// first animation in the default skin. A sprite whose data did not load draws nothing.
void DrawSkeletonFrame(const CSprite& s, float frame, float x, float y, float xscale, float yscale, float angle,
                       uint32_t colour, float alpha) {
    // Missing or unloaded data returns quietly, without the console line a refused bitmap gets.
    if (s.skeletonData && s.skeletonData->IsLoaded())
        s.skeletonData->DrawForInstance(frame, x, y, xscale, yscale, angle, colour, alpha, &s);
}

// The frame an instance's skeleton is posed at: image_index with the frames its wrapping added since
// the last pose, which it then has used.
float SkeletonFrameOf(CInstance* inst) {
    // Reading the frame also spends the pending advance, so call this once per drawing. With
    // image_index 2.25 and 8 pending it returns 10.25; a second call would return 2.25.
    const float frame = inst->GetImageIndex() + inst->pendingFrameAdvance;
    inst->pendingFrameAdvance = 0;
    return frame;
}

// The shared path of Draw and DrawInstance past culling; lines differ by caller.
void DrawFrame(const CSprite& s, float frame, float x, float y, float xscale, float yscale, float angle,
               uint32_t colour, float alpha, const char* entryLine, const char* textureLine) {
    // The wrapped index serves vector, nine-slice and bitmap frames. The skeleton branch takes the
    // unwrapped frame instead.
    const int32_t f = s.WrapFrame(frame);
    if (s.spriteType == SPRITE_TYPE_VECTOR) {
        s.DrawVectorFrame(f, float(s.xOrigin), float(s.yOrigin), x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (s.spriteType == SPRITE_TYPE_SKELETON) {
        DrawSkeletonFrame(s, frame, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (s.NineSliceEnabled()) {
        s.nineSlice->Draw(x, y, float(s.width) * xscale, float(s.height) * yscale, angle, colour, alpha, f, &s, false);
        return;
    }
    const FrameHandle h = HandleOf(s, f);
    // Only the texture calls take radians; the vector, skeleton and nine-slice branches above were
    // handed the angle in degrees.
    const float xo = float(s.xOrigin), yo = float(s.yOrigin), a = Radians(angle);
    // A null entry stops at the && and never reaches the device, yet still ends up reported as
    // refused.
    const bool queued = h.isEntry ? h.entry && GR_Texture_DrawTPE(h.entry, xo, yo, x, y, xscale, yscale, a, colour, alpha)
                                  : GR_Texture_Draw(h.texture, xo, yo, x, y, xscale, yscale, a, colour, alpha);
    if (!queued) Refused(s, h, entryLine, textureLine);
}

// The untransformed path of DrawSimple and DrawInstanceSimple past culling; inlined into both, as
// every plain sprite takes it.
[[gnu::always_inline]] inline void DrawFrameSimple(const CSprite& s, float skeletonFrame, int32_t f, float x, float y, const char* entryLine,
                     const char* textureLine) {
    // Nearly every sprite is a bitmap cut from a page: straight to its entry.
    if (s.spriteType == SPRITE_TYPE_BITMAP && s.tpes && !s.CSprite::NineSliceEnabled()) {
        TexturePageEntry* entry = f < s.numTPEs ? s.tpes[f] : nullptr;
        // The simple device call takes no origin, so it is subtracted first: x 100 with origin 16
        // draws at 84.
        if (!(entry && GR_Texture_DrawTPESimple(entry, x - float(s.xOrigin), y - float(s.yOrigin))))
            Refused(s, {entry, -1, true}, entryLine, textureLine);
        return;
    }
    if (s.spriteType == SPRITE_TYPE_VECTOR) {
        s.DrawVectorFrame(f, float(s.xOrigin), float(s.yOrigin), x, y, 1, 1, 0, 0xFFFFFFFFu, 1);
        return;
    }
    if (s.spriteType == SPRITE_TYPE_SKELETON) {
        // Uses skeletonFrame, not f, because DrawSimple passes -1 as f for a skeleton.
        DrawSkeletonFrame(s, skeletonFrame, x, y, 1, 1, 0, 0xFFFFFFFFu, 1);
        return;
    }
    if (s.NineSliceEnabled()) {
        s.nineSlice->Draw(x, y, float(s.width), float(s.height), 0, 0xFFFFFFFFu, 1, f, &s, false);
        return;
    }
    // Bitmaps with entries and no nine-slice have already returned, so for bitmaps this is the
    // texture id route.
    const FrameHandle h = HandleOf(s, f);
    const float px = x - float(s.xOrigin), py = y - float(s.yOrigin);
    const bool queued = h.isEntry ? h.entry && GR_Texture_DrawTPESimple(h.entry, px, py)
                                  : GR_Texture_DrawSimple(h.texture, px, py);
    if (!queued) Refused(s, h, entryLine, textureLine);
}

// Skeleton drawings of an instance draw with its own skeleton: the instance is current for the call.
struct DrawingInstance {
    // The pointer lives in shared asset state and is cleared on leaving the scope, by early return
    // too. It is set to null rather than to its former value, so these scopes must not be nested.
    explicit DrawingInstance(CInstance* instance) { Assets_State().drawInstance = instance; }
    ~DrawingInstance() { Assets_State().drawInstance = nullptr; }
};

}  // namespace

// Rejects undrawable frames, then culls, and only then picks a drawing route in DrawFrame, so a
// culled sprite costs no frame wrapping or handle lookup.
void CSprite::Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) const {
    ProfileScope mark(kProfileGroupEngine, kMarkSpriteDraw);
    if (!Drawable(*this, frame)) return;
    // The larger axis decides, and the sign is dropped because a mirrored sprite reaches just as
    // far: radius 10 at scales -3 and 2 gives 30.
    const float radius = std::max(std::fabs(float(boundingRadius) * xscale), std::fabs(float(boundingRadius) * yscale));
    if (Culled(*this, x, y, radius)) return;
    DrawFrame(*this, frame, x, y, xscale, yscale, angle, colour, alpha, "Error attempting to draw sprite %s\n",
              "Error attempting to draw sprite %s\n");
}

void CSprite::DrawInstance(CInstance* inst) const {
    if (numFrames <= 0) return;
    const float radius = std::max(std::fabs(float(boundingRadius) * inst->imageXScale),
                                  std::fabs(float(boundingRadius) * inst->imageYScale));
    if (Culled(*this, inst->x, inst->y, radius)) return;
    const float frame = inst->GetImageIndex();
    // Handled here and not in DrawFrame, because the skeleton needs the instance made current and
    // its pending frame advance added.
    if (spriteType == SPRITE_TYPE_SKELETON) {
        DrawingInstance current(inst);
        DrawSkeletonFrame(*this, SkeletonFrameOf(inst), inst->x, inst->y, inst->imageXScale, inst->imageYScale,
                          inst->imageAngle, inst->imageBlend, inst->imageAlpha);
        return;
    }
    DrawFrame(*this, frame, inst->x, inst->y, inst->imageXScale, inst->imageYScale, inst->imageAngle, inst->imageBlend,
              inst->imageAlpha, "Error attempting to draw sprite (3) %s\n", "Error attempting to draw sprite (4) %s\n");
}

void CSprite::DrawSimple(float frame, float x, float y) const {
    ProfileScope mark(kProfileGroupEngine, kMarkSpriteDrawSimple);
    if (!Drawable(*this, frame)) return;
    // This path draws at scale 1, so the bounding radius needs no scaling.
    if (Culled(*this, x, y, float(boundingRadius))) return;
    // A skeleton gets no wrapped index; DrawFrameSimple poses it from the frame itself.
    const int32_t f = spriteType == SPRITE_TYPE_SKELETON ? -1 : WrapFrame(frame);
    DrawFrameSimple(*this, frame, f, x, y, "Error attempting to draw sprite (7) %s\n",
                    "Error attempting to draw sprite (6) %s\n");
}

// Takes only position and frame from the instance; its scale, angle, blend and alpha are left out,
// for skeletons as well.
void CSprite::DrawInstanceSimple(CInstance* inst) const {
    if (Culled(*this, inst->x, inst->y, float(boundingRadius))) return;
    if (numFrames <= 0) return;
    const float frame = inst->GetImageIndex();
    if (spriteType == SPRITE_TYPE_SKELETON) {
        DrawingInstance current(inst);
        DrawSkeletonFrame(*this, SkeletonFrameOf(inst), inst->x, inst->y, 1, 1, 0, 0xFFFFFFFFu, 1);
        return;
    }
    // Truncating before wrapping matters just below zero: -0.5 of 4 frames becomes frame 0 here,
    // while the nine-slice order below gives 3.
    int32_t f = TruncatedFrame(*this, frame);
    if (NineSliceEnabled()) {
        // Wrapped into 0 .. numFrames first, then truncated.
        float wrapped = frame;
        const float n = float(numFrames);
        // fmod keeps the sign of its first argument, so adding n and taking it again brings
        // negatives into range: -0.5 with n 4 becomes 3.5. Values already in range are left
        // untouched.
        if (wrapped < 0 || wrapped >= n) wrapped = std::fmod(std::fmod(wrapped, n) + n, n);
        // NaN and infinities arrive here as NaN and become frame 0; min keeps the index on the
        // last frame at most.
        f = std::isfinite(wrapped) ? std::min(int32_t(wrapped), numFrames - 1) : 0;
    }
    DrawFrameSimple(*this, frame, f, inst->x, inst->y, "Error attempting to draw sprite (9) %s\n",
                    "Error attempting to draw sprite (8) %s\n");
}

// Draws a rectangle of a bitmap frame without culling. The sprite's origin plays no part, so x and
// y go to the device as given.
void CSprite::DrawPart(float frame, float left, float top, float width, float height, float x, float y,
                       float xscale, float yscale, uint32_t colour, float alpha) const {
    // The type check comes before the nine-slice one, so sprites that are not bitmaps draw nothing
    // and raise no error.
    if (!Drawable(*this, frame) || !IsBitmap(*this)) return;
    if (NineSliceEnabled()) {
        Error_RaiseText(kNineSliceRefused);
        return;
    }
    const FrameHandle h = HandleOf(*this, WrapFrame(frame));
    const bool queued =
        h.isEntry ? h.entry && GR_Texture_DrawTPEPart(h.entry, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha)
                  : GR_Texture_DrawPart(h.texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
    if (!queued) Refused(*this, h, "Error attempting to draw sprite (12) %s\n", "Error attempting to draw sprite (13) %s\n");
}

void CSprite::DrawGeneral(float frame, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) const {
    if (!Drawable(*this, frame) || !IsBitmap(*this)) return;
    // Culling runs before the nine-slice check, so a nine-slice sprite out of view returns without
    // raising the error.
    if (!GR_SpriteCullOff()) {
        const float w = width * xscale, h = height * yscale;
        const float theta = float(double(angle) * 3.141592653589793 / 180.0);
        const float c = std::cos(theta), s = std::sin(theta);
        // Centre of the turned rectangle, whose corner stands at (x, y). For w 20 and h 10 it is
        // (x + 10, y + 5) at angle 0, and (x + 5, y - 10) at 90 degrees.
        const float point[3] = {x + (w * c + h * s) / 2, y + (h * c - w * s) / 2, g_Core.draw.depth};
        // Half the diagonal encloses the rectangle at any angle: 6 by 8 gives 5. The sprite's
        // boundingRadius would not do, as the part has its own size.
        if (!Sprite_IsVisible(point, std::sqrt(w * w + h * h) / 2)) return;
    }
    if (NineSliceEnabled()) {
        Error_RaiseText(kNineSliceRefused);
        return;
    }
    const FrameHandle h = HandleOf(*this, WrapFrame(frame));
    const float a = Radians(angle);
    const bool queued = h.isEntry ? h.entry && GR_Texture_DrawTPEGeneral(h.entry, left, top, width, height, x, y,
                                                                         xscale, yscale, a, c1, c2, c3, c4, alpha)
                                  : GR_Texture_DrawGeneral(h.texture, left, top, width, height, x, y, xscale, yscale,
                                                           a, c1, c2, c3, c4, alpha);
    if (!queued) Refused(*this, h, "Error attempting to draw sprite (14) %s\n", "Error attempting to draw sprite (15) %s\n");
}

// Passes four free corner points to the device, with no culling and no use of the origin.
void CSprite::DrawPos(float frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) const {
    if (!Drawable(*this, frame)) return;
    if (NineSliceEnabled()) {
        Error_RaiseText(kNineSliceRefused);
        return;
    }
    // Sprites that have only texture ids stop here without a console line. Past this point the
    // handle is an entry, so only h.entry needs checking.
    if (!tpes) return;
    const FrameHandle h = HandleOf(*this, WrapFrame(frame));
    if (!(h.entry && GR_Texture_DrawTPEPos(h.entry, x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)))
        Console_PrintfDebug("Error attempting to draw sprite (5) %s\n", name ? name : "");
}

void CSprite::DrawStretched(float frame, float x, float y, float w, float h, uint32_t colour, float alpha) const {
    // Written as !(w > 0) so that a NaN size is refused along with zero and negative ones. The
    // width and height checks protect the divisions below.
    if (numFrames < 1 || !(w > 0) || !(h > 0) || width <= 0 || height <= 0 || (sequence && frame < 0)) return;
    if (spriteType == SPRITE_TYPE_SKELETON) return;
    // Turns the wanted size into a scale: 96 across a sprite 32 wide gives 3.
    const float xscale = w / float(width), yscale = h / float(height);
    if (spriteType == SPRITE_TYPE_VECTOR) {
        // Vector frames are truncated but not wrapped here: 5.7 goes on as 5 even when the sprite
        // has 4 frames. Values int32_t cannot hold become 0.
        const float t = std::isfinite(frame) && std::fabs(frame) < 2147483648.0f ? std::trunc(frame) : 0;
        DrawVectorFrame(int32_t(t), 0, 0, x, y, xscale, yscale, 0, colour, alpha);
        return;
    }
    const int32_t f = WrapFrame(frame);
    if (NineSliceEnabled()) {
        nineSlice->Draw(x, y, w, h, 0, colour, alpha, f, this, true);
        return;
    }
    const FrameHandle hd = HandleOf(*this, f);
    // A zero origin makes (x, y) the top-left corner of the stretched area, not the place of the
    // sprite's origin.
    const bool queued = hd.isEntry ? hd.entry && GR_Texture_DrawTPE(hd.entry, 0, 0, x, y, xscale, yscale, 0, colour, alpha)
                                   : GR_Texture_Draw(hd.texture, 0, 0, x, y, xscale, yscale, 0, colour, alpha);
    if (!queued) Refused(*this, hd, "Error attempting to draw sprite (10) %s\n", "Error attempting to draw sprite (11) %s\n");
}

// Vector sprites, entries and texture ids each have their own tiling call, and no culling is done
// before them. Skeletons draw nothing.
void CSprite::DrawTiled(float frame, float x, float y, float xscale, float yscale, bool htile, bool vtile, float left,
                        float top, float regionWidth, float regionHeight, uint32_t colour, float alpha) const {
    if (!Drawable(*this, frame) || spriteType == SPRITE_TYPE_SKELETON) return;
    if (spriteType == SPRITE_TYPE_VECTOR) {
        const float t = std::isfinite(frame) && std::fabs(frame) < 2147483648.0f ? std::trunc(frame) : 0;
        DrawVectorTiled(int32_t(t), x, y, xscale, yscale, htile, vtile, left, top, regionWidth, regionHeight, colour,
                        alpha);
        return;
    }
    if (NineSliceEnabled()) {
        Error_RaiseText(kNineSliceRefused);
        return;
    }
    const FrameHandle h = HandleOf(*this, WrapFrame(frame));
    const float xo = float(xOrigin), yo = float(yOrigin);
    bool queued;
    if (h.isEntry) {
        // The entry call is not given the region; left, top and the region size reach only the
        // vector and texture id calls.
        queued = h.entry && GR_Texture_DrawTPETiled(h.entry, xo, yo, x, y, xscale, yscale, htile, vtile, colour, alpha);
    } else {
        // The device reports nothing back for texture ids; a missing texture is the one refusal.
        queued = h.texture >= 0;
        if (queued)
            GR_Texture_DrawTiled(h.texture, xo, yo, x, y, xscale, yscale, htile, vtile, left, top, regionWidth,
                                 regionHeight, colour, alpha);
    }
    if (!queued) Refused(*this, h, "Error attempting to draw sprite (16) %s\n", "Error attempting to draw sprite (17) %s\n");
}
