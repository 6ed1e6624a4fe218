/*
 * Holds the map from id to instance and gives access to the pending lists kept in the core state.
 * The map is built on first use and, like the lists, refers to instances by plain pointer. An
 * instance therefore has to come off both before it is freed: the map is searched by id, the lists
 * by pointer.
 */
#include "runner/core/instance_lists.h"

#include <algorithm>

#include "runner/core/containers/chash.h"
#include "runner/core/core_state.h"
#include "runner/core/instance.h"

namespace {
CHash<CInstance>& IdMap() {
    static CHash<CInstance>* map = new CHash<CInstance>(4096);  // lives to process exit
    return *map;
}

void Erase(std::vector<CInstance*>& list, CInstance* instance) {
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
}
}  // namespace

void Instance_AddToIdMap(CInstance* instance) { IdMap().Insert(instance->id, instance); }

void Instance_RemoveFromIdMap(CInstance* instance) {
    // CopyFrom can give two instances the same id, so the entry goes only when it is this one's.
    if (IdMap().Find(instance->id) == instance) IdMap().Delete(instance->id);
}

CInstance* Instance_FindById(int32_t id) { return IdMap().Find(id); }

void Instance_ForEachMapped(InstanceVisitor fn, void* context) {
    IdMap().ForEach([&](int32_t, CInstance* i) { fn(i, context); });
}

void Instance_DeleteAll() {
    // Collected first, so that the map does not change while it is being walked.
    std::vector<CInstance*> all;
    IdMap().ForEach([&](int32_t, CInstance* i) { all.push_back(i); });
    for (CInstance* i : all) {
        IdMap().Delete(i->id);
        delete i;
    }
}

std::vector<CInstance*>& Instance_ActivationList() { return Core_State().pendingLists.activation; }
std::vector<CInstance*>& Instance_ChangeList() { return Core_State().pendingLists.change; }
std::vector<CInstance*>& Instance_DepthChangeList() { return Core_State().pendingLists.depth; }

void Instance_AppendUnique(std::vector<CInstance*>& list, CInstance* instance) {
    if (std::find(list.begin(), list.end(), instance) == list.end()) list.push_back(instance);
}

void Instance_RemoveFromPendingLists(CInstance* instance) {
    Erase(Core_State().pendingLists.activation, instance);
    Erase(Core_State().pendingLists.change, instance);
    Erase(Core_State().pendingLists.depth, instance);
}
