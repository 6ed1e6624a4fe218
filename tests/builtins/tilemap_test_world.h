#pragma once
// A tilemap world for tests: maps and tilesets held by value, a sprite mask given as rows of
// '#'/'.' text, and the sprites' tile tests answering a settable value while recording the quads
// they saw.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/builtins/standins/tilemaps.h"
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

struct Map {
    TilemapView view;
    std::vector<int32_t> tiles;
};

class World final : public TilemapWorld {
public:
    World() { Tilemaps_Install(this); }
    ~World() override { Tilemaps_Install(nullptr); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A map of width x height cells, all empty, with its origin at (x + layerX, y).
    Map& AddMap(int32_t id, int32_t tileset, float x, float y, int32_t width, int32_t height, float layerX = 0) {
        Map& m = maps[id];
        m.tiles.assign(size_t(width * height), 0);
        m.view.x = x;
        m.view.y = y;
        m.view.layerX = layerX;
        m.view.width = width;
        m.view.height = height;
        m.view.tilesetIndex = tileset;
        return m;
    }
    void SetCell(int32_t id, int32_t column, int32_t row, int64_t word) {
        Map& m = maps[id];
        m.tiles[size_t(row * m.view.width + column)] = int32_t(uint32_t(word));
    }
    // Tile indices 0..count-1 each showing themselves.
    void AddTileset(int32_t index, int32_t tileWidth, int32_t tileHeight, int32_t count, int32_t sprite) {
        TilesetView& s = sets[index];
        frames[index].clear();
        for (int32_t i = 0; i < count; ++i) frames[index].push_back(i);
        s.tileWidth = tileWidth;
        s.tileHeight = tileHeight;
        s.tileCount = count;
        s.framesPerTile = 1;
        s.spriteIndex = sprite;
    }
    // The sprite already in the test table starts recording (and reads its tile pixels from rows).
    void Record(int32_t sprite, const std::vector<std::string>& rows = {}) {
        auto recording = std::make_shared<RecordingSprite>(*SpriteFacts_Get(sprite), &recorder);
        recording->rows = rows;
        SpriteFacts_Put(sprite, recording);
    }
    void SetMask(int32_t sprite, const std::vector<std::string>& rows) { Record(sprite, rows); }

    bool FindMap(int32_t id, TilemapView* out) const override {
        auto it = maps.find(id);
        if (it == maps.end()) return false;
        *out = it->second.view;
        out->tiles = it->second.tiles.data();
        return true;
    }
    bool FindTileset(int32_t index, TilesetView* out) const override {
        auto it = sets.find(index);
        if (it == sets.end()) return false;
        *out = it->second;
        out->frames = frames.at(index).data();
        return true;
    }
    int32_t GlobalMask() const override { return globalMask; }

    std::map<int32_t, Map> maps;
    std::map<int32_t, TilesetView> sets;
    std::map<int32_t, std::vector<int32_t>> frames;
    int32_t globalMask = 0x7fffffff;
    Recorder recorder;
    bool& pixelAnswer = recorder.pixelAnswer;
    std::vector<TileQuad>& cellsTested = recorder.cellsTested;
};

}  // namespace tiletest
