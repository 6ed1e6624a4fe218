// The instance record of saved games: typed little-endian fields, then the members.
#include "runner/core/instance.h"

#include <cstdio>
#include <string>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/variable_value_read.h"

namespace {
// Turns one instance into a flat run of binary values and rebuilds an instance from such a run.
// The record has no field names or version, so WriteToBuffer and ReadFromBuffer must keep the same
// order and the same widths. Fixed fields come first, then an optional path and timeline block
// behind a marker, then a count of members with slot and value pairs. Reading goes through Reader,
// whose ok flag lets a long stretch of reads be checked once at its end.
template <class T>
void Put(IBuffer* b, T v) {
    b->WriteBytes(&v, sizeof v, 1);
}
// Succeeds only when the buffer delivers the value's full size, so a field cut off by the end of
// the buffer counts as missing.
template <class T>
bool Get(IBuffer* b, T* v) {
    return b->ReadBytes(v, sizeof *v, 1) == int64_t(sizeof *v);
}

// Flag bits of a record. A save carries an instance's own state; its place in the runtime's lists,
// trees and pending passes (which earlier saves carry too) is made again by the load, so those
// bits are dropped. A destroyed instance is never saved: a record with a bit of its destruction,
// or with a bit no instance has, is damaged.
constexpr uint32_t kSavedStateFlags =
    INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_CREATED | INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_VISIBLE |
    INSTANCE_FLAG_SOLID | INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_PRECISE | INSTANCE_FLAG_TIMELINE_RUNNING |
    INSTANCE_FLAG_TIMELINE_LOOP | INSTANCE_FLAG_OUTSIDE_ROOM | INSTANCE_FLAG_SIMPLE_DRAW | INSTANCE_FLAG_MOUSE_OVER |
    INSTANCE_FLAG_IN_SEQUENCE | INSTANCE_FLAG_MADE_BY_SEQUENCE | INSTANCE_FLAG_DRAWN_BY_SEQUENCE | INSTANCE_FLAG_SPACE1 |
    INSTANCE_FLAG_SPACE2;
// Accepted in a record but not taken from it: on loading, these bits keep the value they have on
// the instance being filled.
constexpr uint32_t kRebuiltFlags = INSTANCE_FLAG_FROM_PERSISTENT_LIST | INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_TREE |
                                   INSTANCE_FLAG_CHANGE_PENDING | INSTANCE_FLAG_IN_DEACTIVATED_LIST |
                                   INSTANCE_FLAG_MANAGED;

// Eight hex digits and the terminator fit in the 12 characters; the caller adds the 0x.
std::string FlagHex(uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

// The result is false in every case, so a caller can return it directly; why may be null.
bool RefuseRecord(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Reads a whole record field by field; the first short read makes every later read fail.
struct Reader {
    IBuffer* b;
    bool ok = true;
    template <class T>
    T Next() {
        T v{};
        if (ok) ok = Get(b, &v);
        return ok ? v : T{};
    }
};
}  // namespace

void CInstance::WriteToBuffer(IBuffer* b) {
    // Comes before any field is written, so the flags and the four box edges in the record both
    // show the recomputed state.
    if (instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) ComputeBoundingBox(true);
    Put<int32_t>(b, id);
    Put<uint32_t>(b, instanceFlags);
    Put<int32_t>(b, objectIndex);
    Put<int32_t>(b, spriteIndex);
    for (float f : {imageIndex, imageSpeed, imageXScale, imageYScale, imageAngle, imageAlpha}) Put(b, f);
    Put<uint32_t>(b, imageBlend);
    Put<int32_t>(b, maskIndex);
    for (float f : {depth, x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravityDirection,
                    gravity, hspeed, vspeed, bbox.left, bbox.right, bbox.top, bbox.bottom})
        Put(b, f);
    // Stored a second time besides its flag bit; on reading, this value decides.
    Put<int32_t>(b, (instanceFlags & INSTANCE_FLAG_PERSISTENT) ? 1 : 0);
    // The number of alarms is not written, so another array length would shift everything after
    // it.
    for (int32_t a : alarms) Put(b, a);
    Put<int32_t>(b, pathState ? 1 : 0);
    if (pathState) {
        const InstancePathState& p = *pathState;
        // The width written follows the field's declared type, while the reader names its types
        // itself; change both together.
        Put(b, p.pathIndex);
        for (float f : {p.position, p.positionPrevious, p.speed, p.scale, p.orientation}) Put(b, f);
        Put(b, p.endAction);
        Put(b, p.originX);
        Put(b, p.originY);
        Put(b, p.timelineIndex);
        for (float f : {p.timelinePrevious, p.timelinePosition, p.timelineSpeed}) Put(b, f);
    }
    Put<int32_t>(b, layer);
    // Must equal the number of cells visited below, because the reader loops exactly this many
    // times.
    Put<int32_t>(b, MemberCount());
    ForEachMember([&](int32_t slot, RValue* cell) {
        Put<int32_t>(b, slot);
        RValue_WriteToBuffer(cell, b);
    });
}

// Fields are assigned as they are read, so a false result can leave the instance partly
// overwritten. A short read returns false without setting why; only the refusals for flags, count
// and slot give a text.
bool CInstance::ReadFromBuffer(IBuffer* b, bool addToObjectList, std::string* why) {
    Reader r{b};
    id = r.Next<int32_t>();
    uint32_t recordFlags = r.Next<uint32_t>();
    int32_t objectIdx = r.Next<int32_t>();
    // The flags and the object index are acted on at once, so they must be known to be real first.
    if (!r.ok) return false;
    if (const uint32_t damaged = recordFlags & ~(kSavedStateFlags | kRebuiltFlags))
        return RefuseRecord(why, "instance " + std::to_string(id) + " carries flags 0x" + FlagHex(damaged) +
                               ", which no saved instance has");
    instanceFlags = (recordFlags & kSavedStateFlags) | (instanceFlags & kRebuiltFlags);
    SetObjectIndex(objectIdx, addToObjectList && !(recordFlags & INSTANCE_FLAG_DEACTIVATED));
    // SkeletonImageIndex rescales only from a positive count, so the loaded imageIndex is first
    // taken as it stands.
    lastFrameCount = -1;
    spriteIndex = r.Next<int32_t>();
    for (float* f : {&imageIndex, &imageSpeed, &imageXScale, &imageYScale, &imageAngle, &imageAlpha}) *f = r.Next<float>();
    imageBlend = r.Next<uint32_t>();
    maskIndex = r.Next<int32_t>();
    for (float* f : {&depth, &x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                     &gravityDirection, &gravity, &hspeed, &vspeed, &bbox.left, &bbox.right, &bbox.top, &bbox.bottom})
        *f = r.Next<float>();
    bool persistent = r.Next<int32_t>() != 0;
    instanceFlags = persistent ? instanceFlags | INSTANCE_FLAG_PERSISTENT : instanceFlags & ~INSTANCE_FLAG_PERSISTENT;
    for (int32_t& a : alarms) a = r.Next<int32_t>();
    // With a marker of 0, the path state the instance already has is left alone.
    if (r.Next<int32_t>() != 0) {
        SetPathIndex(r.Next<int32_t>());
        SetPathPosition(r.Next<float>());
        SetPathPositionPrevious(r.Next<float>());
        SetPathSpeed(r.Next<float>());
        SetPathScale(r.Next<float>());
        SetPathOrientation(r.Next<float>());
        SetPathEndAction(r.Next<int32_t>());
        SetPathOriginX(r.Next<float>());
        SetPathOriginY(r.Next<float>());
        SetTimelineIndex(r.Next<int32_t>());
        SetTimelinePrevious(r.Next<float>());
        SetTimelinePosition(r.Next<float>());
        SetTimelineSpeed(r.Next<float>());
    }
    layer = r.Next<int32_t>();
    // Compared with the bytes left before the loop starts, at 8 bytes a member: 100 members need
    // 800 bytes, so with 500 left the record is refused. The product is taken in 64 bits and
    // cannot overflow.
    int32_t count = r.Next<int32_t>();
    if (!r.ok) return false;
    // Each member takes at least its slot and its value's kind.
    if (count < 0 || int64_t(count) * 8 > b->BytesLeft())
        return RefuseRecord(why, "instance " + std::to_string(id) + " names " + std::to_string(count) +
                               " variables, more than the save holds");
    for (int32_t i = 0; i < count; ++i) {
        int32_t slot = r.Next<int32_t>();
        if (!r.ok) return false;
        if (slot < 0)
            return RefuseRecord(why, "instance " + std::to_string(id) + " holds a variable in slot " + std::to_string(slot) +
                                   ", which no variable has");
        RValue value;
        if (!RValue_ReadFromBuffer(&value, b)) return false;
        // A slot named twice leads to the same cell, so the later value wins.
        RValue* cell = GetOrAddHashedMember(slot);
        // The cell may already hold a value, which has to be released before it is overwritten.
        RValue_Release(cell);
        *cell = value;
        // Follows the store, so that the cell already holds the new value.
        Instance_BarrierForCell(this, cell);
    }
    return true;
}
