#pragma once
// Reads managed instances and script values back from a saved frame, making new structs, arrays,
// methods and curves for the objects the frame introduces.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runner/core/rvalue.h"

class CInstance;
class QBObjectBase;
struct IBuffer;

// How ReadInstance treats the instance it fills.
struct InstanceRead {
    bool isNew = false;     // made for this read: it takes the saved object
    bool detached = false;  // stays out of the instance lists and the collision tree
};

class StateReader {
public:
    StateReader() = default;
    // ids: the instance behind each saved position (empty: references are not mapped). renamed:
    // saved instance ids whose instance was made anew under another id.
    explicit StateReader(std::vector<int32_t> ids, std::unordered_map<int32_t, int32_t> renamed = {})
        : m_ids(std::move(ids)), m_renamed(std::move(renamed)) {}

    // False when the record was cut short or a member failed (what was read is kept).
    bool ReadInstance(IBuffer* b, CInstance* instance, InstanceRead how);
    // slot is overwritten without being released. owner: the object the value goes into.
    bool ReadValue(IBuffer* b, RValue* slot, CInstance* self, QBObjectBase* owner);
    // Instances referred to before they were read are put into their slots now.
    void ResolveInstanceRefs();

private:
    bool ReadMembers(IBuffer* b, QBObjectBase* object, CInstance* self);
    bool ReadStruct(IBuffer* b, RValue* slot, CInstance* self, QBObjectBase* owner);
    // The object of reference; *complete is true when nothing more follows for it.
    bool ReadObjectRef(IBuffer* b, int32_t objectKind, CInstance* self, QBObjectBase* owner, QBObjectBase** out,
                       bool* complete);
    QBObjectBase* CreateObject(int32_t objectKind, QBObjectBase* owner);
    bool ReadCurve(IBuffer* b, QBObjectBase* curve);
    bool ReadCurveChannel(IBuffer* b, QBObjectBase* channel);

    struct PendingRef {
        RValue* slot;         // where the instance goes once it exists
        int32_t id;           // the instance's id (after renaming)
        int32_t objectIndex;  // its object, named in the message when it never appears
        QBObjectBase* owner;  // the object holding the slot, for the write barrier
    };
    std::vector<int32_t> m_ids;  // the instance id behind each saved position; empty: ids are taken as read
    std::unordered_map<int32_t, int32_t> m_renamed;  // saved id -> id of the instance made anew in its place
    // Reference id -> object read so far, for later references to it.
    std::unordered_map<int32_t, QBObjectBase*> m_objects;
    std::vector<PendingRef> m_pending;  // instance references met before their instance was read
};
