#pragma once
// Rooms: templates read from the room records (never run) and live rooms made from them on entry.
// A room keeps its layer state as an opaque record of the layer area (runner/core/room_layer_hooks.h).
// Cameras and drawing are not here yet: views are kept as plain records. The physics world is the
// physics area's, reached through runner/core/physics_hooks.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/shell/room_instances.h"
#include "runner/shell/gamedata/gamedata_rooms.h"

class CInstance;
class CPhysicsWorld;
class GameDataFile;
struct CCode;
struct RoomLayers;

constexpr int kRoomViewCount = 8;

// One of a room's eight views: the part of the room it shows and where on the window it goes.
struct RoomView {
    bool visible = false;  // drawn and hit-tested only while set (and views are enabled)
    // The room rectangle shown, in room pixels; the default is the header's 640 x 480.
    float viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
    // Where it is drawn on the application surface, in its pixels.
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
    float angle = 0;  // the view's rotation in degrees, counter-clockwise
    // How close (room pixels) the followed instance may come to the view's edges before it scrolls.
    int32_t borderH = 32, borderV = 32;
    // The most the view scrolls a step to follow, in room pixels; -1 means at once.
    int32_t speedH = -1, speedV = -1;
    int32_t followObject = -1;  // the object (or instance id) followed; -1 follows nothing
    int32_t surface = -1;       // the surface drawn to in place of the window; -1 draws to the window
    int32_t camera = -1;        // the camera made from these values on load; -1 before then
};

// A placed instance of a room template (codes are entries of the code table).
struct RoomInstanceEntry {
    float x = 0, y = 0;         // where it is placed, in room pixels
    int32_t objectIndex = -1;   // the object it is an instance of; -1 until read
    int32_t id = 0;             // the instance id it is made with (unique across the game)
    CCode* creationCode = nullptr;   // run after its Create event; null for none
    CCode* preCreateCode = nullptr;  // sets its variables before the Create event; null for none
    // Its drawing scale (1: the sprite's size) and frames advanced a step (1: one per step).
    float scaleX = 1, scaleY = 1, imageSpeed = 1;
    float imageIndex = 0;           // the sprite frame it starts on
    uint32_t colour = 0xFFFFFFFF;   // blend colour and alpha, ABGR; white opaque draws unchanged
    float angle = 0;                // its image angle in degrees, counter-clockwise
    std::string layerName;  // layer the instance is placed on (empty: by its depth)
};

// What CRoom::CopyFrom does besides copying.
struct RoomCopyOptions {
    bool clear = false;            // the room is cleared first
    bool createInstances = false;  // the placed instances are made and bound to their instance elements
};

// The room's instance lists are the record the instance commands, iterator and collision trees read.
class CRoom : public RoomInstances {
public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // The defaults, with no layers.
    void Clear();
    // The layers come from the record's layer list in file (record version 2 and up).
    void LoadFromRecord(const RoomRecord& record, const GameDataFile* file = nullptr);
    // Makes this room from source (its layers copied).
    void CopyFrom(const CRoom* source, RoomCopyOptions how = {});

    // New instance with the next id on the active list (also added to its object and id map), put on
    // the layer with layerId when there is one, else on the dynamic layer of its depth.
    CInstance* CreateInstance(float x, float y, int32_t objectIndex, int32_t layerId = -1);
    CInstance* CreateInstanceAtDepth(float x, float y, float depth, int32_t objectIndex, int32_t layerId = -1);
    // A new room's data: the default speed, no placed instances and no layers.
    void CreateEmptyData();
    // Drops the placed-instance records (room_instance_clear).
    void ClearInstanceDefs() { records.clear(); }
    // Appends a placed-instance record at (x, y) truncated, with the next instance id and no code;
    // gives the id (room_instance_add).
    int32_t AddTile(float x, float y, int32_t objectIndex);
    // Links an existing instance (object lists, id map, active list).
    void AddInstance(CInstance* instance, bool atHead);
    // Takes the instance off its layer, the active list and the id map; with dropRoot it is no
    // longer a root.
    void RemoveInstance(CInstance* instance, bool dropRoot);
    // After activation changes (the pending activation list): each changed instance's layer element
    // goes to the end of its list (deactivated) or the front (activated).
    void UpdateActiveLists();
    // Once per step before the Begin Step events: layer scrolling and element animation.
    void UpdateLayers();
    // Finishes deferred destructions whose frame can no longer be rolled back, then frees every
    // marked instance.
    void RemoveDeadInstances(bool atRoomEnd = false);
    void CleanUpPersistentInstances();

    std::string name;     // how room_get_name and the room's asset name find it; unique by use
    std::string caption;  // the window caption of old-style games; empty keeps the window's
    // Steps a second it asks for, and its size in room pixels.
    int32_t speed = 30, width = 640, height = 480;
    bool persistent = false;       // kept with its instances when left, entered again as it was left
    uint32_t colour = 0xC0C0C0;    // the background cleared to, BGR
    bool showColour = true;        // whether that background is drawn before the layers
    bool viewsEnabled = false;     // the views draw; without, the whole room shows in the window
    bool clearDisplayBuffer = false;       // the record's flag bit 1
    bool clearViewportBackground = true;   // the record's flag bit 2 clear
    CCode* creationCode = nullptr;         // run once on entry, after the instances' Create events
    // The physics settings (room_get_info reads them) and the world made from them, owned.
    bool physicsWorld = false;
    float physicsGravityX = 0, physicsGravityY = 0;  // gravity in metres a second squared
    float physicsPixToMeters = 0.1f;                 // metres one room pixel stands for
    CPhysicsWorld* physics = nullptr;                // null when the room has no physics world
    RoomView views[kRoomViewCount];                  // the eight views, in their number's order
    std::vector<RoomInstanceEntry> records;          // the placed instances, in creation order
    std::vector<int32_t> creationOrder;   // ids of the instances made at room creation
    RoomLayers* layers;                   // owned; null without the layer area
    std::vector<int32_t> sequenceList;    // sequences the room's data places on a layer of their own

private:
    CInstance* NewInstance(float x, float y, int32_t objectIndex);
    void Place(CInstance* instance, int32_t layerId);
};

// Room templates (the ROOM chunk, with their layers from file) and the room order.
void Room_LoadTemplates(const std::vector<std::optional<RoomRecord>>& records, const GameDataFile* file = nullptr);
void Room_SetOrder(const std::vector<uint32_t>& order);
// A template with a name only (tests).
int32_t Room_AddTemplate(CRoom* room);
// room_add: a new empty room named "__newroom<index>", appended (not in the room order); its index.
int32_t Room_Add();
// room_duplicate: a copy of the source (its views' cameras cloned) named "__newroom<index>"; -1 for a
// missing source.
int32_t Room_Duplicate(int32_t source);
// room_assign: the target becomes a copy of the source under its own name; false unless both exist.
bool Room_Assign(int32_t target, int32_t source);
CRoom* Room_Get(int32_t index);
bool Room_Exists(int32_t index);
int32_t Room_Count();
const char* Room_GetName(int32_t index);
// The first room with exactly that name, or -1.
int32_t Room_FindByName(const char* name);
// Appends every existing room index, ascending.
void Room_GetIds(std::vector<int32_t>& out);
int32_t Room_First();
int32_t Room_Next(int32_t index);
int32_t Room_Previous(int32_t index);
void Room_FreeAll();

// The current (live) room and its index.
CRoom* Room_Current();
int32_t Room_CurrentIndex();
// The current room's size; 1 x 1 when no room runs.
void Room_GetCurrentSize(int* width, int* height);
void Run_SetCurrentRoom(CRoom* room);
