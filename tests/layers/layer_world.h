#pragma once
// A game whose data the gamedata tool writes from a manifest, loaded through the runner's chunk
// readers and started through its room start. The test game of tests/shell supplies objects whose
// events leave a trace; the rooms and their layers come from the manifest.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/core/instance.h"
#include "tests/support/sprite_facts_table.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/tileset_facts.h"
#include "runner/shell/chunk_dispatch.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/main_loop.h"
#include "tests/shell/room_game_fixture.h"
#include "tools/gamedata/manifest.h"

namespace layertest {

// Tilesets for the layer update: the tileset table is above the layers, so tests install their own.
inline std::map<int32_t, TilesetFacts>& TestTilesets() {
    static std::map<int32_t, TilesetFacts> table;
    return table;
}
inline void SetTileset(int32_t index, TilesetFacts facts) {
    TestTilesets()[index] = facts;
    TilesetFacts_Install([](int32_t i, TilesetFacts* out) {
        auto it = TestTilesets().find(i);
        if (it == TestTilesets().end()) return false;
        *out = it->second;
        return true;
    });
}

struct World : roomgame::Game {
    World() { Run_SetRunning(true); }
    ~World() {
        Run_SetRunning(false);
        Run_FreeLiveRooms();
        Run_PersistentList().clear();
        Room_FreeAll();  // the definitions point into the data: they go first
        Runner_LoadedGame() = LoadedGame{};
        TilesetFacts_Install(nullptr);
        TestTilesets().clear();
        SpriteFacts_Clear();
        RoomLayerManager::SetTargetRoomIndex(-1);
    }
    // Reads the manifest's game data as the runner does. Objects of the test game added after it
    // (AddObject, LoadObjects) replace the manifest's, so their events run native trace functions.
    void Load(const std::string& manifest) {
        Runner_LoadedGame().data = GameDataFile::FromBytes(GameData_BuildFromManifestText(manifest));
        Runner_GetHeaderInformation(Runner_LoadedGame());
        ASSERT_TRUE(GameData_ProcessChunks(Runner_LoadedGame()));
    }
    // The test game's objects in place of the manifest's.
    void LoadObjects() {
        Object_FreeAll();
        roomgame::Game::LoadObjects();
    }
    void Start(int32_t room) {
        Object_BuildEventLists();
        Run_StartRoom(room, true);
    }
};

inline RoomLayers* Current() { return RoomLayerManager::CurrentRoom(); }
inline CRoomLayer* Named(const char* name) { return RoomLayerManager::GetLayerFromName(Current(), name); }

// The element ids of a layer in list order.
inline std::vector<int32_t> Ids(const CRoomLayer* layer) {
    std::vector<int32_t> ids;
    for (const CRoomLayerElement* e = layer ? layer->firstElement : nullptr; e; e = e->next) ids.push_back(e->id);
    return ids;
}
// The kinds of a layer's elements in list order.
inline std::vector<int32_t> Kinds(const CRoomLayer* layer) {
    std::vector<int32_t> kinds;
    for (const CRoomLayerElement* e = layer ? layer->firstElement : nullptr; e; e = e->next) kinds.push_back(e->kind);
    return kinds;
}
// The instance ids of a layer's instance elements in list order.
inline std::vector<int32_t> InstanceIds(const CRoomLayer* layer) {
    std::vector<int32_t> ids;
    for (const CRoomLayerElement* e = layer ? layer->firstElement : nullptr; e; e = e->next)
        if (e->kind == eLayerElement_Instance) ids.push_back(static_cast<const InstanceElement*>(e)->instanceId);
    return ids;
}
// The layer depths of a room in list order.
inline std::vector<int32_t> Depths(const RoomLayers* room) {
    std::vector<int32_t> depths;
    for (const CRoomLayer* l = room ? room->first : nullptr; l; l = l->next) depths.push_back(l->depth);
    return depths;
}

// A manifest with one object and the given rooms (JSON array text).
inline std::string Manifest(const std::string& rooms) {
    return R"({"version": 17, "general": {"name": "layers"}, "objects": [{"name": "obj"}], "rooms": )" + rooms + "}";
}

}  // namespace layertest
