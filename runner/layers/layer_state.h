#pragma once
// The layer area's mutable state in one record, reached through Layer_State(): the id counters, the
// room the layer built-ins act on, the record pools, the open layer walks, the layer-script instance,
// what the frame drawing keeps about layers and what the areas above installed. A room's layers and
// elements belong to the room (room_layers.h); flex panels keep their node table beside its code
// (flexpanel/); the global tilemap mask keeps its program-wide name (tile_data.h). Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "runner/layers/layer_builtins.h"
#include "runner/layers/layer_draw_space.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/particle_asset_hook.h"
#include "runner/layers/sequence_instances.h"
#include "runner/layers/text_element_builtins.h"
#include "runner/layers/tileset_facts.h"

class CInstance;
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
    LayerInstalled installed;  // the upper areas' hooks
};
// Made on first use (upper areas install into it from static initialisers) and never destroyed, so
// rooms and instances freed at exit still find the pools and hooks.
LayerState& Layer_State();
