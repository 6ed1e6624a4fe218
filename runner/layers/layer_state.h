#pragma once
// The layer area's mutable state in one record, reached through Layer_State(): the id counters, the
// room the layer built-ins act on, the record pools, the open layer walks, the layer-script instance,
// what the frame drawing keeps about layers, the flex-panel node table and what the areas above
// installed. A room's layers and elements belong to the room (room_layers.h); the global tilemap mask
// keeps its program-wide name (tile_data.h), since the drawing and the collision maps read it too.
// Main thread only.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/flexlayout/flex_layout.h"

#include "runner/layers/layer_builtins.h"
#include "runner/layers/layer_draw_space.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/particle_asset_hook.h"
#include "runner/layers/sequence_instances.h"
#include "runner/layers/text_element_builtins.h"
#include "runner/layers/tileset_facts.h"

class CInstance;
class QBObjectBase;
struct LayerPools;
struct RoomLayers;
struct TilemapDrawing;

// The program-wide id counters (layer_ids.h): never reset, so an id names one record for the run.
struct LayerIdCounters {
    int32_t nextElement = 0;    // the id the next element takes (the first is 0)
    int32_t lastLayer = 0;      // the id the last run-time layer took; 0 before any
    int32_t highestLoaded = 0;  // the highest layer id read from room data, so run-time ids pass it
};

// Layer walks open over a room's layer list (BeginLayerWalk / EndLayerWalk): a layer removed during
// one is only marked, and taken off when the outermost walk ends.
struct LayerWalks {
    int depth = 0;  // walks open now; 0 outside any
    // (room, layer id) of the removals held back until depth falls to 0, in the order asked.
    std::vector<std::pair<RoomLayers*, int32_t>> deferred;
};

// How many flex-panel nodes hold an attached struct (flexpanel_nodes.h).
struct FlexPanelAttached {
    int count = 0;  // nodes holding it; the entry goes when this falls to 0
    bool ownRoot = false;  // the first hold made it a collector root (it was none before), so the last one lets go
};

// The flex panels' node table and what goes with it (flexpanel/).
struct FlexPanelTable {
    std::vector<YGNodeRef> nodes;  // by handle, the index scripts hold; deleted nodes leave null
    // Each attached struct, so that one struct on two nodes stays a root until the last lets go, and
    // a struct that was a root before is never taken out of the set.
    std::unordered_map<QBObjectBase*, FlexPanelAttached> attached;
    // The descriptions being applied, outermost first: one that holds itself under "nodes" would
    // otherwise make nodes without end.
    std::vector<QBObjectBase*> applying;
};

// What the areas above installed into this one, each from a static initialiser of theirs. Each is
// null (or empty) until installed, and the layer code then does without it.
struct LayerInstalled {
    LayerCameraOps cameras{};  // the drawing area's cameras; without them only the viewport changes
    LayerSequenceHooks sequences;  // the sequence area's playing instances; without them none are made
    ParticleAssetInstantiate particleAssets = nullptr;  // the particle area's systems made from assets
    LayerFontCountSource fontCount = nullptr;  // the font table's slot count; without it no font is valid
    TilesetFactsSource tilesets = nullptr;     // the tileset table; without it no tileset exists
    const TilemapDrawing* tilemapDrawing = nullptr;  // behind draw_tilemap and draw_tile; not owned
    LayerTilesetRows tilesetRows = nullptr;  // the tileset area's rows among the layer built-ins
};

struct LayerState {
    LayerIdCounters ids;  // element and layer ids
    // The room the layer built-ins act on: -1 the current room, else a room index (layer_set_target_room).
    int32_t targetRoom = -1;
    // The record pools (layer_pools.cpp): made on first use, then kept to process exit, so a room freed
    // late in shutdown still returns its records to live pools.
    LayerPools* pools = nullptr;
    bool poolsMade = false;  // the first read of room data made the pools (and reset what goes with them)
    LayerWalks walks;        // open walks and the removals they hold back
    // The instance layer scripts given as script indexes run with (layer_script_instance.h); null until
    // made. A collector root while held here; the collector frees it once let go.
    CInstance* scriptInstance = nullptr;
    LayerDrawState draw;       // the forced drawing depth and the layer being run (layer_draw_state.h)
    FlexPanelTable flex;       // flex-panel nodes, their attached structs and the descriptions being applied
    LayerInstalled installed;  // the upper areas' hooks
};
// Made on first use (upper areas install into it from static initialisers) and never destroyed, so
// rooms and instances freed at exit still find the pools and hooks.
LayerState& Layer_State();
