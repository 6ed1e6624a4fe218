#pragma once
// Walks the instances a target designates: -1 self, -2 other, -3 every active instance of the
// current room, -5 the global instance, an instance id (>= 100000), or an object index (its
// all-instances list, then pending object changes and activations, then, when asked, the
// deactivated instances of the object and its descendants). Usage: Init, then Get/Next until Get
// gives null. Main thread only.
#include <cstddef>
#include <cstdint>

class CInstance;
class CObject;
class QBObjectBase;
struct ObjectInstanceNode;

class CInstanceIterator {
public:
    void Init(int32_t target, QBObjectBase* self, QBObjectBase* other, bool includeDeactivated);
    QBObjectBase* Get();
    void Next();

private:
    bool Matches(const CInstance* instance) const;

    ObjectInstanceNode* m_node = nullptr;  // the object list's node at hand (phase 0); null at its end
    size_t m_roomWalk = 0;                 // index into the room's active list (phase -2)
    size_t m_deactivatedWalk = 0;          // index into the room's deactivated list (phase 3)
    CObject* m_object = nullptr;           // the target object; null for the other target kinds
    QBObjectBase* m_single = nullptr;      // the one instance of phase -1, cleared once it is passed
    int32_t m_target = 0;                  // the target Init was given
    int32_t m_phase = -1;  // -2 room walk, -1 single, 0 object list, 1 changes, 2 activations, 3 deactivated
    int32_t m_index = 0;                   // index into the pending change or activation list (phases 1, 2)
    bool m_includeDeactivated = false;     // phase 3 runs; the with-deactivated commands set it
};
