/*
 * Collects, for each listed event type and number, the indices of the objects that have it, so
 * that an event pass can walk a short list instead of every object. Object_BuildEventLists fills a
 * map of lists and a table of bits, which BuildList writes together; the look-ups test the bit
 * first and go to the map only when it is set or the event lies outside the table. The build ends
 * with CreateColPairs, which flags objects with collision events and gathers their pairs. All of
 * it lives in the shell's event state, and the function classifications must be set before the
 * build, which reads them.
 */
#include "runner/shell/object_event_lists.h"

#include <chrono>
#include <cstring>
#include <map>

#include "runner/core/base/console.h"
#include "runner/core/event_codes.h"
#include "runner/core/object_table.h"
#include "runner/shell/shell_state.h"

namespace {
EventRunState& Events() { return Shell_State().events; }
// Look-ups return references, so the empty answer needs an object that outlives the call.
const std::vector<int32_t> kEmpty;

// Objects in ascending index order (table order for up to 512 objects).
std::vector<CObject*> ObjectsByIndex() {
    std::map<int32_t, CObject*> sorted;
    Object_ForEach([&](CObject* o) { sorted[o->index] = o; });
    std::vector<CObject*> out;
    for (auto& [i, o] : sorted) out.push_back(o);
    return out;
}

// The limits of the bit table: 16 types, each with three 64-bit words for numbers 0 to 191.
bool ListedBitInRange(int32_t type, int32_t number) { return type >= 0 && type < 16 && number >= 0 && number < 192; }

// An event counts when it has a code index or a code object; codeless also admits events with
// neither. An empty result is not stored, so a missing key means no object has the event.
void BuildList(const std::vector<CObject*>& objects, int32_t type, int32_t number, bool codeless) {
    std::vector<int32_t> list;
    for (CObject* o : objects) {
        CEvent* e = o->FindEvent(type, number);
        if (e && (codeless || e->codeIndex >= 0 || e->code)) list.push_back(o->index);
    }
    if (list.empty()) return;
    Events().objectLists[Object_EventKey(type, number)] = std::move(list);
    // Number 70, for example, sets bit 6 of word 1.
    if (ListedBitInRange(type, number)) Events().listedNumbers[type][number / 64] |= uint64_t(1) << (number % 64);
}
}  // namespace

// A clear bit answers without touching the map. The returned reference can point into the map, so
// it must not be kept across a rebuild or Object_FreeEventLists.
const std::vector<int32_t>& Object_EventList(int32_t type, int32_t number) {
    if (ListedBitInRange(type, number) && !((Events().listedNumbers[type][number / 64] >> (number % 64)) & 1))
        return kEmpty;
    auto it = Events().objectLists.find(Object_EventKey(type, number));
    return it == Events().objectLists.end() ? kEmpty : it->second;
}

bool Object_AnyEventListOfType(int32_t type) {
    // The table knows nothing about types outside its range, so the answer is a cautious true and
    // the caller goes on to look.
    if (type < 0 || type >= 16) return true;
    const uint64_t* words = Events().listedNumbers[type];
    return (words[0] | words[1] | words[2]) != 0;
}

// Numbers inside the table cost one bit test each; the others fall back to the list look-up.
bool Object_AnyEventListOf(int32_t type, std::initializer_list<int32_t> numbers) {
    for (const int32_t number : numbers) {
        if (!ListedBitInRange(type, number)) {
            if (!Object_EventList(type, number).empty()) return true;
        } else if ((Events().listedNumbers[type][number / 64] >> (number % 64)) & 1) {
            return true;
        }
    }
    return false;
}

void Object_SetFunctionClassifications(uint64_t word) { Events().functionClassifications = word; }

void Object_BuildEventLists() {
    // The map and the bits are cleared together, since a bit left set or a list left behind would
    // make the look-ups disagree.
    Events().objectLists.clear();
    std::memset(Events().listedNumbers, 0, sizeof Events().listedNumbers);
    const std::vector<CObject*> objects = ObjectsByIndex();
    for (int32_t type : {kEventCreate, kEventDestroy, kEventPreCreate}) BuildList(objects, type, 0, false);
    // Each listed type with the highest number a pass asks for; alarms are listed without code too.
    static const int32_t kRanges[][2] = {{kEventAlarm, 12},     {kEventStep, 16},       {kEventKeyboard, 128},
                                         {kEventMouse, 128},    {kEventOther, 128},     {kEventDraw, kDrawPost},
                                         {kEventKeyPress, 128}, {kEventKeyRelease, 128}, {kEventGesture, 128}};
    // The upper number is included, so a range ending in 16 builds lists for 0 to 16.
    for (const auto& r : kRanges)
        for (int32_t n = 0; n <= r[1]; ++n) BuildList(objects, r[0], n, r[0] == kEventAlarm);
    CreateColPairs();
}

void CreateColPairs() {
    auto start = std::chrono::steady_clock::now();
    // The pair set is built when bit 57 asks for it or when at least one object is managed or uses
    // physics.
    bool needed = (Events().functionClassifications >> 57) & 1;
    Object_ForEach([&](CObject* o) { needed = needed || (o->flags & COBJECT_MANAGED) || o->usesPhysics; });
    int32_t withCollisions = 0;
    Object_ForEach([&](CObject* o) {
        bool any = false;
        o->events.ForEach([&](ObjectEventMap::Element& e) {
            // An event key holds the type in its upper 32 bits and, for collisions, the other
            // object's index in the lower 32.
            if ((e.key >> 32) != kEventCollision) return;
            any = true;
            // The flags are set on both objects even when no pair set is needed. A target index
            // without an object flags only this side and makes no pair.
            o->flags |= COBJECT_COLLISION_EVENTS;
            int32_t t = static_cast<int32_t>(e.key & 0xFFFFFFFF);
            CObject* target = Object_FindByIndex(t);
            if (!target) return;
            target->flags |= COBJECT_COLLISION_EVENTS;
            if (!needed) return;
            // Ordering the indices gives both directions one key: objects 3 and 7 become (7 << 32)
            // | 3 whichever of them has the event, and the set drops the repeat.
            uint32_t hi = static_cast<uint32_t>(t > o->index ? t : o->index);
            uint32_t lo = static_cast<uint32_t>(t > o->index ? o->index : t);
            Events().collisionPairs.insert((uint64_t(hi) << 32) | lo);
        });
        if (any && needed) ++withCollisions;
    });
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    Console_Printf("CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final size %d\n",
                   us / 1e6, static_cast<long long>(us), Object_Count(), 0, withCollisions, 0,
                   static_cast<int>(Events().collisionPairs.size()));
}

void Object_FreeEventLists() {
    Events().objectLists.clear();
    std::memset(Events().listedNumbers, 0, sizeof Events().listedNumbers);
    Events().collisionPairs.clear();
}

const std::unordered_set<uint64_t>& Object_CollisionPairs() { return Events().collisionPairs; }
