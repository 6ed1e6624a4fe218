#pragma once
// The sequence family's common base: every sequence, track, keyframe store, keyframe and track key is
// a collected script object with change tracking. The area's counter (Sequence_State().changeCounter)
// hands out increasing change ids; each object keeps the id of its last change and asks its children
// lazily, at most once per counter value, whether they changed later, so evaluation can skip
// unchanged data.
//
// Where two descriptions name one operation apart, this area uses the first name:
//   CollectChildChanges            (PropagateChanges)
//   GetKeyframeStoreSlot           (GetKeyframeStoreRef)
//   FindKeysCrossed                (FindCrossedKeyframes)
//   HaveKeyframesChangedSince      (KeyframesChangedSince)
//   GetKeyframesChangeId           (GetKeyframesStamp)
//   CAnimCurveChannel::NeedsRebuild / Rebuild   (PointsChanged / RebuildPoints)
//   SequencePath                   (SequenceEvalPath)
//   BuildChannel, Evaluate, EvaluateChannel, SequenceNode_BuildMatrix
//                                  (BuildRow, SampleRow, BuildLocalMatrix)
//   CreateInstances, CreateEmitters, SetInstancesControlled, ReleaseSounds
//                                  (CreateTrackInstances, CreateAudioEmitters, SetControlledInstances)
//   SequenceManager::CreateInstance / DestroyInstance   (NewInstance / FreeInstance)
//   CSequence::LoadFromRecord
#include <cstdint>

#include "runner/core/object.h"

class CSequenceBaseClass : public QBObjectBase {
public:
    CSequenceBaseClass();
    ~CSequenceBaseClass() override;

    // The collector frees sequence objects whole: members released, then the object deleted.
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    // Folds the children's change ids into changeId; nothing for objects without children.
    virtual void CollectChildChanges() {}
    // Collects the children at most once per counter value, then answers id < changeId.
    virtual bool HasChangedSince(int32_t id);
    // changeId = the counter, which moves on; answers the moved counter.
    virtual int32_t MarkChanged();

    // Raises changeId to child's when child changed after since (this object's changeId as it was
    // when the collection began).
    void FoldChild(CSequenceBaseClass* child, int32_t since);

    int32_t changeId = 0;    // the change counter when this object (or a child) last changed
    int32_t checkStamp = 0;  // the counter when the children were last collected: once per counter value
};

// The object as T when it is one (null for null and for other classes).
template <class T>
T* Sequence_As(QBObjectBase* object) {
    return dynamic_cast<T*>(object);
}
