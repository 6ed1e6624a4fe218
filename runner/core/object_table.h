#pragma once
// Objects (classes of instances) and the one object table, read from the "OBJT" records. At load
// the parents are linked, inherited events are copied into every object's event map and collision
// events are spread over their target's descendants, so dispatch only looks in one map.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runner/core/containers/chash_map.h"
#include "runner/core/event_codes.h"
#include "runner/core/gamedata/gamedata_objects.h"

class CInstance;
struct CCode;

// Object flags.
constexpr uint32_t COBJECT_SOLID = 0x1;
constexpr uint32_t COBJECT_VISIBLE = 0x2;
constexpr uint32_t COBJECT_PERSISTENT = 0x4;
constexpr uint32_t COBJECT_COLLISION_EVENTS = 0x8;  // takes part in collision events
constexpr uint32_t COBJECT_QUERIED = 0x20;          // instances stay in the trees for queries
constexpr uint32_t COBJECT_COLLISIONS_PREPARED = 0x40;
constexpr uint32_t COBJECT_MANAGED = 0x80;           // rollback multiplayer

constexpr const char* kInternalObjectPrefix = "__QBInternalObject__";

// One event of the data file; inherited and propagated copies share it.
struct CEvent {
    CCode* code = nullptr;   // attached by the event dispatch from codeIndex
    int32_t codeIndex = -1;  // -1: no code
    int32_t owner = -1;      // index of the object that defines it
};

inline int64_t Object_EventKey(int32_t type, int32_t number) {
    return static_cast<int64_t>((static_cast<uint64_t>(uint32_t(type)) << 32) | uint32_t(number));
}
// Upper 32 bits of key x 0x9E3779B97F4A7C55, plus 1.
struct ObjectEventKeyOps {
    static uint32_t Hash(int64_t key) {
        return static_cast<uint32_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C55ull) >> 32) + 1u;
    }
    static bool Equals(int64_t a, int64_t b) { return a == b; }
};
using ObjectEventMap = CHashMap<int64_t, CEvent*, ObjectEventKeyOps>;
using ObjectChildMap = CHashMap<int32_t, class CObject*>;

// Instance list {head, tail, count} of nodes {next, previous, instance}.
struct ObjectInstanceNode {
    ObjectInstanceNode* next;  // toward the tail; null at the end
    ObjectInstanceNode* prev;  // toward the head; null at the start
    CInstance* instance;       // the listed instance (not owned)
};
struct ObjectInstanceList {
    ObjectInstanceNode* head = nullptr;  // oldest node; null when empty
    ObjectInstanceNode* tail = nullptr;  // newest node, where Append links
    int32_t count = 0;                   // nodes on the list

    void Append(CInstance* instance);
    // Unlinks the first node holding instance; false when none does.
    bool Remove(CInstance* instance);
    void Clear();
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (ObjectInstanceNode* n = head; n;) {
            ObjectInstanceNode* next = n->next;
            fn(n->instance);
            n = next;
        }
    }
};

class CObject {
public:
    explicit CObject(int32_t index);
    ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Takes the fields and events of the object's "OBJT" record (event code is attached on first
    // dispatch).
    void LoadFromChunk(const ObjectRecord& record);
    // Frees the old name; keeps a copy, or null for a null or empty text.
    void SetName(const char* text);
    // Back to the constructor's defaults; the instances on the lists are not touched.
    void Reset();

    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    CEvent* FindEvent(int32_t type, int32_t number) const;
    bool HasEvent(int32_t type, int32_t number) const { return FindEvent(type, number) != nullptr; }
    // Sets COBJECT_QUERIED here and on every descendant that has neither 0x08 nor 0x20.
    void MarkQueried();

    void InheritEvents();
    void PrepareCollisionEvents();
    void PropagateCollisionEvent(CEvent* event, CObject* target);

    char* name = nullptr;        // owned copy; null when the object has none
    CObject* parent = nullptr;   // resolved from parentIndex at load; null: no parent
    ObjectChildMap children{4};  // direct children by index
    ObjectEventMap events{8};    // own, inherited and propagated events by (type, number)
    // physics shape in sprite pixels: circle centre and radius, or polygon corners
    std::vector<ObjectPoint> shapePoints;
    bool usesPhysics = false;  // instances get a physics body in a room with a world
    bool isSensor = false;  // the body reports contacts without responding to them
    bool awake = true;  // the body starts awake
    bool kinematic = false;  // the body moves only as set, not by forces
    int32_t shape = 0;  // 0 circle, 1 box, 2 polygon (box and polygon both from shapePoints)
    int32_t group = 0;  // collision group: equal negative groups never collide, equal positive always do
    float density = 0;  // kilograms per square metre (the world's scale turns pixels into metres)
    float restitution = 0;  // bounciness, 0 (none) .. 1 (keeps all speed)
    float linearDamping = 0;  // loss of speed over time, per second
    float angularDamping = 0;  // loss of spin over time, per second
    float friction = 0;  // Coulomb friction, usually 0..1
    int32_t pointCount = 0;  // entries of shapePoints, as the record gave them
    ObjectInstanceList ownInstances;  // exactly this object, creation order
    ObjectInstanceList allInstances;  // this object and its descendants
    uint32_t flags = COBJECT_VISIBLE;  // COBJECT_* bits
    int32_t spriteIndex = -1;  // new instances' sprite_index; -1: none
    int32_t depth = 0;  // new instances' depth
    int32_t parentIndex = -1;  // the parent's object index; -1: none
    int32_t maskIndex = -1;  // new instances' mask_index; -1: the sprite
    int32_t index = -1;  // its own index in the table

private:
    // Events this object defines (the maps only point at them).
    std::vector<std::unique_ptr<CEvent>> m_ownEvents;
};

// The empty table (count 0).
void ObjectTable_Create();
// The "OBJT" handler: reads the chunk and builds the table. Throws GameDataError on a record that
// cannot be read or on a parent cycle; the table is then left as it was.
bool GameData_LoadObjects(const GameDataFile& file, const GameDataChunk& chunk, uint32_t formatVersion);
// The same from records already read (entry i is object index i).
void Object_LoadFromRecords(const std::vector<std::optional<ObjectRecord>>& records);
void Object_ResolveInheritance();
bool Object_Prepare();

bool Object_Exists(int32_t index);
CObject* Object_FindByIndex(int32_t index);
// "<undefined>" without an object; null for an object without a name.
const char* Object_GetName(int32_t index);
int32_t Object_FindByName(const char* text);
void Object_ListUserObjects(std::vector<int32_t>& out);
// True when index is among object's ancestors (the object itself does not count).
bool Object_HasAncestor(const CObject* object, int32_t index);
void Object_ClearAllInstanceLists();
void Object_FreeAll();

// Number of indices handed out (internal object included) and the internal object's index.
int32_t Object_Count();
int32_t Object_InternalIndex();
// Visits the objects in table order: fn(CObject*).
template <class Fn>
void Object_ForEach(Fn&& fn);
// The visit behind Object_ForEach: fn(object, context) for each object.
using ObjectVisitor = void (*)(CObject* object, void* context);
void Object_ForEachImpl(ObjectVisitor fn, void* context);
template <class Fn>
void Object_ForEach(Fn&& fn) {
    Object_ForEachImpl([](CObject* o, void* c) { (*static_cast<Fn*>(c))(o); }, &fn);
}
