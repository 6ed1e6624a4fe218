#pragma once
// A tilemap world for tests: real tilemap elements in a room of its own, tilesets installed as the
// tileset table installs them, a sprite mask given as rows of '#'/'.' text, and the sprites' tile
// tests answering a settable value while recording the quads they saw.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include "runner/core/memory_manager.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/tile_data.h"
#include "runner/layers/tileset_facts.h"
#include "runner/shell/room.h"
#include "tests/support/sprite_facts_table.h"

namespace tiletest {

struct Recorder {
    bool pixelAnswer = true;
    std::vector<TileQuad> cellsTested;
};

// A test sprite whose tile tests record the cell and answer the recorder's value; its tile pixels
// come from rows of '#'/'.' text (none: solid).
struct RecordingSprite : SpriteFacts {
    RecordingSprite(const SpriteFacts& facts, Recorder* r) : SpriteFacts(facts), recorder(r) {}
    bool Record(const TileQuad& cell) const {
        recorder->cellsTested.push_back(cell);
        return recorder->pixelAnswer;
    }
    bool CollideTileRectangle(const TileQuad& cell, const TileQuad&, const SpriteBox&) const override {
        return Record(cell);
    }
    bool CollideTileEllipse(const TileQuad& cell, const TileQuad&, const SpriteBox&) const override {
        return Record(cell);
    }
    bool CollideTileLine(const TileQuad& cell, const TileQuad&, float, float, float, float) const override {
        return Record(cell);
    }
    bool CollideTileInstance(int32_t, const SpriteBox&, float, float, float, float, float, const TileQuad& cell,
                             const TileQuad&, const SpriteFacts*) const override {
        return Record(cell);
    }
    bool TestTilePixel(int32_t x, int32_t y) const override {
        if (rows.empty()) return true;
        if (y < 0 || x < 0 || y >= int32_t(rows.size()) || x >= int32_t(rows[0].size())) return false;
        return rows[size_t(y)][size_t(x)] == '#';
    }
    Recorder* recorder;
    std::vector<std::string> rows;
};

// Real tilemap elements in a current room of the world's own, each on a layer of its own, and
// tilesets installed as the tileset table installs them.
class World {
public:
    World() : m_previous(Room_Current()) {
        if (!m_room.layers) m_ownLayers = m_room.layers = new RoomLayers;
        Run_SetCurrentRoom(&m_room);
        TilesetFacts_Install([](int32_t index, TilesetFacts* out) {
            auto it = Sets().find(index);
            if (it == Sets().end()) return false;
            *out = it->second.facts;
            out->frameTable = reinterpret_cast<const uint8_t*>(it->second.frames.data());
            return true;
        });
    }
    ~World() {
        RoomLayerManager::RemoveAllLayers(m_room.layers);
        if (m_ownLayers) {
            delete m_ownLayers;
            m_room.layers = nullptr;
        }
        Run_SetCurrentRoom(m_previous);
        TilesetFacts_Install(nullptr);
        Sets().clear();
        TilemapGlobalMask = 0x7FFFFFFF;
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A map of width x height cells, all empty, with its origin at (x + layerX, y): element `id`
    // on a layer whose x offset is layerX.
    TilemapElement* AddMap(int32_t id, int32_t tileset, float x, float y, int32_t width, int32_t height,
                           float layerX = 0) {
        RoomLayers* room = m_room.layers;
        CRoomLayer* layer = RoomLayerManager::AddLayer(room, 0, nullptr);
        layer->xOffset = layerX;
        auto* t = ElementPool_TakeAs<TilemapElement>(eLayerElement_Tilemap);
        t->id = id;
        t->tilesetIndex = tileset;
        t->x = x;
        t->y = y;
        t->width = width;
        t->height = height;
        t->tiles = static_cast<uint32_t*>(VH_ALLOC(size_t(width * height) * 4));
        std::fill(t->tiles, t->tiles + width * height, 0u);
        RoomLayerManager::AddElement(room, layer, t, true);
        return t;
    }
    TilemapElement* Map(int32_t id) {
        return static_cast<TilemapElement*>(RoomLayerManager::GetElementFromID(m_room.layers, id));
    }
    void SetCell(int32_t id, int32_t column, int32_t row, int64_t word) {
        TilemapElement* t = Map(id);
        t->tiles[row * t->width + column] = uint32_t(word);
    }
    // Tile indices 0..count-1 each showing themselves.
    void AddTileset(int32_t index, int32_t tileWidth, int32_t tileHeight, int32_t count, int32_t sprite) {
        Tileset& s = Sets()[index];
        s.frames.clear();
        for (int32_t i = 0; i < count; ++i) s.frames.push_back(uint32_t(i));
        s.facts.tileWidth = tileWidth;
        s.facts.tileHeight = tileHeight;
        s.facts.tileCount = count;
        s.facts.frameCount = 1;
        s.facts.spriteIndex = sprite;
    }
    // The sprite already in the test table starts recording (and reads its tile pixels from rows).
    void Record(int32_t sprite, const std::vector<std::string>& rows = {}) {
        auto recording = std::make_shared<RecordingSprite>(*SpriteFacts_Get(sprite), &recorder);
        recording->rows = rows;
        SpriteFacts_Put(sprite, recording);
    }
    void SetMask(int32_t sprite, const std::vector<std::string>& rows) { Record(sprite, rows); }

    Recorder recorder;
    bool& pixelAnswer = recorder.pixelAnswer;
    std::vector<TileQuad>& cellsTested = recorder.cellsTested;

private:
    struct Tileset {
        TilesetFacts facts;
        std::vector<uint32_t> frames;
    };
    static std::map<int32_t, Tileset>& Sets() {
        static std::map<int32_t, Tileset> sets;
        return sets;
    }
    CRoom m_room;
    CRoom* m_previous;
    RoomLayers* m_ownLayers = nullptr;
};

}  // namespace tiletest
