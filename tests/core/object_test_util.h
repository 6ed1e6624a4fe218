#pragma once
// Shared set-up of the object and collector tests: the collector's globals exist, and a weak
// reference tells whether an object has been freed.
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/weak_ref.h"

namespace objtest {

// A rooted struct whose members keep watchers (weak references) alive.
class Watch {
public:
    Watch() {
        GC_InitGlobals();
        m_holder = ObjectPool_NewStruct();
        GC_AddRoot(m_holder);
    }
    ~Watch() { GC_RemoveRoot(m_holder); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // A weak reference to object, kept reachable by the holder.
    CWeakRef* On(QBObjectBase* object) {
        CWeakRef* ref = WeakRef_Create(object);
        char name[32];
        std::snprintf(name, sizeof name, "w%d", m_count++);
        m_holder->SetMemberObject(name, ref, 0);
        return ref;
    }
    QBObjectBase* Holder() { return m_holder; }

private:
    QBObjectBase* m_holder;
    int m_count = 0;
};

inline bool Alive(const CWeakRef* ref) { return ref->Target() != nullptr; }

}  // namespace objtest
