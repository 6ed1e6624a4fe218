/*
 * Builds the object table from records and keeps the instance lists. Loading runs in a fixed
 * order: parent cycles are rejected, objects are created and inserted, parents are linked,
 * inherited events are copied down, and collision events are spread over the targets' descendants.
 * An internal object then takes the next free index. Event maps share pointers to events owned by
 * the object that defines them, and each instance is listed on its own object and on all
 * ancestors, so both depend on the parent links staying as loaded.
 */
#include "runner/core/object_table.h"

#include <cstdio>
#include <cstring>

#include "runner/core/containers/chash.h"
#include "runner/core/core_state.h"
#include "runner/core/instance.h"
#include "runner/core/memory_manager.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/instance.h"
#include "runner/core/base/timing.h"

namespace {
ObjectTableState& ObjectRows() { return Core_State().objects; }

// Texts are kept as memory-manager copies.
char* CopyText(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(VH_ALLOC(n));
    std::memcpy(copy, text, n);
    return copy;
}

// A parent index that the inheritance walk follows.
CObject* ParentByIndex(int32_t index) { return index >= 0 && index < 100000 ? Object_FindByIndex(index) : nullptr; }

// Rejects a parent chain that comes back to itself: inheritance and ancestor tests would never end.
void CheckParentsAcyclic(const std::vector<std::optional<ObjectRecord>>& records) {
    const int32_t n = static_cast<int32_t>(records.size());
    // A parent index out of range or without a record ends the walk just as no parent does.
    auto parentOf = [&](int32_t i) -> int32_t {
        int32_t p = records[i]->parentIndex;
        return p >= 0 && p < n && records[p] ? p : -1;
    };
    std::vector<uint8_t> state(records.size(), 0);  // 0 unseen, 1 on the current walk, 2 done
    for (int32_t i = 0; i < n; ++i) {
        if (!records[i] || state[i]) continue;
        std::vector<int32_t> walk;
        int32_t k = i;
        while (k >= 0 && state[k] == 0) {
            state[k] = 1;
            walk.push_back(k);
            k = parentOf(k);
        }
        // Meeting state 1 means the walk has run into itself; state 2 only joins a chain already
        // checked. With 0's parent 1 and 1's parent 0, the walk from 0 marks both, comes back to 0
        // and fails.
        if (k >= 0 && state[k] == 1)
            GameData_Fail("OBJT: object %d is its own ancestor (parent cycle through object %d)", i, k);
        // Marked done so that later walks stop here, which keeps the whole check linear in the
        // number of records.
        for (int32_t w : walk) state[w] = 2;
    }
}
}  // namespace

// --- instance lists ---

void ObjectInstanceList::Append(CInstance* instance) {
    // There is no duplicate check: an instance appended twice gets two nodes, and Remove takes off
    // one of them per call.
    auto* n = static_cast<ObjectInstanceNode*>(VH_ALLOC(sizeof(ObjectInstanceNode)));
    n->instance = instance;
    n->next = nullptr;
    n->prev = tail;
    if (tail) tail->next = n;
    else head = n;
    tail = n;
    ++count;
}

bool ObjectInstanceList::Remove(CInstance* instance) {
    for (ObjectInstanceNode* n = head; n; n = n->next) {
        if (n->instance != instance) continue;
        if (n->prev) n->prev->next = n->next;
        else head = n->next;
        if (n->next) n->next->prev = n->prev;
        else tail = n->prev;
        VH_FREE(n);
        --count;
        return true;
    }
    return false;
}

void ObjectInstanceList::Clear() {
    for (ObjectInstanceNode* n = head; n;) {
        // Read before the node is freed, since the link lies inside it.
        ObjectInstanceNode* next = n->next;
        VH_FREE(n);
        n = next;
    }
    head = tail = nullptr;
    count = 0;
}

// --- CObject ---

CObject::CObject(int32_t index_) : index(index_) {}

CObject::~CObject() {
    // The collector frees instances after the objects at shutdown: they must not reach back here.
    ownInstances.ForEach([this](CInstance* i) {
        // An instance that now belongs to another object keeps its pointer. This has to run before
        // Reset, which empties the list.
        if (i->object == this) i->object = nullptr;
    });
    Reset();
}

void CObject::SetName(const char* text) {
    // The old name is freed before the copy is made, so text must not point into it.
    VH_FREE(name);
    name = text && *text ? CopyText(text) : nullptr;
}

void CObject::Reset() {
    SetName(nullptr);
    ownInstances.Clear();
    allInstances.Clear();
    // Keys are gathered first so that the map is not changed while ForEach walks it.
    std::vector<int64_t> keys;
    events.ForEach([&](ObjectEventMap::Element& e) { keys.push_back(e.key); });
    for (int64_t k : keys) events.Delete(k);
    // Freed only after this object's map has dropped its pointers. Maps of other objects that
    // share these events are not updated.
    m_ownEvents.clear();
    shapePoints.clear();
    parent = nullptr;
    usesPhysics = isSensor = kinematic = false;
    awake = true;
    shape = group = pointCount = 0;
    density = restitution = linearDamping = angularDamping = friction = 0;
    flags = COBJECT_VISIBLE;
    spriteIndex = parentIndex = maskIndex = -1;
    depth = 0;
}

void CObject::LoadFromChunk(const ObjectRecord& r) {
    Reset();
    spriteIndex = r.spriteIndex;
    flags = (r.visible ? COBJECT_VISIBLE : 0) | (r.managed ? COBJECT_MANAGED : 0) | (r.solid ? COBJECT_SOLID : 0) |
            (r.persistent ? COBJECT_PERSISTENT : 0);
    depth = r.depth;
    parentIndex = r.parentIndex;
    maskIndex = r.maskIndex;
    usesPhysics = r.usesPhysics;
    isSensor = r.isSensor;
    shape = r.shape;
    density = r.density;
    restitution = r.restitution;
    group = r.group;
    linearDamping = r.linearDamping;
    angularDamping = r.angularDamping;
    friction = r.friction;
    awake = r.awake;
    kinematic = r.kinematic;
    shapePoints = r.points;
    pointCount = static_cast<int32_t>(r.points.size());
    for (const ObjectEventRecord& e : r.events) {
        // Each event has its own allocation, so its address in the maps stays valid when the
        // vector grows.
        m_ownEvents.push_back(std::make_unique<CEvent>(CEvent{nullptr, e.codeIndex, index}));
        events.Insert(Object_EventKey(e.type, e.number), m_ownEvents.back().get());
    }
}

void CObject::AddInstance(CInstance* instance) {
    ownInstances.Append(instance);
    // For C with parent B and grandparent A, the instance gets one node in C's own list and one in
    // the full list of each of C, B and A. The parent links must be resolved by then.
    for (CObject* o = this; o; o = o->parent) o->allInstances.Append(instance);
}

void CObject::RemoveInstance(CInstance* instance) {
    ownInstances.Remove(instance);
    // Follows the same chain as AddInstance, so it must be called on the object the instance was
    // added to; otherwise nodes stay behind.
    for (CObject* o = this; o; o = o->parent) o->allInstances.Remove(instance);
}

CEvent* CObject::FindEvent(int32_t type, int32_t number) const {
    // One lookup is enough, because inherited and propagated events were copied into this map at
    // load.
    ObjectEventMap::Element* e = events.Find(Object_EventKey(type, number));
    return e ? e->value : nullptr;
}

void CObject::MarkQueried() {
    flags |= COBJECT_QUERIED;
    children.ForEach([](ObjectChildMap::Element& c) {
        // A child with either flag ends the descent: its own descendants are not reached through
        // it.
        if (!(c.value->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED))) c.value->MarkQueried();
    });
}

void CObject::InheritEvents() {
    // Nearest ancestor first, and a key already present wins, so an object's own event hides its
    // parent's and the parent's hides the grandparent's. The order in which objects are handled
    // does not change the result. The loop ends because cycles were rejected before loading.
    for (CObject* a = ParentByIndex(parentIndex); a; a = ParentByIndex(a->parentIndex)) {
        a->events.ForEach([&](ObjectEventMap::Element& e) {
            if (!events.Find(e.key)) events.Insert(e.key, e.value);
        });
    }
}

void CObject::PropagateCollisionEvent(CEvent* event, CObject* target) {
    target->children.ForEach([&](ObjectChildMap::Element& c) {
        int64_t key = Object_EventKey(kEventCollision, c.value->index);
        // A child with its own handler keeps it, and its branch is left to the pair made for that
        // child. If 2 has child 5 and 5 has child 9, a handler for 2 also serves 5 and 9, unless 5
        // or 9 has one.
        if (events.Find(key)) return;
        events.Insert(key, event);
        PropagateCollisionEvent(event, c.value);
    });
}

void CObject::PrepareCollisionEvents() {
    if (flags & COBJECT_COLLISIONS_PREPARED) return;
    // The parent goes first so that its map is complete when it is copied from below; the flag
    // makes the work happen once per object, whatever order the table visits them in.
    if (parent && !(parent->flags & COBJECT_COLLISIONS_PREPARED)) parent->PrepareCollisionEvents();
    struct Pair {
        CEvent* event;
        CObject* target;
    };
    static std::vector<Pair> scratch;  // kept between calls
    scratch.clear();
    // Pairs are collected before anything is propagated, because propagation inserts into this
    // same map.
    events.ForEach([&](ObjectEventMap::Element& e) {
        // The upper half of a key is the event type and the lower half its number, which for a
        // collision is the index of the target object.
        if ((e.key >> 32) != kEventCollision) return;
        CObject* target = Object_FindByIndex(static_cast<int32_t>(e.key & 0xFFFFFFFF));
        if (target && target->children.Count() > 0) scratch.push_back({e.value, target});
    });
    std::vector<Pair> pairs(scratch);  // the recursion below may reuse the scratch array
    for (const Pair& p : pairs) PropagateCollisionEvent(p.event, p.target);
    if (parent) {
        // InheritEvents may have copied the parent's map before it gained propagated keys; this
        // takes the collision keys still lacking here.
        parent->events.ForEach([&](ObjectEventMap::Element& e) {
            if ((e.key >> 32) != kEventCollision) return;
            if (!Object_Exists(static_cast<int32_t>(e.key & 0xFFFFFFFF))) return;
            if (!events.Find(e.key)) events.Insert(e.key, e.value);
        });
    }
    flags |= COBJECT_COLLISIONS_PREPARED;
}

// --- the table ---

void ObjectTable_Create() {
    if (!ObjectRows().table) ObjectRows().table = new CHash<CObject>(512);
    ObjectRows().count = 0;
}

void Object_ForEachImpl(ObjectVisitor fn, void* context) {
    if (!ObjectRows().table) return;
    ObjectRows().table->ForEach([&](int32_t, CObject* o) {
        if (o) fn(o, context);
    });
}

void Object_LoadFromRecords(const std::vector<std::optional<ObjectRecord>>& records) {
    // Checked before the table is touched, so a failure leaves it unchanged.
    CheckParentsAcyclic(records);
    if (!ObjectRows().table) ObjectTable_Create();
    const int32_t n = static_cast<int32_t>(records.size());
    // Gaps count too: an index without a record stays reserved, and looking it up finds nothing.
    ObjectRows().count = n;
    for (int32_t i = 0; i < n; ++i) {
        if (!records[i]) continue;
        auto* o = new CObject(i);
        o->LoadFromChunk(*records[i]);
        // Set after LoadFromChunk, whose Reset would free it.
        o->SetName(records[i]->name);
        ObjectRows().table->Insert(i, o);
    }
    // Done once all objects are inserted, since a parent may have a higher index than its child.
    Object_ResolveInheritance();
    // With 10 records the internal object gets index 10, the prefix followed by 10 as its name,
    // and the count becomes 11.
    auto* internal = new CObject(n);
    char name[48];
    std::snprintf(name, sizeof name, "%s%d", kInternalObjectPrefix, n);
    internal->SetName(name);
    ObjectRows().table->Insert(n, internal);
    ObjectRows().internalIndex = n;
    ObjectRows().count = n + 1;
}

bool GameData_LoadObjects(const GameDataFile& file, const GameDataChunk& chunk, uint32_t formatVersion) {
    Object_LoadFromRecords(GameData_ReadObjects(file, chunk, formatVersion));
    return true;
}

void Object_ResolveInheritance() {
    Object_ForEach([](CObject* o) {
        CObject* p = ParentByIndex(o->parentIndex);
        if (!p) return;
        o->parent = p;
        p->children.Insert(o->index, o);
    });
    int64_t start = Timing_GetTime();
    // Separate passes: spreading collision events needs every child link and every inherited event
    // in place first.
    Object_ForEach([](CObject* o) { o->InheritEvents(); });
    Object_ForEach([](CObject* o) { o->PrepareCollisionEvents(); });
    Console_Printf("Collision Event time(microsecs)=%ld\n", static_cast<long>(Timing_GetTime() - start));
}

bool Object_Prepare() {
    Console_Printf("Preparing %d objects:\n", ObjectRows().count);
    return true;
}

bool Object_Exists(int32_t index) { return Object_FindByIndex(index) != nullptr; }
CObject* Object_FindByIndex(int32_t index) { return ObjectRows().table ? ObjectRows().table->Find(index) : nullptr; }

const char* Object_GetName(int32_t index) {
    CObject* o = Object_FindByIndex(index);
    return o ? o->name : "<undefined>";
}

int32_t Object_FindByName(const char* text) {
    int32_t found = -1;
    if (!text) return -1;
    Object_ForEach([&](CObject* o) {
        // The first match in table order is kept. The visit cannot stop early, so later matches
        // are just ignored.
        if (found < 0 && o->name && std::strcmp(o->name, text) == 0) found = o->index;
    });
    return found;
}

void Object_ListUserObjects(std::vector<int32_t>& out) {
    const size_t prefix = std::strlen(kInternalObjectPrefix);
    Object_ForEach([&](CObject* o) {
        // Objects without a name are left out as well. Results are added to whatever out already
        // holds.
        if (o->name && std::strncmp(o->name, kInternalObjectPrefix, prefix) != 0) out.push_back(o->index);
    });
}

bool Object_HasAncestor(const CObject* object, int32_t index) {
    if (!object) return false;
    for (int32_t p = object->parentIndex; p != -1;) {
        // Compared before the lookup, so a parent index counts even when no object exists for it.
        // With 7's parent 3 and 3's parent 1, asking 7 about 1 is true after two steps.
        if (p == index) return true;
        CObject* o = Object_FindByIndex(p);
        if (!o) return false;
        p = o->parentIndex;
    }
    return false;
}

void Object_ClearAllInstanceLists() {
    Object_ForEach([](CObject* o) {
        o->ownInstances.Clear();
        o->allInstances.Clear();
    });
}

void Object_FreeAll() {
    if (!ObjectRows().table) return;
    CObject* internal = ObjectRows().table->Find(ObjectRows().internalIndex);
    if (internal) {
        // Taken out of the table before deletion, so that the visit below does not delete it a
        // second time.
        ObjectRows().table->Delete(ObjectRows().internalIndex);
        delete internal;
    }
    ObjectRows().internalIndex = 0;
    ObjectRows().count = 0;
    // The table holds dead pointers until it is deleted next; this works because the CObject
    // destructor looks nothing up in it.
    Object_ForEach([](CObject* o) { delete o; });
    delete ObjectRows().table;
    ObjectRows().table = nullptr;
}

int32_t Object_Count() { return ObjectRows().count; }
int32_t Object_InternalIndex() { return ObjectRows().internalIndex; }
