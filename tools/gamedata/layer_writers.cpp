#include "tools/gamedata/layer_writers.h"

#include <algorithm>

namespace {

// A list of `count` records: the count, then a label per record; gives the labels to bind.
std::vector<ChunkBuilder::Label> WriteOffsets(ChunkBuilder& out, size_t count) {
    std::vector<ChunkBuilder::Label> labels;
    out.U32(uint32_t(count));
    for (size_t i = 0; i < count; ++i) out.Ref(labels.emplace_back(out.NewLabel()));
    return labels;
}

void WriteLayer(ChunkBuilder& out, const RoomLayerRecord& r) {
    out.String(r.name);
    out.I32(r.id);
    out.I32(r.type);
    out.I32(r.depth);
    out.F32(r.xOffset), out.F32(r.yOffset), out.F32(r.hSpeed), out.F32(r.vSpeed);
    out.I32(r.visible);
    out.I32(r.effectEnabled);
    out.String(r.effectType);
    out.I32(int32_t(r.effectProperties.size()));
    for (const EffectPropertyRecord& p : r.effectProperties) {
        out.I32(p.kind);
        out.String(p.name);
        out.String(p.value);
    }
    switch (r.type) {
        case eRoomLayer_Background: {
            const BackgroundLayerRecord& b = r.background;
            for (int32_t v : {b.visible, b.foreground, b.sprite, b.tileH, b.tileV, b.stretch}) out.I32(v);
            out.U32(b.colour);
            out.F32(b.imageIndex), out.F32(b.imageSpeed);
            out.I32(b.speedType);
            break;
        }
        case eRoomLayer_Instances:
            out.I32(int32_t(r.instances.size()));
            for (int32_t id : r.instances) out.I32(id);
            break;
        case eRoomLayer_Assets: {
            ChunkBuilder::Label lists[5];
            const bool present[5] = {!r.legacyTiles.empty(), !r.sprites.empty(), !r.sequences.empty(),
                                     !r.particleSystems.empty(), !r.texts.empty()};
            for (int i = 0; i < 5; ++i) {
                lists[i] = out.NewLabel();
                present[i] ? out.Ref(lists[i]) : out.U32(0);
            }
            const auto records = [&](int which, size_t count, auto&& write) {
                if (!present[which]) return;
                out.Bind(lists[which]);
                const auto labels = WriteOffsets(out, count);
                for (size_t i = 0; i < count; ++i) {
                    out.Bind(labels[i]);
                    write(i);
                }
            };
            records(0, r.legacyTiles.size(), [&](size_t i) {
                const LegacyTileRecord& t = r.legacyTiles[i];
                for (int32_t v : {t.x, t.y, t.sprite, t.left, t.top, t.width, t.height, t.depth, t.id}) out.I32(v);
                out.F32(t.xScale), out.F32(t.yScale);
                out.U32(t.colour);
            });
            records(1, r.sprites.size(), [&](size_t i) {
                const SpriteItemRecord& s = r.sprites[i];
                out.String(s.name);
                out.I32(s.sprite), out.I32(s.x), out.I32(s.y);
                out.F32(s.xScale), out.F32(s.yScale);
                out.U32(s.colour);
                out.F32(s.imageSpeed);
                out.I32(s.speedType);
                out.F32(s.imageIndex), out.F32(s.angle);
            });
            records(2, r.sequences.size(), [&](size_t i) {
                const SequenceItemRecord& s = r.sequences[i];
                out.String(s.name);
                out.I32(s.sequence), out.I32(s.x), out.I32(s.y);
                out.F32(s.xScale), out.F32(s.yScale);
                out.U32(s.colour);
                out.F32(s.speedScale);
                out.I32(s.speedType);
                out.F32(s.headPosition), out.F32(s.angle);
            });
            records(3, r.particleSystems.size(), [&](size_t i) {
                const ParticleSystemItemRecord& p = r.particleSystems[i];
                out.String(p.name);
                out.I32(p.asset), out.I32(p.x), out.I32(p.y);
                out.F32(p.xScale), out.F32(p.yScale);
                out.U32(p.colour);
                out.F32(p.angle);
            });
            records(4, r.texts.size(), [&](size_t i) {
                const TextItemRecord& t = r.texts[i];
                out.String(t.name);
                out.I32(t.x), out.I32(t.y), out.I32(t.font);
                out.F32(t.xScale), out.F32(t.yScale), out.F32(t.angle);
                out.U32(t.colour);
                out.F32(t.xOrigin), out.F32(t.yOrigin);
                out.String(t.text);
                out.I32(t.alignment);
                out.F32(t.charSpacing), out.F32(t.lineSpacing), out.F32(t.frameWidth), out.F32(t.frameHeight);
                out.I32(t.wrap);
            });
            break;
        }
        case eRoomLayer_Tilemap: {
            out.I32(r.tileset);
            out.I32(r.tilemapWidth);
            out.I32(r.tilemapHeight);
            if (r.tileset < 0) break;
            std::vector<uint32_t> words = r.tiles;
            words.resize(size_t(std::max(0, r.tilemapWidth)) * size_t(std::max(0, r.tilemapHeight)));
            const std::vector<uint8_t> stream = TileData_EncodeRuns(words);
            if (!stream.empty()) out.Raw(stream.data(), stream.size());
            out.Align(4);
            break;
        }
        default: break;
    }
}

}  // namespace

std::vector<uint8_t> TileData_EncodeRuns(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    const auto put = [&](uint32_t w) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(w >> (8 * k)));
    };
    size_t i = 0;
    while (i < words.size()) {
        size_t run = 1;
        while (i + run < words.size() && run < 128 && words[i + run] == words[i]) ++run;
        if (run >= 2) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            put(words[i]);
            i += run;
            continue;
        }
        // Literals up to the next run of two equal words.
        size_t n = 0;
        while (i + n < words.size() && n < 127 && !(i + n + 1 < words.size() && words[i + n] == words[i + n + 1])) ++n;
        if (n == 0) n = 1;
        out.push_back(uint8_t(n));
        for (size_t k = 0; k < n; ++k) put(words[i + k]);
        i += n;
    }
    return out;
}

void GameData_WriteRoomLayers(ChunkBuilder& out, ChunkBuilder::Label list, const std::vector<RoomLayerRecord>& layers) {
    out.Bind(list);
    const auto labels = WriteOffsets(out, layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        out.Bind(labels[i]);
        WriteLayer(out, layers[i]);
    }
}
