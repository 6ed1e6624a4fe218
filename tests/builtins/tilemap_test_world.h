#pragma once
// A tilemap world for tests: maps and tilesets held by value, a sprite mask given as rows of
// '#'/'.' text, and the pixel tests answering a settable value while recording the quads they saw.
#include <map>
#include <string>
#include <vector>

#include "runner/builtins/standins/tilemaps.h"

namespace tiletest {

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
    void SetMask(int32_t sprite, const std::vector<std::string>& rows) {
        TileMaskView& v = masks[sprite];
        std::vector<uint8_t>& b = maskBits[sprite];
        v.width = int32_t(rows[0].size());
        v.height = int32_t(rows.size());
        const int32_t stride = (v.width + 7) / 8;
        b.assign(size_t(stride * v.height), 0);
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x)
                if (rows[size_t(y)][size_t(x)] == '#') b[size_t(y * stride + x / 8)] |= uint8_t(0x80 >> (x % 8));
        v.left = v.top = 0;
        v.right = v.width - 1;
        v.bottom = v.height - 1;
    }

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
    bool SpriteMask(int32_t sprite, TileMaskView* out) const override {
        auto it = masks.find(sprite);
        if (it == masks.end()) return false;
        *out = it->second;
        out->bits = maskBits.at(sprite).data();
        return true;
    }
    bool ShapeMaskTest(int32_t, TileShape, const TileQuad& cell, const TileQuad&, float, float, float, float) const override {
        cellsTested.push_back(cell);
        return pixelAnswer;
    }
    bool InstanceMaskTest(int32_t, int32_t, float, float, float, float, float, float, float, float, float,
                          const TileQuad& cell, const TileQuad&, int32_t) const override {
        cellsTested.push_back(cell);
        return pixelAnswer;
    }

    std::map<int32_t, Map> maps;
    std::map<int32_t, TilesetView> sets;
    std::map<int32_t, std::vector<int32_t>> frames;
    std::map<int32_t, TileMaskView> masks;
    std::map<int32_t, std::vector<uint8_t>> maskBits;
    int32_t globalMask = 0x7fffffff;
    bool pixelAnswer = true;
    mutable std::vector<TileQuad> cellsTested;
};

}  // namespace tiletest
