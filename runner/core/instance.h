#pragma once
// An instance of an object in a room: a script-visible object (kind 1) carrying the built-in
// instance state (position, motion, image, alarms, depth, layer), its object link, path and
// timeline state, and its bounding box with the collision tests. Motion arithmetic is single
// precision with pi = 3.1415927; geometry setters only mark the box dirty (0x8) and the next
// reader recomputes it. Main thread only.
#include <cstdint>
#include <string>

#include "runner/core/collision_trees.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/object.h"

class CObject;
class CPhysicsObject;
class CSkeletonAnimation;
struct SkeletonPose;
struct CCode;
struct IBuffer;

constexpr float kInstancePi = 3.1415927f;

// InstanceFlags (the bits variable access also reads are in instance_world.h).
constexpr uint32_t INSTANCE_FLAG_CREATED = 0x4;
constexpr uint32_t INSTANCE_FLAG_BBOX_DIRTY = 0x8;
constexpr uint32_t INSTANCE_FLAG_VISIBLE = 0x10;
constexpr uint32_t INSTANCE_FLAG_SOLID = 0x20;
constexpr uint32_t INSTANCE_FLAG_PERSISTENT = 0x40;
constexpr uint32_t INSTANCE_FLAG_DESTROY_DONE = 0x80;
constexpr uint32_t INSTANCE_FLAG_FROM_PERSISTENT_LIST = 0x100;
constexpr uint32_t INSTANCE_FLAG_PRECISE = 0x200;
constexpr uint32_t INSTANCE_FLAG_ON_LAYER = 0x400;
constexpr uint32_t INSTANCE_FLAG_TIMELINE_RUNNING = 0x800;
constexpr uint32_t INSTANCE_FLAG_TIMELINE_LOOP = 0x1000;
constexpr uint32_t INSTANCE_FLAG_OUTSIDE_ROOM = 0x2000;
constexpr uint32_t INSTANCE_FLAG_SIMPLE_DRAW = 0x4000;
// The pointer was over the instance at the last mouse pass (for Mouse enter and leave).
constexpr uint32_t INSTANCE_FLAG_MOUSE_OVER = 0x10000;
constexpr uint32_t INSTANCE_FLAG_CHANGE_PENDING = 0x40000;
constexpr uint32_t INSTANCE_FLAG_IN_DEACTIVATED_LIST = 0x80000;
constexpr uint32_t INSTANCE_FLAG_DESTROY_OWED = 0x400000;
constexpr uint32_t INSTANCE_FLAG_MADE_BY_SEQUENCE = 0x800000;
constexpr uint32_t INSTANCE_FLAG_DRAWN_BY_SEQUENCE = 0x1000000;
constexpr uint32_t INSTANCE_FLAG_SPACE1 = 0x2000000;
constexpr uint32_t INSTANCE_FLAG_SPACE2 = 0x4000000;

constexpr int kInstanceAlarmCount = 12;

// Path and timeline state, made on first use.
struct InstancePathState {
    int32_t pathIndex = -1;
    float position = 0;          // clamped to 0..1
    float positionPrevious = 0;  // clamped to 0..1
    float speed = 0;
    float scale = 0;
    float orientation = 0;  // degrees
    int32_t endAction = 0;
    float originX = 0, originY = 0;  // where the path's first point is placed
    int32_t timelineIndex = -1;
    float timelinePrevious = 0;
    float timelinePosition = 0;
    float timelineSpeed = 1;
};

// The four corners (left-top, right-top, right-bottom, left-bottom) of a scaled, rotated mask.
struct OrientedBox {
    float x[4];
    float y[4];
};

class CInstance : public QBObjectBase {
public:
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectList);
    ~CInstance() override;

    // --- collector slots ---
    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;
    void ClearWeakRefs() override;
    // On the main thread when swept: off the room, the pending lists and the id map.
    void DetachFromEngine() override;
    void DetachRootResources() override;

    // --- object ---
    void SetObjectIndex(int32_t objectIndex, bool addToObjectList);
    void ChangeObject(int32_t objectIndex);
    void CommitObjectChange();
    // The body of the object's physics shape in the current room's world, when the object uses
    // physics and the room has a world (the physics area does the work through its hooks).
    void CreatePhysicsBody();
    // The body goes, and the object's comes anew when it uses physics (room start, object change).
    void RebuildPhysicsBody();

    // --- position and motion ---
    void SetPosition(float x, float y);
    void SetSpeed(float v);
    void SetDirection(float v);
    void SetHSpeed(float v);
    void SetVSpeed(float v);
    void ComputeSpeedDirection();
    void ComputeHVSpeed();
    void AddMotion(float direction, float length);
    void ApplyFrictionAndGravity();

    // --- image ---
    void SetImageXScale(float v);
    void SetImageYScale(float v);
    void SetImageAngle(float v);
    void UpdateSimpleDrawFlag();
    void SetSpriteIndex(int32_t index);
    void SetMaskIndex(int32_t index);
    float GetImageIndex() const { return skeleton ? SkeletonImageIndex() : imageIndex; }
    // 0 without a sprite; a skeleton sprite's frames are its skeleton's track-0 animation at its rate.
    float GetImageNumber() const;
    // The sprite skeleton, made on first use when sprite_index names a skeleton sprite; null otherwise.
    CSkeletonAnimation* GetSkeleton();
    // True when the skeleton exists and the sprite is still a skeleton sprite; else the skeleton goes.
    bool ValidateSkeleton();
    void FreeSkeleton();
    // image_index of an instance showing a skeleton: when its animation's frame count changed since
    // the last question, image_index and the skeleton's frame keep their place in the animation.
    float SkeletonImageIndex() const;
    // The skeleton of a mask sprite that collides by skeleton, made on first use and again when the
    // sprite's skeleton data changed; freed when mask_index names no such sprite.
    CSkeletonAnimation* GetMaskSkeleton();
    void FreeMaskSkeleton();
    // The skeleton whose bounding boxes are the collision shape: with a mask sprite its mask
    // skeleton, else the sprite skeleton when the sprite collides by skeleton (collision kind 3).
    CSkeletonAnimation* GetCollisionSkeleton();
    // The skeleton frame (image_index with the wrapped frames not yet used, which this uses; 0 for a
    // mask skeleton, which does not animate) and the transform of the collision tests.
    SkeletonPose CollisionPose();
    // This instance collides through its skeleton: against another through both skeletons, else
    // through the other's mask.
    bool CollideSkeletonInstance(CInstance* other, bool precise);
    void CopySkeletonFrom(const CInstance* source);

    // --- alarms ---
    int32_t GetAlarm(int i) const { return i >= 0 && i < kInstanceAlarmCount ? alarms[i] : -1; }
    void SetAlarm(int i, int32_t value) {
        if (i >= 0 && i < kInstanceAlarmCount) alarms[i] = value;
    }

    // --- paths and timelines ---
    void StartPath(int32_t path, float speed, float scale, float orientation, bool absolute, int32_t endAction);
    // True when the path end was reached with a nonzero speed.
    bool AdvancePath();
    InstancePathState& PathState();  // made when missing
    void SetPathIndex(int32_t v) { PathState().pathIndex = v; }
    void SetPathPosition(float v);
    void SetPathPositionPrevious(float v);
    void SetPathSpeed(float v) { PathState().speed = v; }
    void SetPathScale(float v) { PathState().scale = v; }
    void SetPathOrientation(float v) { PathState().orientation = v; }
    void SetPathEndAction(int32_t v) { PathState().endAction = v; }
    void SetPathOriginX(float v) { PathState().originX = v; }
    void SetPathOriginY(float v) { PathState().originY = v; }
    void SetTimelineIndex(int32_t v) { PathState().timelineIndex = v; }
    void SetTimelinePrevious(float v) { PathState().timelinePrevious = v; }
    void SetTimelinePosition(float v) { PathState().timelinePosition = v; }
    void SetTimelineSpeed(float v) { PathState().timelineSpeed = v; }

    // --- activation ---
    void Activate();
    void Deactivate();
    void SetDeactivated(bool deactivated);
    void DetachFromRoom();
    // Off the lists of its object (and of the object it is changing from); no object after.
    void LeaveObjectLists();

    // --- copy and save record ---
    void CopyFrom(const CInstance* source, bool addToObjectList);
    void WriteToBuffer(IBuffer* buffer);
    // False (the instance keeps what was read so far) when the record is short or corrupt; why
    // names a value no save holds (flags of a destroyed instance, a negative variable slot).
    bool ReadFromBuffer(IBuffer* buffer, bool addToObjectList, std::string* why = nullptr);

    // --- bounding box and collision tests ---
    void ComputeBoundingBox(bool updateTree);
    void UpdateBoundingBox(bool updateTree);
    void GetOrientedBox(OrientedBox* out);
    bool CollidePoint(float px, float py, bool precise);
    bool CollideRectangle(float x1, float y1, float x2, float y2, bool precise);
    bool CollideLine(float x1, float y1, float x2, float y2, bool precise);
    bool CollideEllipse(float x1, float y1, float x2, float y2, bool precise);
    bool CollideInstance(CInstance* other, bool refresh);
    // The sprite the tests read: mask_index when set, else sprite_index.
    int32_t MaskSprite() const { return maskIndex >= 0 ? maskIndex : spriteIndex; }

    // --- collision-tree membership ---
    void MarkCollisionDirty();
    void MarkCollisionCheck();
    void UpdateCollisionTree(const InstanceBox& old);
    void RemoveFromCollisionTree();

    // Fields (order follows the instance record).
    int64_t creationStamp = 0;
    CObject* object = nullptr;
    QBObjectBase* sequenceInstance = nullptr;
    uint32_t instanceFlags = INSTANCE_FLAG_DRAWN_BY_SEQUENCE;
    int32_t id = 0;
    int32_t objectIndex = 0;
    int32_t spriteIndex = -1;
    float sequenceHead = 0, sequenceHeadPrevious = 0, sequenceHeadScale = 1;
    float imageIndex = 0;
    float pendingFrameAdvance = 0;
    float imageSpeed = 1;
    float imageXScale = 1, imageYScale = 1;
    float imageAngle = 0;
    float imageAlpha = 1;
    uint32_t imageBlend = 0xFFFFFF;
    float x = 0, y = 0;
    float xstart = 0, ystart = 0;
    float xprevious = 0, yprevious = 0;
    float direction = 0;
    float speed = 0;
    float friction = 0;
    float gravityDirection = 270;
    float gravity = 0;
    float hspeed = 0, vspeed = 0;
    InstanceBox bbox;
    int32_t alarms[kInstanceAlarmCount];
    int64_t rollbackDestroyFrame = -1;
    InstancePathState* pathState = nullptr;
    CPhysicsObject* physicsObject = nullptr;  // owned; made by the physics area's bindings
    CSkeletonAnimation* skeleton = nullptr;   // owned; made through the skeleton hooks
    CSkeletonAnimation* maskSkeleton = nullptr;  // owned, as skeleton; of the mask sprite
    CCode* creationCode = nullptr;
    CCode* preCreateCode = nullptr;
    CObject* objectBeforeChange = nullptr;
    int32_t layer = -1;
    int32_t maskIndex = -1;
    uint16_t mouseOverState = 2;
    float depth = 0;
    float lastFrameCount = -1;
    int32_t checkStamp = -1;
    uint8_t collisionLists = 0;  // bit 0: on the dirty list, bit 1: on the check list, bits 2-3: entry's tree
    bool detachedFromEngine = false;  // swept: the destructor may run on the collector thread
};

// The instance behind an object of kind 1, or null (a bare object of kind 1 is not one).
CInstance* Instance_From(QBObjectBase* object);
// The current event-pass counter that new instances take as their creation stamp.
int64_t Instance_GetStepStamp();
void Instance_SetStepStamp(int64_t stamp);
// Records in the collector that owner's member cell holds its reference.
void Instance_BarrierForCell(QBObjectBase* owner, const RValue* cell);
// Collision option (whole-pixel boxes).
bool Instance_IntegerCollisions();
// An instance's depth; for any other object the drawing code's current depth.
float Object_GetDrawDepth(QBObjectBase* object);
