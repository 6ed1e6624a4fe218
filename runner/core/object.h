#pragma once
// Script-visible objects: structs, instances, methods, weak references, array handles and the
// engine's wrapped objects. Members live in 16-byte pool cells (their addresses never move) found
// through a per-object map keyed by slot id; missing members are looked up along the prototype
// chain. The collector owns every object's lifetime: value payloads hold raw pointers.
#include <cstdint>
#include <typeinfo>

#include "runner/core/memory_manager.h"
#include "runner/core/object_member_map.h"
#include "runner/core/rvalue.h"

class CWeakRef;
struct DeferredFreeList;

enum ObjectKind : int {
    OBJECT_KIND_STRUCT = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_ACCESSOR = 2,
    OBJECT_KIND_METHOD = 3,
    OBJECT_KIND_PROPERTY = 4,
    OBJECT_KIND_ARRAY = 5,
    OBJECT_KIND_WEAKREF = 6,
    OBJECT_KIND_CONTAINER = 7,
    // The sequence family (runner/sequences); 17 is unused.
    OBJECT_KIND_SEQUENCE = 8,
    OBJECT_KIND_SEQUENCE_INSTANCE = 9,
    OBJECT_KIND_SEQUENCE_TRACK = 10,
    OBJECT_KIND_ANIMCURVE = 11,
    OBJECT_KIND_ANIMCURVE_CHANNEL = 12,
    OBJECT_KIND_CURVE_POINT = 13,
    OBJECT_KIND_KEYFRAME_STORE = 14,
    OBJECT_KIND_KEYFRAME = 15,
    OBJECT_KIND_TRACK_KEY = 16,
    OBJECT_KIND_EVAL_NODE = 18,
    // Layer effects (runner/draw/effects): a filter's native host and the script-visible FX object.
    OBJECT_KIND_FILTER_HOST = 21,
    OBJECT_KIND_EFFECT_INSTANCE = 22,
    // A skin game code built from a skeleton's skins (runner/assets).
    OBJECT_KIND_SKELETON_SKIN = 23,
    OBJECT_KIND_PROTOTYPE = 29,
    OBJECT_KIND_COUNT = 30,
};

// Object flag word.
constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 0x01;
constexpr uint32_t OBJECT_FLAG_DISPOSED = 0x02;     // collector: dispose method called
constexpr uint32_t OBJECT_FLAG_CONSTRUCTOR = 0x04;  // a method that may be used with new
constexpr uint32_t OBJECT_FLAG_QUEUED = 0x10;       // collector: on the mark stack
constexpr uint32_t OBJECT_FLAG_REMEMBERED = 0x20;   // collector: in a remembered set

// Member property flags (the flags word of a member cell).
constexpr uint32_t MEMBER_ENUMERABLE = 1;
constexpr uint32_t MEMBER_CONFIGURABLE = 2;
constexpr uint32_t MEMBER_WRITABLE = 4;

// "The object has no default member kind": new cells start unset.
constexpr uint32_t OBJECT_DEFAULT_KIND_UNSET = 0xFFFFFF;

class QBObjectBase;
// The dynamic-language hooks; null means the next object of the prototype chain is asked.
using GetOwnPropertyHook = void (*)(QBObjectBase* object, RValue* out, const char* name);
using DeletePropertyHook = void (*)(QBObjectBase* object, RValue* out, const char* name, bool strict);
using DefineOwnPropertyHook = int (*)(QBObjectBase* object, const char* name, RValue* value, bool throwOnReject);

class CInstanceBase {
public:
    virtual ~CInstanceBase() = default;
    virtual RValue* LookupVar(int id) = 0;
    virtual RValue* GetOwnVar(int id) = 0;
};

// {name, get routine, set routine} of a native class's property.
struct NativeClassMethod {
    const char* name;  // script-visible name; static text
    void* get;         // the getter routine; null: write-only
    void* set;         // the setter routine; null: read-only
};

class QBObjectBase : public CInstanceBase, public ManagedAlloc {
public:
    explicit QBObjectBase(uint32_t slotCount = 0, uint32_t defaultMemberKind = OBJECT_DEFAULT_KIND_UNSET);
    ~QBObjectBase() override;
    QBObjectBase(const QBObjectBase&) = delete;
    QBObjectBase& operator=(const QBObjectBase&) = delete;

    // --- virtual operations, in slot order after the destructor ---
    // Reading: own member, else the first prototype that has it, else a new unset own member. A
    // property object reads as its getter's result (a nursery temporary valid until next frame).
    RValue* LookupVar(int id) override;
    // Writing: the own member, created when missing; no prototype, no property call.
    RValue* GetOwnVar(int id) override;
    // Marks the object for the running collector cycle and queues what it refers to.
    virtual bool GCMark(uint32_t* bitmap, int bits);
    virtual bool GCMarkSelf(uint32_t* bitmap, int bits);
    virtual void GCMarkChildren();
    // Main-thread release of an unreachable object's members and weak references.
    virtual void GCFree(bool keepMemberMap);
    // The collector thread's twin: only frees memory; what needs the main thread goes to deferred.
    virtual void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred);
    virtual void ClearWeakRefs();
    // The cell of "@@Dispose@@" when it holds an object and the game runs, else null.
    virtual RValue* GetDisposeMethod();
    // Main thread, just before a swept object is handed to the collector thread: unlink it from
    // every engine list (instances leave their object's list, trees, ...). The thread then only
    // frees memory.
    virtual void DetachFromEngine() {}
    // GC_RemoveRoot calls it before removing the root: an instance frees its physics object here.
    virtual void DetachRootResources() {}

    // --- members ---
    RValue* GetOrAddMemberById(int id) { return GetOrAddHashedMember(id); }
    RValue* GetOrAddHashedMember(int id);
    RValue* FindHashedMember(int id) const;
    RValue* GetOrAddMember(const char* name);
    RValue* FindMember(const char* name) const;
    bool HasMember(const char* name) const;
    int MemberCount() const { return members ? members->Count() : 0; }
    // Visits the own members in the order they were first added: fn(id, cell).
    template <class Fn>
    void ForEachMember(Fn&& fn) const {
        if (members) members->ForEachInOrder(fn);
    }

    // Setters: nothing unless extensible; release the old value, store the new one and flags.
    void SetSlotInt(int id, int value, uint32_t flags);
    void SetSlotReal(int id, double value, uint32_t flags);
    void SetSlotBool(int id, bool value, uint32_t flags);
    void SetMemberString(const char* name, const char* text, uint32_t flags);
    void SetMemberValue(const char* name, const RValue* value, uint32_t flags);
    void SetMemberInt(const char* name, int value, uint32_t flags);
    void SetMemberReal(const char* name, double value, uint32_t flags);
    void SetMemberObject(const char* name, QBObjectBase* object, uint32_t flags);
    void SetMemberPointer(const char* name, void* pointer, uint32_t flags);
    void SetMemberInt64(const char* name, int64_t value, uint32_t flags);
    void SetMemberBool(const char* name, bool value, uint32_t flags);
    bool IsExtensible() const { return flags & OBJECT_FLAG_EXTENSIBLE; }

    // Plain-object hooks and class name; with a holder, the class prototype (built once).
    void InitNativeClass(QBObjectBase** prototypeHolder, const char* className, const char* prototypeName,
                         const NativeClassMethod* methods, int count);

    void AddWeakRef(CWeakRef* ref);
    // Removes ref from the weak-reference list (the last entry moves into its place).
    void RemoveWeakRef(CWeakRef* ref);

    // Releases every member (strings and arrays to deferred when given) and drops the prototype.
    void ReleaseMembers(bool keepMemberMap, DeferredFreeList* deferred);
    // Releases an object known to be unreachable: calls its "dispose" (plain structs), then pools
    // or deletes it.
    void Free(bool keepMemberMap);
    // The collector thread's release: deletes the object, or empties a pooled kind for the main
    // thread's pool and returns true (the caller queues it there).
    bool FreeOnThread(bool keepMemberMap, DeferredFreeList* deferred);

    // The header part of readying a released pooled object for the pool (members aside).
    void ClearForPool();
    // The sweep's part of pooling a plain pooled object whose members the collector thread
    // releases: clears the header and returns the member map for the thread (null: none). A map
    // of an unusual size is detached here, as the thread deletes it.
    MemberHashMap* TakeMembersForPool();

    // True for kinds whose objects are recycled through the pool (struct, accessor, property).
    static bool IsPooledKind(int kind) { return kind == OBJECT_KIND_STRUCT || kind == OBJECT_KIND_ACCESSOR || kind == OBJECT_KIND_PROPERTY; }
    // True when the object is a bare QBObjectBase (made by the pool, whatever kind it was given).
    bool IsBaseClass() const { return typeid(*this) == typeid(QBObjectBase); }

    // Fields, in the layout order other parts rely on.
    RValue* slots = nullptr;  // never made here: every member lives in the member map
    // The next object on its kind's pool list, or in the collector's hand-back chain.
    QBObjectBase* poolNext = nullptr;
    QBObjectBase* poolPrev = nullptr;   // the previous object on the pool list; null at the head
    QBObjectBase* prototype = nullptr;  // where missing members are looked up next; null ends the chain
    const char* className = nullptr;  // "Object", "Array", a script's name...; static text, null: unnamed
    GetOwnPropertyHook getOwnProperty = nullptr;  // dynamic-language read of a named property
    DeletePropertyHook deleteProperty = nullptr;  // dynamic-language delete
    DefineOwnPropertyHook defineProperty = nullptr;  // dynamic-language define; refuses by returning 0
    MemberHashMap* members = nullptr;  // slot id -> cell; null until the first member is added
    CWeakRef** weakRefs = nullptr;  // weak references that point here, cleared when the object is freed
    uint32_t weakRefCount = 0;  // entries of weakRefs (the array is exactly that long)
    // The length an array-like object's backing reports (highest index + 1); the pool sets it to the size
    // asked for. No cells are reserved by it.
    uint32_t slotCount = 0;
    uint32_t slotCapacity = 0;  // the backing's grown length (1.5 times per step), never below slotCount
    uint32_t flags = OBJECT_FLAG_EXTENSIBLE;  // OBJECT_FLAG_* bits
    uint32_t markStamp = 0;  // the collector cycle that last marked it: marked when equal to the cycle's stamp
    // Collector generation, 0 (young) .. GC_GENERATIONS-1; objects made while game data loads start at 4.
    int generation = 0;
    uint32_t birthStamp = 0;  // the collector cycle during which it was registered
    int gcIndex = -1;  // its slot in the collector's object table; -1 until registered, and after removal
    int kind = OBJECT_KIND_STRUCT;  // ObjectKind
    // The kind a new member cell starts with (a Locals object's slots start undefined);
    // OBJECT_DEFAULT_KIND_UNSET leaves them unset.
    uint32_t defaultMemberKind = OBJECT_DEFAULT_KIND_UNSET;
    // A "Locals" object's enclosing scope: the captured scope of the method whose call made it
    // (argument-scope reads walk these links). Null for every other object.
    QBObjectBase* outerScope = nullptr;

protected:
    // Releases the member map's cells (and the map unless kept).
    void ReleaseMemberMap(bool keepMemberMap, DeferredFreeList* deferred);

private:
    // A cell for a new member: the map's spare, else one from the pool.
    RValue* NewCell();
    // The own cell for a setter, or null when the object is not extensible.
    RValue* SetterCell(const char* name);
    RValue* SetterCellById(int id);
};

// Releases the map's cells (strings and arrays to deferred when given), then empties the map for
// reuse when keep is asked and it is of the usual size (true), else deletes it (false).
bool MemberMap_Release(MemberHashMap* map, bool keep, DeferredFreeList* deferred);
// A pooled struct's map of the usual size, on the collector thread: releases what its members
// hold (strings and arrays to deferred) and keeps their cells as spares (counted as free cells
// until handed out).
void MemberMap_Retire(MemberHashMap* map, DeferredFreeList* deferred);

// Links object to its enclosing scope (null clears the link), with the collector's write barrier.
void Object_SetOuterScope(QBObjectBase* object, QBObjectBase* scope);
// The object reached by walking depth outer-scope links up from object; null when a link is missing.
QBObjectBase* Object_OuterScope(QBObjectBase* object, int depth);
// Object kind of object (0 for null).
int Object_Kind(const QBObjectBase* object);
// Class name text, "" for null or unnamed.
const char* Object_ClassName(const QBObjectBase* object);
// Member i of an object (a property keeps its bound self, get and set routines in 0, 1, 2; an
// accessor pair its getter and setter in 0 and 1); null when missing.
RValue* Object_Slot(QBObjectBase* object, int i);
// True when proto is on object's prototype chain (starting at object's prototype).
bool Object_HasInPrototypeChain(const QBObjectBase* object, const QBObjectBase* proto);
