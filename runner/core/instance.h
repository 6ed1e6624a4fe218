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
    int32_t pathIndex = -1;          // the path followed; -1: none (also set when a stop end action ends it)
    float position = 0;              // along the path, 0 start .. 1 end (clamped)
    float positionPrevious = 0;      // position at the start of the step, 0..1
    float speed = 0;                 // pixels per step along the path; negative runs it backwards
    float scale = 0;                 // the path's size factor (1: as drawn)
    float orientation = 0;           // degrees
    int32_t endAction = 0;           // at an end: 0 stop, 1 restart, 2 continue from the end point, 3 reverse
    float originX = 0, originY = 0;  // where the path's first point is placed
    int32_t timelineIndex = -1;      // the time line run; -1: none
    float timelinePrevious = 0;      // timelinePosition before this step's advance: moments in between run
    float timelinePosition = 0;      // in steps from the time line's start
    float timelineSpeed = 1;         // steps the position advances per step
};

// The four corners (left-top, right-top, right-bottom, left-bottom) of a scaled, rotated mask.
struct OrientedBox {
    float x[4];  // room x of each corner
    float y[4];  // room y of each corner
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
    // The event-pass counter when made: a pass skips instances newer than the stamp it started with.
    int64_t creationStamp = 0;
    CObject* object = nullptr;  // the object it is an instance of; null while it has none
    // The sequence instance that made or drives it (collector-marked); null for room instances.
    QBObjectBase* sequenceInstance = nullptr;
    uint32_t instanceFlags = INSTANCE_FLAG_DRAWN_BY_SEQUENCE;  // INSTANCE_FLAG_* bits
    int32_t id = 0;                                            // the instance id scripts see, unique while live
    int32_t objectIndex = 0;  // index of object in the object table; kept when object is cleared
    int32_t spriteIndex = -1;  // sprite_index; -1: no sprite
    // A sprite's own sequence: the play head (frames), where it was last step, and its direction
    // and speed factor (1 forward, -1 backward).
    float sequenceHead = 0, sequenceHeadPrevious = 0, sequenceHeadScale = 1;
    float imageIndex = 0;  // image_index in frames, kept in 0..frame count by the animation step
    // Whole frame counts the animation step wrapped away this step (signed); the next draw or
    // skeleton pose adds them back so a skeleton's animation does not jump, then clears them.
    float pendingFrameAdvance = 0;
    float imageSpeed = 1;                    // frames added per step (a fraction of the sprite's rate)
    float imageXScale = 1, imageYScale = 1;  // drawing and mask scale; negative mirrors
    float imageAngle = 0;                    // degrees anticlockwise
    float imageAlpha = 1;                    // 0 (invisible) .. 1 (opaque)
    uint32_t imageBlend = 0xFFFFFF;          // tint as 0xBBGGRR; white leaves the sprite as drawn
    float x = 0, y = 0;                      // room position in pixels
    float xstart = 0, ystart = 0;            // where it was made (or placed in the room)
    float xprevious = 0, yprevious = 0;      // position at the start of the step
    float direction = 0;                     // of motion, degrees anticlockwise, 0 = right; taken modulo 360
    float speed = 0;                         // pixels per step along direction; negative runs backwards
    float friction = 0;                      // pixels per step taken off speed each step
    float gravityDirection = 270;            // degrees; 270 pulls down
    float gravity = 0;                       // pixels per step added along gravityDirection each step
    // Motion split into axes (pixels per step); kept in step with speed and direction by the setters.
    float hspeed = 0, vspeed = 0;
    InstanceBox bbox;                      // room-space bounding box, whole pixels; stale while flag 0x8 is set
    int32_t alarms[kInstanceAlarmCount];   // steps left per alarm; -1 off (set in the constructor)
    // The rollback frame at which it was destroyed, so a resimulation before it still sees it; -1: not.
    int64_t rollbackDestroyFrame = -1;
    InstancePathState* pathState = nullptr;  // owned; null until a path or timeline value is set
    CPhysicsObject* physicsObject = nullptr;  // owned; made by the physics area's bindings
    CSkeletonAnimation* skeleton = nullptr;   // owned; made through the skeleton hooks
    CSkeletonAnimation* maskSkeleton = nullptr;  // owned, as skeleton; of the mask sprite
    CCode* creationCode = nullptr;   // the room entry's creation code, run after Create; not owned
    CCode* preCreateCode = nullptr;  // the room entry's code run before Create; not owned
    // The object it belonged to before an object change waiting to be committed: it stays on that
    // object's list until then. Null when no change is pending.
    CObject* objectBeforeChange = nullptr;
    int32_t layer = -1;      // id of the room layer it is on (when INSTANCE_FLAG_ON_LAYER); -1: none
    int32_t maskIndex = -1;  // mask_index; -1: the sprite is its own mask
    // Kept only for the rollback state record, which carries it: 2 until something measures it.
    uint16_t mouseOverState = 2;
    float depth = 0;  // drawing order: larger is drawn first (further back)
    // The skeleton animation's frame count when image_index was last asked; -1: not asked since
    // the sprite changed. A change rescales image_index to keep its place in the animation.
    float lastFrameCount = -1;
    int32_t checkStamp = -1;     // the collision pass that last tested it against all others; -1: none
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
