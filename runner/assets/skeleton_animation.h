#pragma once
// The live skeleton of one user of a skeleton sprite: its own posed skeleton over the sprite's shared
// data, the animation state that plays and mixes animations on tracks, and the bounds of its
// bounding boxes. It turns the engine's frames (image_index, advanced by the step loop) into the
// runtime's seconds. Main thread only; it must not outlive the sprite's CSkeletonSprite.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/color.h"

struct spAnimation;
struct spAtlas;
struct spRegionAttachment;
struct spAnimationStateData;
struct spSkeleton;
struct spSkeletonBounds;
struct spSkeletonData;
struct spSlot;
struct spAttachment;
class CInstance;
class CSprite;
class CSkeletonSkin;

class CSkeletonAnimation {
public:
    explicit CSkeletonAnimation(spSkeletonData* skeletonData = nullptr);
    ~CSkeletonAnimation();
    CSkeletonAnimation(const CSkeletonAnimation&) = delete;
    CSkeletonAnimation& operator=(const CSkeletonAnimation&) = delete;

    void Init(spSkeletonData* skeletonData);
    // A copy of another skeleton of the same data: animation, skin, custom attachments, what each
    // slot shows, mixes and pose.
    void CopyFrom(const CSkeletonAnimation* source);

    // Poses the skeleton at frame f (of the sprite's rate) with the position, scale and angle; false
    // when nothing changed (or no skeleton). With an instance, its Other event 58 runs before the
    // world transform.
    bool Update(float f, float x, float y, float xscale, float yscale, float angle, CInstance* instance,
                const CSprite* sprite);
    void RecomputeBounds();
    // Update from the instance's image_index (with the frames its wrapping added since the last sync)
    // and its position, scale and angle; keyed events crossed go to it (Other event 59).
    bool SyncToInstance(CInstance* instance);

    bool SetAnimation(const char* name, bool loop, CInstance* instance);
    bool SetAnimationOnTrack(const char* name, int track, bool loop, CInstance* instance);
    void ClearTrack(int track, bool reset, float mixDuration);
    void SetMix(const char* from, const char* to, float duration);

    void SetTrackFrame(int track, float f);
    float GetTrackFrame(int track) const;
    float GetTrackFrameCount(const CSprite* sprite, int track) const;
    bool IsFinished(int track) const;
    bool IsLooping(int track) const;
    const char* GetAnimationName(int track) const;
    float GetAnimationDuration(const char* name) const;
    int GetAnimationFrames(const char* name) const;
    // The frames (at the game rate) of the keys of the named event; empty, with a warning, when none.
    std::vector<float> GetEventFrames(const char* animation, const char* event) const;

    // The skin by name, or the default skin.
    void SetSkin(const char* name);
    void SetSlotsToSetupPose();
    void SetSkinObject(CSkeletonSkin* object);
    // A new skin of the named skins combined (unknown names are reported and skipped).
    CSkeletonSkin* CreateSkin(const char* name, const std::vector<std::string>& skins);
    const char* GetSkinName() const;

    // Attachments: from the skin, any other skin, then the custom attachments (custom only: those).
    void SetAttachment(const char* slot, const char* attachment, bool customOnly);
    const char* FindAttachment(const char* slot, const char* attachment, bool customOnly) const;
    const char* GetAttachmentName(const char* slot) const;
    // A custom region attachment from a sprite frame; false when the sprite cannot give one.
    bool CreateAttachment(const char* name, const CSprite* sprite, int frame, float x, float y, float xscale,
                          float yscale, float rotation, uint32_t colour, float alpha, bool replace);
    void AddCustomAttachment(const char* name, const char* pageName, int textureId, int width, int height, float u,
                             float v, float u2, float v2, float x, float y, float xscale, float yscale, float rotation,
                             const spColor& colour, bool replace);
    bool DestroyAttachment(const char* name);
    void ReplaceAttachment(const spAttachment* from, spAttachment* to);

    // Slots.
    uint32_t GetSlotColour(const char* slot) const;
    void SetSlotColour(const char* slot, uint32_t colour);
    float GetSlotAlpha(const char* slot) const;
    void SetSlotAlpha(const char* slot, float alpha);
    void GetSlotStates(int32_t list) const;

    // Bones, through ds_maps (false: no such bone or map).
    bool GetBoneData(const char* bone, int32_t map) const;
    bool SetBoneData(const char* bone, int32_t map);
    bool GetBoneState(const CInstance* instance, const char* bone, int32_t map) const;
    bool SetBoneState(const CInstance* instance, const char* bone, int32_t map);

    // Bounds of the last pose (the box: false without polygons), and collision tests that pose first.
    bool GetBounds(float* minX, float* minY, float* maxX, float* maxY);
    int GetNumBounds();
    bool GetBoundsPolygon(int n, std::string* name, std::vector<float>* vertices);

    float frame = 0;     // the frame last applied, wrapped into the frame count
    int direction = 0;   // +1, -1 or 0: the direction of the last small frame step
    bool drawCollision = false;  // skeleton_collision_draw_set: drawing adds the bounding polygons
    bool dirty = false;  // the next Update applies even when nothing changed
    float angle = 0;     // degrees of the last pose
    spSkeleton* skeleton = nullptr;          // the posed skeleton (owned)
    spSkeletonBounds* bounds = nullptr;      // the bounding polygons of the last pose (owned)
    spAnimation* currentAnimation = nullptr;  // track 0's animation, not owned (the data's); null: none
    spAnimationState* state = nullptr;        // the tracks playing (owned)
    spAnimationStateData* stateData = nullptr;  // the mixes between animations (owned)
    spSkeletonData* data = nullptr;  // the sprite's data it was made on, not owned
    std::vector<spRegionAttachment*> customAttachments;  // one reference each
    std::vector<spAtlas*> customAtlases;                 // the one-page atlas of each (same index)
    CSkeletonSkin* skinObject = nullptr;  // the skin object set on it, used (not owned) while set

private:
    void DropSkinObject();
    spSlot* Slot(const char* name) const;
    spAttachment* LookUp(int slotIndex, const char* name, bool customOnly) const;
    bool SetOnTrack(const char* name, int track, bool loop, CInstance* instance);
};

// The animation state listener of every live skeleton: a keyed event performs Other event 59 on the
// current drawing instance, with `event_data` a ds_map of "name", "track", "integer", "float" and
// "string"; the map is destroyed after the event. Without a drawing instance the event is dropped.
void Skeleton_OnAnimationStateEvent(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event);

// The collision tests of instances that collide through their skeletons.
struct InstanceSkeletonHooks;
void SkeletonCollision_Fill(InstanceSkeletonHooks* hooks);

// Frames per second of a skeleton sprite's animation: its playback speed unless it counts per game
// frame, else (and without a sprite) the game speed.
double Skeleton_SpriteRate(const CSprite* sprite);
