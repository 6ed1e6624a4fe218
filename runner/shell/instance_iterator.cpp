// The instance iterator.
#include "runner/shell/instance_iterator.h"

#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/shell/room_instances.h"
#include "runner/core/object_table.h"

// Only the target's kind is settled here; Get does the searching. The reset leaves phase -1 with
// no instance, so a case that returns without setting either is an empty walk.
void CInstanceIterator::Init(int32_t target, QBObjectBase* self, QBObjectBase* other, bool includeDeactivated) {
    *this = CInstanceIterator{};
    m_target = target;
    m_includeDeactivated = includeDeactivated;
    switch (target) {
        case -1: m_single = self; return;
        case -2: m_single = other; return;
        case -3: m_phase = -2; return;
        case -4: return;
        case -5: m_single = Variable_GlobalObject(); return;
        default: break;
    }
    if (target >= 100000) {
        m_single = Instance_FindById(target);
        return;
    }
    m_object = Object_FindByIndex(target);
    if (!m_object) return;  // empty
    m_node = m_object->allInstances.head;
    // An empty object list must start in phase 1: Get takes a null node in phase 0 as the end of
    // the walk, and the pending lists would never be looked at.
    m_phase = m_node ? 0 : 1;
}

bool CInstanceIterator::Matches(const CInstance* i) const {
    return i->objectIndex == m_target || (i->object && Object_HasAncestor(i->object, m_target));
}

// Repeated calls without Next give the same instance while the lists stay unchanged, though Get
// itself skips entries that don't match and moves from phase to phase. Liveness is not tested
// here.
QBObjectBase* CInstanceIterator::Get() {
    for (;;) {
        switch (m_phase) {
            case -1: return m_single;
            case -2: {
                RoomInstances* room = RoomInstances_Current();
                // The size is read again at each call, so instances appended to the active list
                // during the walk are reached too.
                return room && m_roomWalk < room->active.size() ? room->active[m_roomWalk] : nullptr;
            }
            case 0: return m_node ? m_node->instance : nullptr;
            case 1: {
                if (!m_object) return nullptr;
                auto& list = Instance_ChangeList();
                for (; m_index < int32_t(list.size()); ++m_index)
                    if (Matches(list[size_t(m_index)])) return list[size_t(m_index)];
                m_phase = 2;
                // Phases 1 and 2 share this index; left at 3 after three pending changes, it would
                // skip the first three activations.
                m_index = 0;
                break;
            }
            case 2: {
                auto& list = Instance_ActivationList();
                for (; m_index < int32_t(list.size()); ++m_index) {
                    CInstance* i = list[size_t(m_index)];
                    if ((i->instanceFlags & INSTANCE_FLAG_IN_DEACTIVATED_LIST) && Matches(i)) return i;
                }
                if (!m_includeDeactivated) return nullptr;
                m_phase = 3;
                m_deactivatedWalk = 0;
                break;
            }
            case 3: {
                RoomInstances* room = RoomInstances_Current();
                if (!room) return nullptr;
                for (; m_deactivatedWalk < room->deactivated.size(); ++m_deactivatedWalk)
                    if (Matches(room->deactivated[m_deactivatedWalk])) return room->deactivated[m_deactivatedWalk];
                return nullptr;
            }
            default: return nullptr;
        }
    }
}

void CInstanceIterator::Next() {
    switch (m_phase) {
        case -1: m_single = nullptr; break;
        case -2: ++m_roomWalk; break;
        case 0:
            // The link is read from the current node, so that node must still be valid when Next
            // is called, even if the caller's code ran in between.
            m_node = m_node ? m_node->next : nullptr;
            // A node without an instance also ends the object list, since Get would return its
            // null and stop the walk early.
            if (!m_node || !m_node->instance) {
                m_phase = 1;
                m_index = 0;
            }
            break;
        case 1:
            if (m_index < int32_t(Instance_ChangeList().size())) {
                ++m_index;
            } else {
                m_phase = 2;
                m_index = 0;
            }
            break;
        case 2:
            // The phase is left alone at the list's end: Get decides there whether the deactivated
            // instances follow.
            if (m_index < int32_t(Instance_ActivationList().size())) ++m_index;
            break;
        case 3: ++m_deactivatedWalk; break;
        default: break;
    }
}
