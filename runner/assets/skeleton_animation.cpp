#include "runner/assets/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/skeleton/animation.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_bounds.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/base/console.h"
#include "runner/core/containers/float_wrap.h"
#include "runner/core/event_codes.h"
#include "runner/core/instance.h"
#include "runner/core/instance_skeleton_hooks.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/core/rvalue_compare.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/game_clock.h"

namespace {

// Frames per second of the game: sprites whose speed is per game frame advance at it.
double GameRate() { return GameClock::GetFPS(); }

// The entry playing on a track; null for no state, a negative track or an empty one.
spTrackEntry* Entry(const spAnimationState* state, int track) {
    if (!state || track < 0) return nullptr;
    return spAnimationState_getCurrent(state, track);
}

// Rewinds the entries an entry mixes from, the deepest first.
void RewindMixingFrom(spTrackEntry* entry, float seconds) {
    spTrackEntry* from = entry->mixingFrom;
    if (!from) return;
    RewindMixingFrom(from, seconds);
    from->trackTime = std::max(0.0f, from->trackTime + seconds * from->timeScale);
    entry->mixTime += std::fabs(seconds);
}

// A name the data lacks is said on the console (a game may ask for animations by typo).
spAnimation* Find(const spSkeletonData* data, const char* name) {
    spAnimation* a = data ? spSkeletonData_findAnimation(data, name) : nullptr;
    if (!a) Console_PrintfDebug("WARNING: Could not find animation \"%s\"\n", name ? name : "");
    return a;
}

}  // namespace

// Frames per second the sprite plays at: its own speed, or the game's when it counts per game frame.
double Skeleton_SpriteRate(const CSprite* sprite) {
    if (sprite && sprite->playbackSpeedType != 1) return sprite->playbackSpeed;
    return GameRate();
}

CSkeletonAnimation::CSkeletonAnimation(spSkeletonData* skeletonData) {
    if (skeletonData) Init(skeletonData);
}

// Every kit object it made goes, and the custom attachments with their one-page atlases.
CSkeletonAnimation::~CSkeletonAnimation() {
    DropSkinObject();
    if (state) {
        spAnimationState_dispose(state);
        spAnimationStateData_dispose(stateData);
    }
    if (skeleton) {
        spSkeletonBounds_dispose(bounds);
        spSkeleton_dispose(skeleton);
    }
    for (size_t i = 0; i < customAttachments.size(); ++i) {
        spAtlas_dispose(customAtlases[i]);
        spAttachment_dispose(customAttachments[i]);
    }
}

// The skeleton, its mixes and its track state over the data; the first animation loops on track 0
// and the default skin is set. A step the kit refuses leaves the rest unmade.
void CSkeletonAnimation::Init(spSkeletonData* skeletonData) {
    data = skeletonData;
    skeleton = spSkeleton_create(data);
    if (!skeleton) return;
    stateData = spAnimationStateData_create(data);
    if (!stateData) return;
    state = spAnimationState_create(stateData);
    if (!state) return;
    state->rendererObject = this;
    state->listener = Skeleton_OnAnimationStateEvent;
    if (!data->animations.empty()) SetAnimation(nullptr, true, nullptr);
    SetSkin(nullptr);
    bounds = spSkeletonBounds_create();
}

// Poses the skeleton for frame f at the transform. A frame step becomes seconds at the sprite's
// rate, wrapping through the animation's end in the direction it was going; a step backwards winds
// the tracks back by hand, as the kit only moves forwards. True when the pose changed.
bool CSkeletonAnimation::Update(float f, float x, float y, float xscale, float yscale, float newAngle,
                                CInstance* instance, const CSprite* sprite) {
    if (!skeleton) return false;
    const bool frameChanged = std::fabs(double(frame - f)) > Math_GetEpsilon();
    bool result = false;
    if (dirty || frameChanged || x != skeleton->x || y != skeleton->y || xscale != skeleton->scaleX ||
        yscale != skeleton->scaleY || newAngle != angle) {
        if (!sprite && instance) sprite = Sprite_Get(instance->spriteIndex);
        const double rate = Skeleton_SpriteRate(sprite);
        const float n = GetTrackFrameCount(sprite, 0);
        if (dirty && n == 0) {
            spAnimationState_update(state, 1.0f);
        } else if (frameChanged && f != frame) {
            const int newDirection = double(n) * 0.5 > std::fabs(double(f - frame)) ? (f > frame ? 1 : -1) : 0;
            float target = f, base = frame;
            if (direction > 0 && f < frame) target = f + n;  // wrapped forwards past the end
            if (direction < 0 && f > frame) base = frame + n;  // wrapped backwards past the start
            float seconds = float((target - base) / rate);
            if (seconds < 0) {
                // A step backwards: every track goes back by hand, the state advances by nothing.
                for (spTrackEntry* e : state->tracks) {
                    if (!e) continue;
                    e->trackTime += seconds;
                    RewindMixingFrom(e, seconds);
                    if (e->trackTime < 0) {
                        const float duration = e->animation->duration;
                        e->trackTime = e->loop && duration > 0 ? duration - std::fmod(-e->trackTime, duration) : 0;
                    }
                }
                seconds = 0;
            }
            spAnimationState_update(state, seconds);
            frame = Float_Wrap(f, n);
            direction = newDirection;
        } else if (dirty && f == frame) {
            spAnimationState_update(state, 0);
        }
        spAnimationState_apply(state, skeleton);
        skeleton->x = x;
        skeleton->y = y;
        skeleton->scaleX = xscale;
        skeleton->scaleY = yscale;
        angle = newAngle;
        dirty = false;
        result = true;
    } else if (!instance) {
        return false;
    }
    // The pose is applied but not yet in world space: bones the event changes show this frame.
    if (instance && instance->kind == OBJECT_KIND_INSTANCE) PerformEvent(instance, instance, kEventOther, kOtherAnimationUpdate);
    RecomputeBounds();
    return result;
}

// The bounding polygons in room space: the kit gives them unrotated about the skeleton's position,
// so each vertex is turned by the angle here, and the box follows.
void CSkeletonAnimation::RecomputeBounds() {
    if (!skeleton || !bounds) return;
    spSkeleton_updateWorldTransform(skeleton);
    spSkeletonBounds_update(bounds, skeleton, 1);
    const double theta = -double(angle) * double(3.1415927f) / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double sx = skeleton->x, sy = skeleton->y;
    bool first = true;
    for (int i = 0; i < bounds->count; ++i) {
        spPolygon* p = bounds->polygons[size_t(i)];
        for (int k = 0; k + 1 < p->count; k += 2) {
            const double vx = p->vertices[size_t(k)] - sx, vy = p->vertices[size_t(k + 1)] - sy;
            const float rx = float(c * vx - s * vy + sx), ry = float(s * vx + c * vy + sy);
            p->vertices[size_t(k)] = rx;
            p->vertices[size_t(k + 1)] = ry;
            if (first) {
                bounds->minX = bounds->maxX = rx;
                bounds->minY = bounds->maxY = ry;
                first = false;
            }
            bounds->minX = std::min(bounds->minX, rx), bounds->maxX = std::max(bounds->maxX, rx);
            bounds->minY = std::min(bounds->minY, ry), bounds->maxY = std::max(bounds->maxY, ry);
        }
    }
}

// Without a mix between the playing animation and the new one, the track empties first so the
// new one starts from its setup pose (a still instance gets one tiny step to show it). True only
// when track 0 starts a mix; a track-0 change without one restarts the frame count.
bool CSkeletonAnimation::SetOnTrack(const char* name, int track, bool loop, CInstance* instance) {
    if (!data || !state) return false;
    spAnimation* animation = name ? spSkeletonData_findAnimation(data, name)
                                  : (data->animations.empty() ? nullptr : data->animations[0]);
    if (!animation) return false;
    const spTrackEntry* current = Entry(state, track);
    if (current && current->animation && spAnimationStateData_getMix(stateData, current->animation, animation) == 0) {
        spAnimationState_setEmptyAnimation(state, track, 0);
        if (instance && instance->imageSpeed == 0) spAnimationState_update(state, 0.001f);
    }
    spTrackEntry* entry = spAnimationState_setAnimation(state, track, animation, loop ? 1 : 0);
    if (!entry) return false;
    if (track != 0) return false;
    currentAnimation = animation;
    if (entry->mixDuration == 0) {
        frame = 0;
        dirty = true;
        return false;
    }
    return true;
}

bool CSkeletonAnimation::SetAnimation(const char* name, bool loop, CInstance* instance) {
    return SetOnTrack(name, 0, loop, instance);
}

bool CSkeletonAnimation::SetAnimationOnTrack(const char* name, int track, bool loop, CInstance* instance) {
    if (!name && track != 0) return false;  // only track 0 falls back to the first animation
    return SetOnTrack(name, track, loop, instance);
}

void CSkeletonAnimation::ClearTrack(int track, bool reset, float mixDuration) {
    if (!state || track < 0 || size_t(track) >= state->tracks.size()) return;
    if (reset)
        spAnimationState_setEmptyAnimation(state, track, mixDuration);
    else
        spAnimationState_clearTrack(state, track);
}

void CSkeletonAnimation::SetMix(const char* from, const char* to, float duration) {
    if (stateData) spAnimationStateData_setMixByName(stateData, from, to, duration);
}

// Frames of the track's animation at the sprite's rate.
float CSkeletonAnimation::GetTrackFrameCount(const CSprite* sprite, int track) const {
    const spTrackEntry* e = Entry(state, track);
    return e ? float(e->animation->duration * Skeleton_SpriteRate(sprite)) : 0;
}

// Track frames count at the game's rate, wrapped into the animation.
float CSkeletonAnimation::GetTrackFrame(int track) const {
    const spTrackEntry* e = Entry(state, track);
    const int rate = int(GameRate());
    if (!e || rate <= 0) return 0;
    return Float_Wrap(float(rate) * e->trackTime, float(rate) * e->animation->duration);
}

void CSkeletonAnimation::SetTrackFrame(int track, float f) {
    spTrackEntry* e = Entry(state, track);
    const int rate = int(GameRate());
    if (!e || rate <= 0) return;
    e->trackTime = Float_Wrap(f, float(rate) * e->animation->duration) / float(rate);
    dirty = true;
}

// A looping track never finishes.
bool CSkeletonAnimation::IsFinished(int track) const {
    const spTrackEntry* e = Entry(state, track);
    return e && !e->loop && e->trackTime >= e->animation->duration;
}

bool CSkeletonAnimation::IsLooping(int track) const {
    const spTrackEntry* e = Entry(state, track);
    return e && e->loop;
}

const char* CSkeletonAnimation::GetAnimationName(int track) const {
    const spTrackEntry* e = Entry(state, track);
    return e ? e->animation->name.c_str() : "";
}

float CSkeletonAnimation::GetAnimationDuration(const char* name) const {
    const spAnimation* a = Find(data, name);
    return a ? a->duration : 0;
}

// Whole frames at the game's rate, rounded.
int CSkeletonAnimation::GetAnimationFrames(const char* name) const {
    const spAnimation* a = Find(data, name);
    return a ? int(double(int(GameRate())) * a->duration + 0.5) : 0;
}

// The frames (at the game's rate) at which the animation fires the named event; each failure to
// find the animation, its timelines or the event is said on the console.
std::vector<float> CSkeletonAnimation::GetEventFrames(const char* animation, const char* event) const {
    const spAnimation* a = Find(data, animation);
    if (!a) return {};
    if (a->timelines.empty()) {
        Console_PrintfDebug("WARNING: Animation \"%s\" has no timelines\n", animation);
        return {};
    }
    const spEventTimeline* events = nullptr;
    for (const spTimeline* t : a->timelines)
        if (t->type == SP_TIMELINE_EVENT) {
            events = static_cast<const spEventTimeline*>(t);
            break;
        }
    if (!events) {
        Console_PrintfDebug("WARNING: Could not find any events in animation \"%s\"\n", animation);
        return {};
    }
    std::vector<float> frames;
    const double rate = GameRate();
    for (size_t i = 0; i < events->events.size(); ++i)
        if (event && events->events[i]->data->name == event) frames.push_back(float(rate * events->frames[i]));
    if (frames.empty())
        Console_PrintfDebug("WARNING: Could not find event with name \"%s\" in animation \"%s\"\n", event ? event : "",
                            animation);
    return frames;
}

// Null: the data's default skin. A skin object set earlier is let go; setting the skin it has
// already does nothing, so slots keep what the game attached.
void CSkeletonAnimation::SetSkin(const char* name) {
    if (!skeleton) return;
    DropSkinObject();
    if (!name) {
        if (!data->defaultSkin) return;
        name = data->defaultSkin->name.c_str();
    }
    if (skeleton->skin && skeleton->skin->name == name) return;
    spSkeleton_setSkinByName(skeleton, name);
    SetSlotsToSetupPose();
}

void CSkeletonAnimation::SetSlotsToSetupPose() {
    if (skeleton) spSkeleton_setSlotsToSetupPose(skeleton);
}

// The skeletons of instances showing skeleton sprites, made, copied, counted and freed for the
// instances below this area (here, so that whatever links the skeletons installs them).
namespace {

// Only a loaded skeleton sprite makes one.
CSkeletonAnimation* Make(int32_t index) {
    const CSprite* s = Sprite_Get(index);
    if (!s || !s->skeletonData || !s->skeletonData->IsLoaded()) return nullptr;
    return new CSkeletonAnimation(s->skeletonData->data);
}

CSkeletonAnimation* Copy(const CSkeletonAnimation* source) {
    auto* copy = new CSkeletonAnimation();
    copy->CopyFrom(source);
    return copy;
}

void Free(CSkeletonAnimation* skeleton) { delete skeleton; }

// The skeleton was made on this sprite's data (an instance changing sprite needs a new one).
bool MadeFrom(const CSkeletonAnimation* skeleton, int32_t index) {
    const CSprite* s = Sprite_Get(index);
    return s && s->skeletonData && skeleton->data == s->skeletonData->data;
}

float FrameCount(const CSkeletonAnimation* skeleton, int32_t sprite) {
    return skeleton->GetTrackFrameCount(Sprite_Get(sprite), 0);
}

[[maybe_unused]] const bool g_installed = [] {
    InstanceSkeletonHooks hooks{};
    hooks.make = Make, hooks.copy = Copy, hooks.free = Free, hooks.madeFrom = MadeFrom, hooks.frameCount = FrameCount;
    hooks.scaleFrame = [](CSkeletonAnimation* k, float factor) { k->frame *= factor; };
    SkeletonCollision_Fill(&hooks);
    return InstanceSkeleton_Install(&hooks);
}();

}  // namespace
