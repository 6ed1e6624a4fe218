/*
 * Holds the room definitions and turns them into rooms that can run. Room_LoadTemplates makes one
 * CRoom for each data record, and CRoom::CopyFrom copies a definition into another room and, when
 * asked, creates the instances it places. A room tracks its instances in active, and new ones are
 * also made GC roots, entered in the id map and put on a layer; RemoveInstance takes these ties
 * apart again. Layers, physics worlds and cameras are reached only through hooks, so those must be
 * installed before a room is constructed. The definitions, the room order and the current room sit
 * together in the shell state.
 */
#include "runner/shell/room.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <memory>

#include "runner/core/code.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/gfx/view.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/main_loop.h"
#include "runner/core/object_table.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/room_layer_hooks.h"
#include "runner/shell/room_run.h"
#include "runner/shell/shell_state.h"

namespace {
RoomTables& Rooms() { return Shell_State().rooms; }

// A negative index means the record has no code, which is kept as null.
CCode* UnitFor(int32_t codeIndex) {
    if (codeIndex < 0) return nullptr;
    return Code_GetByIndex(Code_AddUnit(codeIndex, CODE_KIND_EVENT - 1));
}

// Tells CopyFrom that a placed instance is already being carried over, so that the same id is not
// created twice.
bool HeldByPersistentList(int32_t id) {
    for (const CarriedInstance& c : Run_PersistentList())
        if (c.instance && c.instance->id == id) return true;
    return false;
}

}  // namespace

// The layers must exist before Clear, which resets them.
CRoom::CRoom() : layers(RoomLayers_Hooks().create()) { Clear(); }

CRoom::~CRoom() {
    // Instances still here are the room's own; carried persistent ones were detached at room end.
    const std::vector<CInstance*> list = active;
    // Works through a copy, because RemoveInstance erases from active.
    for (CInstance* i : list) RemoveInstance(i, true);
    PhysicsHooks_Get().freeWorld(physics);
    // Comes last, since RemoveInstance above still takes each instance off these layers.
    RoomLayers_Hooks().destroy(layers);
}

// Resets the settings, layers, views and physics world, but leaves name, caption, records and
// active alone. Callers that want no placed instances clear records themselves.
void CRoom::Clear() {
    RoomLayers_Hooks().reset(layers);
    sequenceList.clear();
    width = 640;
    height = 480;
    speed = 30;
    colour = 0xC0C0C0;
    showColour = true;
    persistent = false;
    creationCode = nullptr;
    viewsEnabled = false;
    clearDisplayBuffer = false;
    clearViewportBackground = true;
    physicsWorld = false;
    physicsGravityX = physicsGravityY = 0;
    physicsPixToMeters = 0.1f;
    PhysicsHooks_Get().freeWorld(physics);
    // Set to null so that a later Clear or the destructor does not free the same world again.
    physics = nullptr;
    for (RoomView& v : views) v = RoomView();
}

void CRoom::LoadFromRecord(const RoomRecord& r, const GameDataFile* file) {
    Clear();
    name = r.name ? r.name : "";
    caption = r.caption ? r.caption : "";
    width = r.width;
    height = r.height;
    speed = r.speed;
    persistent = r.persistent;
    colour = r.colour;
    showColour = r.showColour;
    creationCode = UnitFor(r.creationCode);
    viewsEnabled = (r.flags & 1) != 0;
    clearDisplayBuffer = (r.flags & 2) != 0;
    // This bit is inverted: it switches clearing off. Flags of 3 enable views, the display buffer
    // clear and the viewport clear; flags of 7 enable only the first two.
    clearViewportBackground = (r.flags & 4) == 0;
    physicsWorld = r.physicsWorld;
    physicsGravityX = r.gravityX, physicsGravityY = r.gravityY;
    physicsPixToMeters = r.pixelsToMetres;
    // Follows the gravity and scale fields, because the hook is handed the room itself to build
    // the world from.
    physics = PhysicsHooks_Get().makeRoomWorld(this);
    // A room has eight views: records beyond them are not read.
    for (size_t v = 0; v < r.views.size() && v < size_t(kRoomViewCount); ++v) {
        // A missing view record leaves the defaults that Clear gave this view.
        if (!r.views[v]) continue;
        const RoomViewRecord& src = *r.views[v];
        RoomView& dst = views[v];
        dst.visible = src.visible != 0;
        dst.viewX = float(src.viewX), dst.viewY = float(src.viewY);
        dst.viewWidth = float(src.viewWidth), dst.viewHeight = float(src.viewHeight);
        dst.portX = src.portX, dst.portY = src.portY, dst.portWidth = src.portWidth, dst.portHeight = src.portHeight;
        dst.borderH = src.borderH, dst.borderV = src.borderV;
        dst.speedH = src.speedH, dst.speedV = src.speedV;
        dst.followObject = src.followObject;
        // Must come after the other fields, since the camera is made from the filled view.
        dst.camera = CameraHooks_Get().fromView(dst);
    }
    records.clear();
    for (const RoomInstanceRecord& i : r.instances) {
        RoomInstanceEntry e;
        e.x = float(i.x), e.y = float(i.y);
        e.objectIndex = i.objectIndex;
        e.id = i.id;
        e.creationCode = UnitFor(i.creationCode);
        e.preCreateCode = UnitFor(i.preCreateCode);
        e.scaleX = i.scaleX, e.scaleY = i.scaleY, e.imageSpeed = i.imageSpeed;
        e.imageIndex = float(i.imageIndex);
        e.colour = i.colour;
        e.angle = i.angle;
        records.push_back(e);
    }
    // Layers need record version 2 and sequences a version above 2, each with a non-zero offset.
    // Without a file neither is read.
    if (file && r.recordVersion >= 2 && r.layersOffset) RoomLayers_Hooks().load(layers, *file, r.layersOffset);
    // {count, indices}; a count of 0 or less lists nothing.
    if (file && r.recordVersion > 2 && r.sequencesOffset && file->I32(r.sequencesOffset) > 0)
        for (uint32_t index : file->CountedList(r.sequencesOffset, "room sequence list"))
            sequenceList.push_back(int32_t(index));
}

void CRoom::CreateEmptyData() {
    Clear();
    speed = 30;
    records.clear();
}

int32_t CRoom::AddTile(float x, float y, int32_t objectIndex) {
    RoomInstanceEntry e;  // code fields stay null: an added instance runs no creation code
    e.x = std::trunc(x), e.y = std::trunc(y);
    e.objectIndex = objectIndex;
    e.id = Room_NextInstanceId();
    records.push_back(e);
    return e.id;
}

void CRoom::CopyFrom(const CRoom* source, RoomCopyOptions how) {
    if (how.clear) Clear();
    // With a null source the call amounts to an optional Clear.
    if (!source) return;
    name = source->name;
    caption = source->caption;
    speed = source->speed, width = source->width, height = source->height;
    persistent = source->persistent;
    colour = source->colour, showColour = source->showColour;
    viewsEnabled = source->viewsEnabled;
    clearDisplayBuffer = source->clearDisplayBuffer;
    clearViewportBackground = source->clearViewportBackground;
    creationCode = source->creationCode;
    physicsWorld = source->physicsWorld;
    physicsGravityX = source->physicsGravityX, physicsGravityY = source->physicsGravityY;
    physicsPixToMeters = source->physicsPixToMeters;
    // This room's world goes before the source's is copied, so the source must be a different
    // room. Each room then owns a world of its own.
    PhysicsHooks_Get().freeWorld(physics);
    physics = source->physics ? PhysicsHooks_Get().copyWorld(source->physics) : nullptr;
    // Each view shows a room-owned copy of the definition's camera.
    for (int v = 0; v < kRoomViewCount; ++v) {
        views[v] = source->views[v];
        views[v].camera = CameraHooks_Get().clone(source->views[v].camera);
    }
    records = source->records;
    // The layers have to be copied before the instances are made, because bindPlacedInstance below
    // attaches each one to them.
    RoomLayers_Hooks().copy(layers, source->layers);
    // A copy that is itself a definition ends here, with records but no live instances.
    if (!how.createInstances) return;
    creationOrder.clear();
    for (const RoomInstanceEntry& e : records) {
        // A record without an object makes no instance.
        if (e.objectIndex < 0 || HeldByPersistentList(e.id)) continue;
        auto* i = new CInstance(e.x, e.y, e.id, e.objectIndex, true);
        i->creationCode = e.creationCode;
        i->preCreateCode = e.preCreateCode;
        i->imageXScale = e.scaleX, i->imageYScale = e.scaleY;
        i->imageSpeed = e.imageSpeed;
        i->imageIndex = e.imageIndex;
        // The colour carries alpha in its top byte: 0x80FF0000 gives a blend of 0xFF0000 and an
        // alpha of 128 / 255, about 0.5.
        i->imageBlend = e.colour & 0xFFFFFF;
        i->imageAlpha = float(e.colour >> 24) / 255.0f;
        i->imageAngle = e.angle;
        // Keeps the instance alive for the collector until RemoveInstance is called with dropRoot.
        GC_AddRoot(i);
        active.push_back(i);
        Instance_AddToIdMap(i);
        RoomLayers_Hooks().bindPlacedInstance(layers, i);
        // Ids are kept in record order, leaving out the records skipped above.
        creationOrder.push_back(e.id);
    }
}

// The shared part of both create functions. The instance is not on a layer yet, so each of them
// follows this with Place.
CInstance* CRoom::NewInstance(float x, float y, int32_t objectIndex) {
    auto* i = new CInstance(x, y, Room_NextInstanceId(), objectIndex, true);
    GC_AddRoot(i);
    active.push_back(i);
    Instance_AddToIdMap(i);
    i->CreatePhysicsBody();
    return i;
}

void CRoom::Place(CInstance* i, int32_t layerId) {
    // The id is stored first so that the hook finds it on the instance.
    i->layer = layerId;
    RoomLayers_Hooks().addInstance(layers, i);
}

CInstance* CRoom::CreateInstance(float x, float y, int32_t objectIndex, int32_t layerId) {
    CInstance* i = NewInstance(x, y, objectIndex);
    Place(i, layerId);
    return i;
}

CInstance* CRoom::CreateInstanceAtDepth(float x, float y, float depth, int32_t objectIndex, int32_t layerId) {
    CInstance* i = NewInstance(x, y, objectIndex);
    // Set before Place, so the depth is already known when the instance joins its layer.
    i->depth = depth;
    Place(i, layerId);
    return i;
}

// Takes in an instance that already exists. Its object is looked up again by index and may turn
// out null, in which case it joins no object's list. Neither a GC root nor a layer entry is made
// here.
void CRoom::AddInstance(CInstance* i, bool atHead) {
    if (i->object) i->object->RemoveInstance(i);
    i->object = Object_FindByIndex(i->objectIndex);
    if (i->object) i->object->AddInstance(i);
    if (atHead)
        active.insert(active.begin(), i);
    else
        active.push_back(i);
    Instance_AddToIdMap(i);
}

// Without dropRoot the instance only leaves this room's layers, list and id map, and stays alive
// to be added elsewhere. With it, the instance also leaves the pending lists and loses its GC
// root.
void CRoom::RemoveInstance(CInstance* i, bool dropRoot) {
    RoomLayers_Hooks().removeInstance(layers, i);
    Instance_RemoveFromIdMap(i);
    for (auto it = active.begin(); it != active.end(); ++it)
        if (*it == i) {
            active.erase(it);
            break;
        }
    if (!dropRoot) return;
    i->DetachFromRoom();
    Instance_RemoveFromPendingLists(i);
    // The root goes last, because the steps before it still use the instance.
    GC_RemoveRoot(i);
}

void CRoom::UpdateActiveLists() {
    std::vector<CInstance*>& changed = Instance_ActivationList();
    // Only the current room's layers are reordered, but the shared list is emptied either way.
    if (this == Room_Current())
        for (CInstance* i : changed) RoomLayers_Hooks().reorderInstance(layers, i);
    changed.clear();
}

void CRoom::UpdateLayers() { RoomLayers_Hooks().update(layers); }

void CRoom::RemoveDeadInstances(bool atRoomEnd) {
    // Nearly every frame has nothing to finish or remove: then the list is not copied.
    constexpr uint32_t kPending = INSTANCE_FLAG_ROLLBACK_DESTROYED | INSTANCE_FLAG_MARKED;
    if (std::none_of(active.begin(), active.end(), [](const CInstance* i) { return i->instanceFlags & kPending; }))
        return;
    // Destroy and clean-up events can change active, so both loops use a copy. Instances created
    // by those events wait for the next call.
    const std::vector<CInstance*> list = active;
    // Deferred destructions finish once no rollback can reach their frame: below the confirmed
    // frame, every one at room end, and all once rollback play has stopped deferring.
    const int64_t limit = atRoomEnd                    ? Run_GetRollbackFrame() + 1
                          : Run_DefersManagedDestroy() ? Run_GetConfirmedFrame()
                                                       : INT64_MAX;
    for (CInstance* i : list) {
        // Selects deferred destructions that are not marked yet and lie below the limit. With a
        // confirmed frame of 120, one from frame 119 finishes now and one from 120 waits.
        constexpr uint32_t kDeferred = INSTANCE_FLAG_ROLLBACK_DESTROYED | INSTANCE_FLAG_MARKED;
        if ((i->instanceFlags & kDeferred) != INSTANCE_FLAG_ROLLBACK_DESTROYED || i->rollbackDestroyFrame >= limit)
            continue;
        // An owed destruction goes through Command_Destroy; otherwise only the clean-up event
        // remains to be run here.
        if (i->instanceFlags & INSTANCE_FLAG_DESTROY_OWED) {
            Command_Destroy(i);
            continue;
        }
        PerformEvent(i, i, kEventCleanUp, 0);
        i->instanceFlags |= INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DESTROY_DONE;
    }
    // Removal waits until all events have run, so an event can still reach instances that are
    // about to go.
    for (CInstance* i : list)
        if (i->instanceFlags & INSTANCE_FLAG_MARKED) RemoveInstance(i, true);
}

// Runs the clean-up event only; the instances stay in the room. The copy keeps the loop valid if
// an event changes active.
void CRoom::CleanUpPersistentInstances() {
    const std::vector<CInstance*> list = active;
    for (CInstance* i : list)
        if (i->instanceFlags & INSTANCE_FLAG_PERSISTENT) PerformEvent(i, i, kEventCleanUp, 0);
}

void Room_LoadTemplates(const std::vector<std::optional<RoomRecord>>& records, const GameDataFile* file) {
    Rooms().templates.clear();
    for (const auto& r : records) {
        if (!r) {
            // An empty slot keeps the later rooms at their own indices.
            Rooms().templates.emplace_back();
            continue;
        }
        auto room = std::make_unique<CRoom>();
        room->LoadFromRecord(*r, file);
        Rooms().templates.push_back(std::move(room));
    }
}

void Room_SetOrder(const std::vector<uint32_t>& order) { Rooms().order = order; }

// Takes ownership of the room and returns the slot it was given.
int32_t Room_AddTemplate(CRoom* room) {
    Rooms().templates.emplace_back(room);
    return int32_t(Rooms().templates.size()) - 1;
}

namespace {
// The index is the table size before the room is added, so the number matches its slot: with 12
// slots in use the next room is "__newroom12".
std::string NewRoomName(size_t index) { return "__newroom" + std::to_string(index); }
}  // namespace

int32_t Room_Add() {
    auto* room = new CRoom();
    room->CreateEmptyData();
    room->name = NewRoomName(Rooms().templates.size());
    return Room_AddTemplate(room);
}

// Returns -1 for a source that does not exist. The copy has its own layers, cameras and physics
// world, so later changes to one room leave the other alone.
int32_t Room_Duplicate(int32_t source) {
    const CRoom* from = Room_Get(source);
    if (!from) return -1;
    auto* room = new CRoom();
    room->CopyFrom(from);
    room->name = NewRoomName(Rooms().templates.size());
    return Room_AddTemplate(room);
}

bool Room_Assign(int32_t target, int32_t source) {
    if (!Room_Exists(target) || !Room_Exists(source)) return false;
    // Built before the old one goes: a room may be assigned to itself. A definition makes no
    // instances: only a running room has them.
    auto room = std::make_unique<CRoom>();
    room->CopyFrom(Room_Get(source));
    // The target keeps its own name; everything else comes from CopyFrom.
    room->name = Room_Get(target)->name;
    // Destroys the old definition, so pointers to it from an earlier Room_Get must not be used
    // afterwards.
    Rooms().templates[size_t(target)] = std::move(room);
    return true;
}

CRoom* Room_Get(int32_t index) { return Room_Exists(index) ? Rooms().templates[size_t(index)].get() : nullptr; }
// The range test comes first to guard the table access. An empty slot counts as a room that does
// not exist.
bool Room_Exists(int32_t index) { return index >= 0 && index < Room_Count() && Rooms().templates[size_t(index)]; }
int32_t Room_Count() { return int32_t(Rooms().templates.size()); }
const char* Room_GetName(int32_t index) { return Room_Exists(index) ? Room_Get(index)->name.c_str() : "<undefined>"; }

// The lowest matching index wins; a null or unknown name gives -1.
int32_t Room_FindByName(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < Room_Count(); ++i)
        if (Room_Exists(i) && Room_Get(i)->name == name) return i;
    return -1;
}

// Appends to out without clearing it.
void Room_GetIds(std::vector<int32_t>& out) {
    for (int32_t i = 0; i < Room_Count(); ++i)
        if (Room_Exists(i)) out.push_back(i);
}

// Without a room order, the lowest existing index is used.
int32_t Room_First() {
    if (!Rooms().order.empty()) return int32_t(Rooms().order.front());
    for (int32_t i = 0; i < Room_Count(); ++i)
        if (Room_Exists(i)) return i;
    return -1;
}

// Returns -1 for the last room or one outside the order. If a room is listed twice, the last entry
// with a successor counts: in 2, 5, 2, 7 the room after 2 is 7. Comparing k + 1 with the size also
// copes with an empty order.
int32_t Room_Next(int32_t index) {
    int32_t found = -1;
    for (size_t k = 0; k + 1 < Rooms().order.size(); ++k)
        if (int32_t(Rooms().order[k]) == index) found = int32_t(Rooms().order[k + 1]);
    return found;
}

// Here the first match after the front entry decides, so in 2, 5, 2, 7 the room before 2 is 5.
int32_t Room_Previous(int32_t index) {
    for (size_t k = 1; k < Rooms().order.size(); ++k)
        if (int32_t(Rooms().order[k]) == index) return int32_t(Rooms().order[k - 1]);
    return -1;
}

void Room_FreeAll() {
    // Live rooms are released before the definitions, and the current pointer is cleared so that
    // Room_Current cannot return a freed room.
    Run_FreeLiveRooms();
    Rooms().current = nullptr;
    Rooms().templates.clear();
    Rooms().order.clear();
}

CRoom* Room_Current() { return g_Shell.rooms.current; }
// Without a current room the size reads as 1 by 1.
void Room_GetCurrentSize(int* width, int* height) {
    *width = Rooms().current ? Rooms().current->width : 1;
    *height = Rooms().current ? Rooms().current->height : 1;
}
namespace {
// The view from perspective matrices reads the live room's size.
[[maybe_unused]] const bool g_roomSizeInstalled = View_SetRoomSizeSource(Room_GetCurrentSize);
}  // namespace

// Changes only the pointer: the previous room is neither ended nor freed here.
void Run_SetCurrentRoom(CRoom* room) { Rooms().current = room; }
