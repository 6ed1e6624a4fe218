// The rooms block of a saved game: the live-room count, the last instance and tile ids, then per
// live-room slot a present flag and the room (fields, eight views, layers, active and deactivated
// instances). Reading builds every room apart from the live ones; only a block read whole replaces
// them, so a damaged save never leaves the game between rooms.
#include <memory>
#include <string>
#include <vector>

#include "runner/builtins/game_state/game_state_sections.h"
#include "runner/core/base/console.h"
#include "runner/core/buffers/typed_fields.h"
#include "runner/core/code.h"
#include "runner/core/collision_trees.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/core/room_layer_hooks.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_manager.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/particle_hooks.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"
#include "runner/core/core_state.h"

namespace {

// The smallest saved size of each record, for the count checks: a room slot is at least its flag,
// a layer its fixed fields and four empty element groups, an instance its fixed fields.
constexpr int64_t kRoomSlotBytes = 4;
constexpr int64_t kLayerBytes = 4 + 1 + 4 + 16 + 8 + 12 + 4 + 16;
constexpr int64_t kInstanceBytes = 16 + 24 + 8 + 72 + 4 + 4 * kInstanceAlarmCount + 12;

const char* CodeName(const CCode* code) { return code && code->compiled ? code->compiled->name : ""; }

void WriteView(TypedFieldWriter& out, const RoomView& v) {
    out.Bool(v.visible);
    out.S32(int32_t(v.viewX)), out.S32(int32_t(v.viewY)), out.S32(int32_t(v.viewWidth)), out.S32(int32_t(v.viewHeight));
    out.S32(v.portX), out.S32(v.portY), out.S32(v.portWidth), out.S32(v.portHeight);
    out.F32(v.angle);
    out.S32(v.borderH), out.S32(v.borderV), out.S32(v.speedH), out.S32(v.speedV);
    out.S32(v.followObject), out.S32(v.surface), out.S32(v.camera);
}

void ReadView(TypedFieldReader& in, RoomView& v) {
    v.visible = in.Bool();
    v.viewX = float(in.S32()), v.viewY = float(in.S32()), v.viewWidth = float(in.S32()), v.viewHeight = float(in.S32());
    v.portX = in.S32(), v.portY = in.S32(), v.portWidth = in.S32(), v.portHeight = in.S32();
    v.angle = in.F32();
    v.borderH = in.S32(), v.borderV = in.S32(), v.speedH = in.S32(), v.speedV = in.S32();
    v.followObject = in.S32(), v.surface = in.S32(), v.camera = in.S32();
}

// Instances destroyed in this step (or whose destruction has begun or is deferred) are on their
// room's list until its pending pass: not saved, so no record carries a bit of destruction.
std::vector<CInstance*> Saved(const std::vector<CInstance*>& list) {
    constexpr uint32_t kDestroyed = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DESTROY_DONE | INSTANCE_FLAG_ROLLBACK_DESTROYED;
    std::vector<CInstance*> out;
    for (CInstance* i : list)
        if (!(i->instanceFlags & kDestroyed)) out.push_back(i);
    return out;
}

void WriteInstances(IBuffer* buffer, const std::vector<CInstance*>& list) {
    const std::vector<CInstance*> saved = Saved(list);
    TypedFieldWriter(buffer).S32(int32_t(saved.size()));
    for (CInstance* i : saved) i->WriteToBuffer(buffer);
}

void WriteRoom(IBuffer* buffer, CRoom* room) {
    if (room->physics) Error_RaiseText("ERROR: game_save unavailable for rooms using physics");
    TypedFieldWriter out(buffer);
    out.Text(room->caption.c_str());
    out.S32(room->width), out.S32(room->height), out.S32(room->speed);
    out.Bool(room->persistent);
    out.U32(room->colour);
    out.Bool(room->showColour);
    out.Text(CodeName(room->creationCode));
    out.Bool(room->viewsEnabled);
    for (const RoomView& v : room->views) WriteView(out, v);

    std::vector<const CRoomLayer*> layers;
    if (room->layers)
        for (const CRoomLayer* l = room->layers->first; l; l = l->next)
            if (!l->removing) layers.push_back(l);
    out.S32(int32_t(layers.size()));
    for (const CRoomLayer* l : layers) CRoomLayer_WriteToBuffer(l, buffer);
    WriteInstances(buffer, room->active);
    WriteInstances(buffer, room->deactivated);
}

// Off every list and no longer a root: the collector frees it.
void LetGo(CInstance* i) {
    i->DetachFromRoom();
    Instance_RemoveFromIdMap(i);
    GC_RemoveRoot(i);
}

// A room leaves: its deactivated list first (the room itself lets go of its active one).
void DeleteRoom(CRoom* room) {
    for (CInstance* i : room->deactivated) LetGo(i);
    room->deactivated.clear();
    delete room;
}
struct RoomDeleter {
    void operator()(CRoom* room) const { DeleteRoom(room); }
};
using ReadRoomPtr = std::unique_ptr<CRoom, RoomDeleter>;

// A new instance filled from its record, a root; null for a record cut short (the instance is
// left to the collector).
CInstance* ReadInstance(IBuffer* buffer) {
    auto* i = new CInstance(0, 0, 0, -1, false);
    std::string why;
    if (!i->ReadFromBuffer(buffer, false, &why)) {
        if (!why.empty()) Console_Printf("Game load: %s\n", why.c_str());
        i->LeaveObjectLists();
        return nullptr;
    }
    GC_AddRoot(i);
    return i;
}

bool ReadInstances(IBuffer* buffer, std::vector<CInstance*>& list, uint32_t extraFlags) {
    TypedFieldReader in(buffer);
    const int32_t count = in.Count(kInstanceBytes);
    for (int32_t n = 0; n < count && in.ok(); ++n) {
        CInstance* i = ReadInstance(buffer);
        if (!i) return false;
        i->instanceFlags |= extraFlags;
        list.push_back(i);
    }
    return in.ok();
}

// The saved room in slot, on top of its definition's name, placed instances and display flags.
ReadRoomPtr ReadRoom(IBuffer* buffer, int32_t slot) {
    ReadRoomPtr room(new CRoom());
    room->index = slot;
    const CRoom* definition = Room_Get(slot);
    if (definition) {
        room->name = definition->name;
        room->records = definition->records;
        room->clearDisplayBuffer = definition->clearDisplayBuffer;
        room->clearViewportBackground = definition->clearViewportBackground;
    }
    TypedFieldReader in(buffer);
    room->caption = in.Text();
    room->width = in.S32(), room->height = in.S32(), room->speed = in.S32();
    room->persistent = in.Bool();
    room->colour = in.U32();
    room->showColour = in.Bool();
    const std::string code = in.Text();
    room->viewsEnabled = in.Bool();
    for (RoomView& v : room->views) ReadView(in, v);
    if (!in.ok()) return nullptr;
    if (definition && code == CodeName(definition->creationCode)) room->creationCode = definition->creationCode;

    const int32_t layers = in.Count(kLayerBytes);
    for (int32_t n = 0; n < layers && in.ok(); ++n)
        if (!RoomLayerManager::ReadLayerFromBuffer(room->layers, buffer)) return nullptr;
    if (!in.ok()) return nullptr;
    if (!ReadInstances(buffer, room->active, 0)) return nullptr;
    if (!ReadInstances(buffer, room->deactivated, INSTANCE_FLAG_IN_DEACTIVATED_LIST)) return nullptr;
    return room;
}

void ForgetMapped(CInstance* i, void* out) { static_cast<std::vector<CInstance*>*>(out)->push_back(i); }

// Every live room goes with its instances (their view cameras are the loaded table's now), then
// whatever the object lists and the id map still hold.
void FreeLiveRooms() {
    for (int32_t slot = 0; slot < Run_LiveRoomCount(); ++slot) {
        CRoom* room = Run_LiveRoom(slot);
        if (!room) continue;
        for (RoomView& v : room->views) v.camera = -1;
        Run_SetCurrentRoom(room);
        for (CInstance* i : room->deactivated) LetGo(i);
        room->deactivated.clear();
        Run_ReplaceLiveRoom(slot, nullptr);
    }
    Run_SetCurrentRoom(nullptr);
    Object_ClearAllInstanceLists();
    std::vector<CInstance*> left;
    Instance_ForEachMapped(ForgetMapped, &left);
    for (CInstance* i : left) LetGo(i);
}

// The current room's instances join their objects and the id map, then the layers place them and
// every element gets its run-time side.
void StartCurrentRoom(CRoom* room) {
    for (std::vector<CInstance*>* list : {&room->active, &room->deactivated})
        for (CInstance* i : *list) {
            i->object = Object_FindByIndex(i->objectIndex);
            if (i->object) i->object->AddInstance(i);
            i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
            if (!Instance_FindById(i->id)) Instance_AddToIdMap(i);
        }
    RoomLayers_Hooks().instantiate(room->layers);
    if (ParticleHooks_Get().reattachAfterRoomStart) ParticleHooks_Get().reattachAfterRoomStart();
    CameraHooks_Get().startRoom(room);
    Collision_RebuildTrees(false);
    Core_State().pendingLists.changed = Core_State().pendingLists.withChanged = true;
}

}  // namespace

void GameState_WriteRooms(IBuffer* buffer) {
    TypedFieldWriter out(buffer);
    const auto& header = Runner_LoadedGame().scan.header;
    out.S32(Run_LiveRoomCount());
    out.S32(Room_LastInstanceId());
    out.S32(header ? int32_t(header->lastTileId) : 0);
    for (int32_t slot = 0; slot < Run_LiveRoomCount(); ++slot) {
        CRoom* room = Run_LiveRoom(slot);
        out.Bool(room != nullptr);
        if (room) WriteRoom(buffer, room);
    }
}

bool GameState_ReadRooms(IBuffer* buffer, int32_t currentRoom) {
    TypedFieldReader in(buffer);
    const int32_t count = in.Count(kRoomSlotBytes);
    const int32_t lastInstanceId = in.S32();
    in.S32();  // the last tile id: tiles take instance ids here
    std::vector<ReadRoomPtr> rooms;
    for (int32_t slot = 0; slot < count && in.ok(); ++slot) {
        const bool present = in.Bool();
        if (!in.ok()) break;
        rooms.emplace_back(present ? ReadRoom(buffer, slot) : nullptr);
        if (present && !rooms.back()) in.Fail();
    }
    if (in.ok() && (currentRoom < 0 || currentRoom >= count || !rooms[size_t(currentRoom)])) {
        Console_Printf("Game load: the save's current room %d is not among its rooms\n", currentRoom);
        in.Fail();
    }
    std::unordered_set<int32_t> ids;
    for (const ReadRoomPtr& room : rooms)
        if (in.ok() && room && !GameState_CheckRoomReferences(*room, lastInstanceId, ids)) in.Fail();
    if (!in.ok()) {
        Console_Printf("Game load: the rooms of this save could not be read; the rooms are left as they were\n");
        return false;
    }

    // Particle systems let go of the layers that go, as at a room change.
    if (ParticleHooks_Get().detachForRoomEnd) ParticleHooks_Get().detachForRoomEnd();
    FreeLiveRooms();
    Run_ResizeLiveRooms(count);
    for (int32_t slot = 0; slot < count; ++slot) Run_ReplaceLiveRoom(slot, rooms[size_t(slot)].release());
    Room_SetLastInstanceId(lastInstanceId);
    Run_SetCurrentLiveRoom(currentRoom);
    if (CRoom* room = Room_Current()) StartCurrentRoom(room);
    return true;
}
