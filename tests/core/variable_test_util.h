/*
 * VariableFixture installs a FakeWorld for the length of one test, so runtime questions about
 * instances are answered from maps and lists that the test fills or edits directly. NewInstance
 * creates a real pooled object and records its id, object index and flags in the world. The fake
 * does not filter by flags, which leaves the skipping of marked or deactivated instances to the
 * code being tested.
 */
#pragma once
// Shared set-up of the variable tests: a small instance world (objects with names and instance
// lists, an optional room), the built-in table, and capture of reported errors.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_names.h"
#include "tests/support/reported.h"
#include "runner/core/core_state.h"

namespace vartest {

// The world answers from this record and not from the object, so a test can change an instance's
// flags after creation by editing it.
struct FakeInstance {
    int32_t id;
    int32_t objectIndex;
    uint32_t flags;
};

class FakeWorld : public InstanceWorld {
public:
    // Keyed by pointer, so iteration follows addresses and not creation order; roomActive is the
    // list that keeps creation order.
    std::map<QBObjectBase*, FakeInstance> instances;
    std::map<int32_t, std::string> objectNames;
    std::map<int32_t, int32_t> parents;  // object -> parent object
    std::vector<QBObjectBase*> pendingChange, pendingActivation, roomActive;
    std::vector<int32_t> managedObjects;
    bool room = false;
    std::vector<std::pair<int32_t, int32_t>> eventsRun;

    QBObjectBase* FindById(int32_t id) override {
        for (auto& [o, i] : instances)
            if (i.id == id) return o;
        return nullptr;
    }
    // The count check comes first because operator[] would add an entry for an unknown object.
    uint32_t Flags(QBObjectBase* o) override { return instances.count(o) ? instances[o].flags : 0; }
    int32_t Id(QBObjectBase* o) override { return instances.count(o) ? instances[o].id : -1; }
    int32_t ObjectIndex(QBObjectBase* o) override { return instances.count(o) ? instances[o].objectIndex : -1; }
    const char* ObjectName(int32_t k) override { return objectNames.count(k) ? objectNames[k].c_str() : nullptr; }
    bool ObjectIsManaged(int32_t k) override {
        for (int32_t m : managedObjects)
            if (m == k) return true;
        return false;
    }
    bool ObjectIsOrDescends(int32_t object, int32_t k) override {
        // Climbs from the object to its parents until k is met or no parent is recorded. With
        // parents[4] = 3, asking for 4 and 3 tries 4, then 3, and returns true. The parent map
        // must not contain a cycle.
        for (int32_t o = object; o >= 0; o = parents.count(o) ? parents[o] : -1)
            if (o == k) return true;
        return false;
    }
    // Lists exact matches only, without descendants, and leaves out pending instances, which are
    // reported by the two pending lists alone.
    void ObjectInstances(int32_t k, std::vector<QBObjectBase*>& out) override {
        for (auto& [o, i] : instances)
            if (i.objectIndex == k && !IsPending(o)) out.push_back(o);
    }
    void PendingChangeList(std::vector<QBObjectBase*>& out) override { out = pendingChange; }
    void PendingActivationList(std::vector<QBObjectBase*>& out) override { out = pendingActivation; }
    bool HasCurrentRoom() override { return room; }
    void RoomActiveInstances(std::vector<QBObjectBase*>& out) override { out = roomActive; }
    // Events are only recorded, never run.
    void PerformEventAll(int32_t type, int32_t number) override { eventsRun.push_back({type, number}); }

private:
    bool IsPending(QBObjectBase* o) {
        for (QBObjectBase* p : pendingChange)
            if (p == o) return true;
        for (QBObjectBase* p : pendingActivation)
            if (p == o) return true;
        return false;
    }
};

// Installs a fresh world, builds the built-in table and keeps the test's objects rooted.
class VariableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GC_InitGlobals();
        BuiltinVar_InitTable();
        InstanceWorld_Set(&world);
        Core_State().errors.suppressed = false;
        Core_State().arrays.indexError.failed = false;
    }
    void TearDown() override {
        // The world is a member of the fixture, so it is uninstalled before it is destroyed.
        InstanceWorld_Set(nullptr);
        for (QBObjectBase* o : rooted) GC_RemoveRoot(o);
    }
    // Tests hold objects by raw pointer, which the collector does not see; the root keeps them
    // alive until TearDown.
    QBObjectBase* Rooted(QBObjectBase* o) {
        GC_AddRoot(o);
        rooted.push_back(o);
        return o;
    }
    QBObjectBase* NewStruct() { return Rooted(ObjectPool_NewStruct()); }
    // An instance of object k with that id, on the room's active list.
    QBObjectBase* NewInstance(int32_t id, int32_t k, uint32_t flags = 0) {
        QBObjectBase* o = Rooted(ObjectPool_Alloc(0, OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_INSTANCE));
        world.instances[o] = {id, k, flags};
        world.roomActive.push_back(o);
        return o;
    }
    // The message of the report fn delivered without throwing ("" when none).
    template <class Fn>
    std::string Reported(Fn&& fn) { return vhtest::Reported(fn); }

    FakeWorld world;
    std::vector<QBObjectBase*> rooted;
};

// A number owns nothing, so the result can be copied and dropped without RValue_Destroy.
inline RValue Num(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

// A name keeps its id for the whole process. A built-in name gives its table row instead, so plain
// members need names such as speed_p, not speed.
inline int32_t Member(const char* name) { return Variable_FindOrAddName(name); }

}  // namespace vartest
