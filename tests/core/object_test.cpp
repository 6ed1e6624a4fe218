/*
 * Exercises objects from creation to recycling: member lookup through the prototype chain, the
 * hash map behind the members, weak references, the object pools, shared prototypes and bound
 * methods. Names are turned into ids first, and members are then reached as cells that belong to
 * one object. The objects live under the garbage collector, so its globals must be set up before
 * prototypes are used. What a test wants to keep through a collection has to be reachable from a
 * root.
 */
#include "runner/core/object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runner/core/js_object.h"
#include "runner/core/method.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/core/object_property.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/struct_init.h"
#include "tests/core/object_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
// Adds the name when it is new, so asking for an unknown member still gives a usable id.
int Id(const char* name) { return Variable_FindOrAddName(name); }

// Setting up the globals on each call lets a test run alone or after one that released them.
QBObjectBase* NewStruct() {
    GC_InitGlobals();
    return ObjectPool_NewStruct();
}
}  // namespace

// A lookup that finds nothing along the chain does not return null. It leaves an unset cell in the
// object it was asked on, and the prototype stays untouched.
TEST(ObjectMembers, MissingMemberBecomesAnUnsetOwnMember) {
    QBObjectBase* proto = NewStruct();
    QBObjectBase* o = NewStruct();
    o->prototype = proto;
    RValue* cell = o->LookupVar(Id("missing"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, KIND_UNSET);
    EXPECT_EQ(o->FindHashedMember(Id("missing")), cell);
    EXPECT_EQ(proto->FindHashedMember(Id("missing")), nullptr);
    // Set later on the prototype: the own member found first hides it.
    proto->SetMemberReal("missing", 3, 0);
    // The search stops at the object's own cell even though that is unset, so the 3 on the
    // prototype is not seen.
    EXPECT_EQ(o->LookupVar(Id("missing")), cell);
}

TEST(ObjectMembers, PrototypeMemberReadsThroughAndOwnWriteHidesIt) {
    // "pace", not a built-in variable's name: no built-in table is set up here, and a built-in name
    // stored as a member first would keep that member id for the rest of the process.
    QBObjectBase* proto = NewStruct();
    QBObjectBase* o = NewStruct();
    o->prototype = proto;
    proto->SetMemberReal("pace", 4, MEMBER_WRITABLE);
    RValue* inherited = o->LookupVar(Id("pace"));
    // The same cell, not a copy: writing through the result of a lookup would change the prototype
    // for every object that shares it.
    EXPECT_EQ(inherited, proto->FindMember("pace"));
    EXPECT_EQ(o->MemberCount(), 0);
    // This call does not follow the prototype, so it makes a new cell on the object, and writing
    // there leaves the 4 on the prototype alone.
    RValue* own = o->GetOwnVar(Id("pace"));
    EXPECT_NE(own, inherited);
    own->real = 9;
    own->kind = KIND_NUMBER;
    EXPECT_EQ(o->LookupVar(Id("pace"))->real, 9.0);
    EXPECT_EQ(proto->FindMember("pace")->real, 4.0);
}

// Five members fit in a map of capacity 8, and the sixth doubles it to 16. Iteration follows
// insertion and not the position in the table, also across the later growths.
TEST(ObjectMembers, MapGrowsAtTheSixthInsertAndKeepsInsertionOrder) {
    QBObjectBase* o = NewStruct();
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        // Names count down from m39 to m0 while the values count up, so an order by name could not
        // pass for insertion order.
        std::snprintf(name, sizeof name, "m%d", 39 - i);
        ids.push_back(Id(name));
        o->GetOwnVar(ids.back())->real = i;
        if (i == 4) {
            EXPECT_EQ(o->members->Capacity(), 8);
        }
        if (i == 5) {
            EXPECT_EQ(o->members->Capacity(), 16);
        }
    }
    std::vector<int> seen;
    o->ForEachMember([&](int id, RValue* cell) {
        // The number of cells visited so far is also the value stored by the insertion at that
        // position.
        EXPECT_EQ(cell->real, static_cast<double>(seen.size()));
        seen.push_back(id);
    });
    EXPECT_EQ(seen, ids);
}

// The map's entries point to the cells. Growing moves the entries only, so callers may keep a cell
// pointer while members are added.
TEST(ObjectMembers, CellsKeepTheirAddressWhenTheMapGrows) {
    QBObjectBase* o = NewStruct();
    RValue* first = o->GetOwnVar(Id("first"));
    for (int i = 0; i < 100; ++i) o->GetOwnVar(Id(("grow" + std::to_string(i)).c_str()));
    EXPECT_EQ(o->FindHashedMember(Id("first")), first);
}

// Compares the map with std::map on the same keys. The fixed seed gives the same ids on every run.
TEST(ObjectMembers, RobinHoodMapAgreesWithAReferenceMap) {
    std::mt19937 rng(7);
    MemberHashMap map;
    std::map<int, RValue*> reference;
    static RValue cells[3000];
    for (int i = 0; i < 3000; ++i) {
        int id = static_cast<int>(rng() % 200000);
        // A repeated id is skipped, so each key is inserted once and the final counts can be
        // compared.
        if (reference.count(id)) continue;
        reference[id] = &cells[i];
        map.Insert(id, &cells[i]);
    }
    for (auto& [id, cell] : reference) EXPECT_EQ(map.Find(id), cell);
    for (int i = 0; i < 2000; ++i) {
        // Drawn from twice the range of the inserted ids, so at least about half of the lookups
        // are misses, which have to end in null.
        int id = static_cast<int>(rng() % 400000);
        EXPECT_EQ(map.Find(id), reference.count(id) ? reference[id] : nullptr);
    }
    EXPECT_EQ(map.Count(), static_cast<int>(reference.size()));
}

// A pooled struct's map is emptied in place, clearing only its members' entries when they are
// few: keys sharing a home entry (displaced by the probe) must all be gone, and the map reusable.
TEST(ObjectMembers, ClearedMapForgetsEveryMemberAndTakesNewOnes) {
    static RValue cells[8];
    // Stays at five members or fewer, below the sixth insertion that would grow the table and
    // spread the keys out.
    for (int members : {1, 2, 3, 4, 5}) {
        MemberHashMap map;
        // With capacity 8, the keys 7, 15, 23, 31 and 39 all leave 7 as remainder, so each one
        // after the first is displaced.
        for (int k = 0; k < members; ++k) map.Insert(7 + 8 * k, &cells[k]);  // one home entry for all
        map.Clear();
        EXPECT_EQ(map.Count(), 0);
        for (int k = 0; k < members; ++k) EXPECT_EQ(map.Find(7 + 8 * k), nullptr) << members;
        // 15 may have been in the map before the clear and must now lead to the new cell, while 1
        // was never there.
        map.Insert(15, &cells[6]);
        map.Insert(1, &cells[7]);
        EXPECT_EQ(map.Find(15), &cells[6]);
        EXPECT_EQ(map.Find(1), &cells[7]);
        // 7 shares its home entry with 15, so a stale entry would turn up on this probe.
        EXPECT_EQ(map.Find(7), nullptr);
    }
}

// Each setter fixes the cell's kind and stores the flags it was given. On an object that is not
// extensible the setters do nothing, for existing members as well as for new ones.
TEST(ObjectMembers, SettersStoreKindsAndFlagsOnlyWhenExtensible) {
    QBObjectBase* o = NewStruct();
    QBObjectBase* target = NewStruct();
    RValue number{};
    number.real = 5;
    o->SetMemberInt("i", 3, 7);
    o->SetMemberReal("r", 2.5, 1);
    o->SetMemberBool("b", true, 0);
    o->SetMemberInt64("l", 1LL << 40, 0);
    o->SetMemberString("s", "text", 0);
    o->SetMemberObject("o", target, 0);
    o->SetMemberValue("v", &number, 4);
    // The slot form takes the id directly, where the others look up a name.
    o->SetSlotBool(Id("sb"), false, 0);
    struct Row {
        const char* name;
        uint32_t kind;
        uint32_t flags;
    };
    for (Row r : {Row{"i", KIND_NUMBER, 7}, Row{"r", KIND_NUMBER, 1}, Row{"b", KIND_BOOL, 0}, Row{"l", KIND_INT64, 0},
                  Row{"s", KIND_STRING, 0}, Row{"o", KIND_OBJECT, 0}, Row{"v", KIND_NUMBER, 4}, Row{"sb", KIND_BOOL, 0}}) {
        RValue* cell = o->FindMember(r.name);
        ASSERT_NE(cell, nullptr) << r.name;
        EXPECT_EQ(cell->kind, r.kind) << r.name;
        EXPECT_EQ(cell->flags, r.flags) << r.name;
    }
    EXPECT_STREQ(o->FindMember("s")->str->text, "text");
    EXPECT_TRUE(o->HasMember("s"));
    EXPECT_FALSE(o->HasMember("never"));

    // Clears only this one bit and leaves the object's other flags as they are.
    o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
    o->SetMemberInt("i", 99, 0);
    o->SetMemberString("s", "other", 0);
    o->SetMemberInt("fresh", 1, 0);
    // A refused write raises nothing and keeps the old value, so a caller learns of it only by
    // reading back.
    EXPECT_EQ(o->FindMember("i")->real, 3.0);
    EXPECT_STREQ(o->FindMember("s")->str->text, "text");
    EXPECT_FALSE(o->HasMember("fresh"));
}

namespace {
// Serves both as a property's getter and as a plain routine. It ignores its arguments, so a 7
// shows that it ran.
void ReadSeven(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_AssignReal(result, 7); }
}  // namespace

// Lookup recognises a property object in the cell, runs its getter and returns the result.
TEST(ObjectMembers, PropertyMemberReadsAsItsGettersResult) {
    QBObjectBase* o = NewStruct();
    QBObjectBase* property = Property_Create(nullptr, ReadSeven, nullptr);
    o->SetMemberObject("seven", property, 0);
    RValue* read = o->LookupVar(Id("seven"));
    EXPECT_EQ(read->kind, KIND_NUMBER);
    EXPECT_EQ(read->real, 7.0);
    // The own cell still holds the property object itself: reading ran the getter but did not
    // replace the member.
    EXPECT_EQ(o->GetOwnVar(Id("seven"))->obj, property);
}

TEST(WeakRefs, RefReadsTheTargetAndUndefinedOnceItIsGone) {
    objtest::Watch watch;
    QBObjectBase* target = ObjectPool_NewStruct();
    // The reference is put on the target's list, which is how it learns that the target has gone.
    CWeakRef* ref = watch.On(target);
    EXPECT_STREQ(ref->className, "WeakRef");
    RValue* read = ref->LookupVar(Id("ref"));
    EXPECT_EQ(read->kind, KIND_OBJECT);
    EXPECT_EQ(read->obj, target);
    ref->SetTarget(target);  // same target: stays in its list
    EXPECT_EQ(target->weakRefCount, 1u);
    // Nothing but the weak reference points to the target, so this collection frees it, while the
    // watch keeps the reference itself alive.
    GC_CollectAll();
    EXPECT_EQ(ref->Target(), nullptr);
    // A lost target reads as undefined, so a script can tell it from a live object without
    // touching freed memory.
    EXPECT_EQ(ref->LookupVar(Id("ref"))->kind, KIND_UNDEFINED);
}

TEST(WeakRefs, ReadingRefWithAnIndexRaises) {
    objtest::Watch watch;
    CWeakRef* ref = watch.On(watch.Holder());
    // Cleared first, because an error left by an earlier test would make the check below pass
    // without this read.
    Core_State().errors.occurred = false;
    RValue result{};
    RValue_InitUnset(&result);
    RValue_ReadArrayElement(&result, ref->FindMember("ref"), ref, 0);
    EXPECT_TRUE(Core_State().errors.occurred);
    EXPECT_STREQ(Error_LastText(), "trying to index a property which is not an array");
}

// Setting another target takes the reference off the old target's list at once, so the death of a
// can no longer clear it.
TEST(WeakRefs, RetargetingLeavesTheOldTargetsList) {
    objtest::Watch watch;
    QBObjectBase* a = ObjectPool_NewStruct();
    QBObjectBase* b = ObjectPool_NewStruct();
    CWeakRef* ref = watch.On(a);
    ref->SetTarget(b);
    EXPECT_EQ(a->weakRefCount, 0u);
    EXPECT_EQ(b->weakRefCount, 0u);  // joining the new list is the caller's step
    EXPECT_EQ(ref->Target(), b);
}

namespace {
// Shared by several tests, so a test that checks the count sets it to 0 just before the step it
// watches.
int g_disposeCalls = 0;
QBObjectBase* g_disposeSelf = nullptr;
void CountDispose(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    ++g_disposeCalls;
    g_disposeSelf = self;
}
}  // namespace

// Freeing a pooled struct runs its dispose member, drops its members and puts the object itself on
// the pool's list, from where the next allocation takes it in a fresh state.
TEST(ObjectPool, FreedStructCallsDisposeOnceAndIsRecycled) {
    QBObjectBase* o = NewStruct();
    o->SetMemberObject("dispose", JS_CreateFunction(CountDispose, 0, false), 0);
    o->SetMemberString("name", "x", 0);
    int pooled = ObjectPool_Count(OBJECT_KIND_STRUCT);
    g_disposeCalls = 0;
    // The object is freed by hand here, so it first leaves the collector's sets. Otherwise a later
    // collection would still find it there.
    GC_RemoveFromAllSets(o);
    o->Free(false);
    EXPECT_EQ(g_disposeCalls, 1);
    EXPECT_EQ(g_disposeSelf, o);
    EXPECT_EQ(ObjectPool_Count(OBJECT_KIND_STRUCT), pooled + 1);
    // -1 marks an object that stands in no generation. A recycled one gets a valid index again, as
    // checked below.
    EXPECT_EQ(o->gcIndex, -1);
    EXPECT_EQ(o->members, nullptr);
    QBObjectBase* again = ObjectPool_Alloc(0, OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_STRUCT);
    // The object freed last is handed out first, so the same address shows that the pool was used.
    EXPECT_EQ(again, o);
    EXPECT_GE(again->gcIndex, 0);
    EXPECT_EQ(again->prototype, nullptr);
    EXPECT_EQ(again->flags, OBJECT_FLAG_EXTENSIBLE);
    // Taking the object out again does not run dispose: the count is still the one from the free.
    EXPECT_EQ(g_disposeCalls, 1);
}

TEST(ObjectPool, OnlyStructsAccessorsAndPropertiesArePooled) {
    for (int kind = 0; kind < OBJECT_KIND_COUNT; ++kind)
        EXPECT_EQ(QBObjectBase::IsPooledKind(kind), kind == 0 || kind == 2 || kind == 4) << kind;
    GC_InitGlobals();
    QBObjectBase* property = Property_Create(nullptr, ReadSeven, nullptr);
    // Read while the property is in use, so its release must raise the count by exactly one.
    int pooled = ObjectPool_Count(OBJECT_KIND_PROPERTY);
    property->Free(false);
    EXPECT_EQ(ObjectPool_Count(OBJECT_KIND_PROPERTY), pooled + 1);
    EXPECT_EQ(Property_Create(nullptr, ReadSeven, nullptr), property);
}

// Plain objects and functions share one prototype each. Both prototypes are collector roots, so
// they stay alive even while no object uses them.
TEST(SharedPrototypes, PlainObjectsAndFunctionsHaveTheirPrototypes) {
    GC_InitGlobals();
    RValue v{};
    JS_CreateObject(&v);
    QBObjectBase* o = v.obj;
    QBObjectBase* objectProto = JS_ObjectPrototype();
    ASSERT_NE(objectProto, nullptr);
    EXPECT_EQ(o->prototype, objectProto);
    EXPECT_STREQ(o->className, "Object");
    EXPECT_EQ(objectProto->kind, OBJECT_KIND_PROTOTYPE);
    // The object prototype ends the chain. A lookup that gets here without a match has nowhere
    // further to go.
    EXPECT_EQ(objectProto->prototype, nullptr);
    EXPECT_TRUE(GC_IsRoot(objectProto));
    RValue* toString = objectProto->FindMember("toString");
    ASSERT_NE(toString, nullptr);
    EXPECT_EQ(toString->flags, 6u);
    EXPECT_TRUE(Method_IsCallable(toString));
    EXPECT_STREQ(toString->obj->className, "Function");

    // The 2 becomes the function's length member. The last argument makes it usable as a
    // constructor, which the call below relies on.
    CScriptRef* f = JS_CreateFunction(ReadSeven, 2, true);
    QBObjectBase* methodProto = Method_Prototype();
    EXPECT_EQ(f->prototype, methodProto);
    EXPECT_STREQ(methodProto->className, "[[Method]]");
    EXPECT_EQ(f->FindMember("length")->real, 2.0);
    EXPECT_TRUE(GC_IsRoot(methodProto));
    // The method prototype's own toString function was made before the prototype existed.
    EXPECT_EQ(methodProto->FindMember("toString")->obj->prototype, nullptr);

    RValue made{};
    // Calls the construct routine directly, as creating an instance would, and the made object
    // gets the plain object prototype.
    f->construct(&made, f, nullptr, 0, nullptr);
    EXPECT_EQ(made.obj->prototype, objectProto);
    EXPECT_EQ(NewStruct()->prototype, Struct_Prototype());
}

// The walk starts at the value's prototype and compares each step with the object held by the
// constructor. The chain here is o, mid, proto, so the match comes at the second step.
TEST(SharedPrototypes, HasInstanceWalksThePrototypeChain) {
    GC_InitGlobals();
    CScriptRef* ctor = JS_CreateFunction(ReadSeven, 0, true);
    QBObjectBase* proto = NewStruct();
    // The member with id 0 of a constructor holds the prototype that its instances are recognised
    // by.
    ctor->GetOwnVar(0)->obj = proto;
    ctor->GetOwnVar(0)->kind = KIND_OBJECT;
    QBObjectBase* mid = NewStruct();
    mid->prototype = proto;
    QBObjectBase* o = NewStruct();
    o->prototype = mid;
    RValue value{};
    RValue_InitObject(&value, o);
    EXPECT_EQ(JS_HasInstance(ctor, &value), 1);
    RValue_InitObject(&value, proto);
    // The prototype is not an instance of its own constructor, because the value itself is not
    // compared.
    EXPECT_EQ(JS_HasInstance(ctor, &value), 0);
    RValue number{};
    EXPECT_EQ(JS_HasInstance(ctor, &number), 0);
    // A function made without the constructor option has nothing to compare with. That gives 2,
    // apart from the plain no of 0.
    EXPECT_EQ(JS_HasInstance(JS_CreateFunction(ReadSeven, 0, false), &value), 2);
}

TEST(SharedPrototypes, NativeClassBuildsItsPrototypeOnce) {
    GC_InitGlobals();
    // A static, as the classes' holders are: the globals' release clears every holder given a prototype.
    static QBObjectBase* holder = nullptr;
    // The static outlives the test body, so it is cleared for a repeated run in the same process.
    // With an old value in it the first call would build nothing.
    holder = nullptr;
    static const NativeClassMethod methods[] = {{"width", reinterpret_cast<void*>(ReadSeven), nullptr}};
    QBObjectBase* a = NewStruct();
    QBObjectBase* b = NewStruct();
    a->InitNativeClass(&holder, "Thing", "ThingProto", methods, 1);
    QBObjectBase* proto = holder;
    // The holder is already filled, so this call only links b to the existing prototype and sets
    // its class name.
    b->InitNativeClass(&holder, "Thing", "ThingProto", methods, 1);
    EXPECT_EQ(holder, proto);
    EXPECT_EQ(a->prototype, proto);
    EXPECT_EQ(b->prototype, proto);
    EXPECT_STREQ(a->className, "Thing");
    EXPECT_STREQ(proto->className, "ThingProto");
    EXPECT_EQ(proto->prototype, JS_ObjectPrototype());
    // The table entry became a property on the prototype, so reading it through the instance runs
    // the getter.
    EXPECT_EQ(a->LookupVar(Id("width"))->real, 7.0);
}

TEST(SharedPrototypes, AHolderKeptAcrossGamesGetsANewPrototypeInTheNext) {
    // Holders are statics of their classes; the prototype they hold is the game's object.
    static QBObjectBase* holder = nullptr;
    static const NativeClassMethod methods[] = {{"width", reinterpret_cast<void*>(ReadSeven), nullptr}};
    NewStruct()->InitNativeClass(&holder, "Kept", "KeptProto", methods, 1);
    ASSERT_NE(holder, nullptr);
    // The order matters: releasing the globals clears the holder, the collection then frees the
    // objects that nothing roots any more, and only after that are the generations reset.
    GC_ReleaseGlobals();
    GC_CollectAll();
    GC_ResetGenerations();
    EXPECT_EQ(holder, nullptr);
    QBObjectBase* next = NewStruct();
    // The next collection would otherwise free the new object. As a root it also keeps the
    // prototype that it points to.
    GC_AddRoot(next);
    next->InitNativeClass(&holder, "Kept", "KeptProto", methods, 1);
    ASSERT_NE(holder, nullptr);
    GC_CollectAll();
    // Read after a collection, so the holder must point to the new, living prototype and not to
    // the one of the previous game.
    EXPECT_STREQ(holder->className, "KeptProto");
    EXPECT_EQ(next->LookupVar(Id("width"))->real, 7.0);
    GC_RemoveRoot(next);
}

// Binding makes a callable that carries the function's routine together with its self object, so
// it can be called later without naming that object again.
TEST(Methods, MethodValueBindsSelfAndCopiesTheFunction) {
    GC_InitGlobals();
    QBObjectBase* self = NewStruct();
    RValue function{};
    RValue_InitObject(&function, JS_CreateFunction(CountDispose, 0, false));
    RValue method{};
    RValue_InitMethod(&method, &function, self);
    ASSERT_TRUE(Method_IsCallable(&method));
    auto* ref = static_cast<CScriptRef*>(method.obj);
    EXPECT_EQ(ref->routine, CountDispose);
    EXPECT_EQ(ref->boundSelf.obj, self);
    g_disposeCalls = 0;
    QBObjectBase* other = NewStruct();
    // 0 means that the call was made. The object passed in is other, yet the routine sees the
    // bound self, which takes precedence.
    EXPECT_EQ(Method_TryCallOnSelf(other, nullptr, &method, 0, nullptr), 0);
    EXPECT_EQ(g_disposeSelf, self);
    RValue number{};
    // A value that is not callable gives 1 and runs nothing.
    EXPECT_EQ(Method_TryCallOnSelf(other, nullptr, &number, 0, nullptr), 1);
}
}  // namespace VH_UNITY_ID
