/*
 * Lays out chunk bodies through a ChunkBuilder. Paths, time lines and tilesets share one scheme:
 * an offset list goes out first and yields a label per slot, then a filled slot binds its label
 * where its record starts. Language tables are written straight through, while tags place their
 * own references ahead of the records. The order of the writing calls is the layout, so moving one
 * changes the format.
 */
#include "tools/gamedata/asset_writers.h"

#include <set>
#include <stdexcept>
#include <string>

#include "runner/assets/tag_manager.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/record_writers.h"
#include "tools/gamedata/texture_writers.h"

void GameData_WritePaths(ChunkBuilder& out, const std::vector<std::optional<PathWrite>>& paths) {
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        // An unset slot gets no record, but labels and slots are matched by index, so the list
        // must not be compacted.
        if (!paths[i]) continue;
        const PathWrite& p = *paths[i];
        out.Bind(labels[i]);
        out.String(p.name);
        out.I32(p.kind);
        out.I32(p.closed ? 1 : 0);
        out.I32(p.precision);
        out.U32(uint32_t(p.points.size()));
        for (const PathPointWrite& point : p.points) {
            out.F32(point.x);
            out.F32(point.y);
            out.F32(point.speed);
        }
    }
}

void GameData_WriteTimeLines(ChunkBuilder& out, const std::vector<std::optional<TimeLineWrite>>& timeLines) {
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, timeLines);
    for (size_t i = 0; i < timeLines.size(); ++i) {
        if (!timeLines[i]) continue;
        const TimeLineWrite& t = *timeLines[i];
        out.Bind(labels[i]);
        out.String(t.name);
        out.U32(uint32_t(t.moments.size()));
        // The references of the moments form one block with the event records after it, so the
        // labels are kept until those records are written.
        std::vector<ChunkBuilder::Label> events;
        for (const TimeLineMomentWrite& m : t.moments) {
            out.I32(m.step);
            out.Ref(events.emplace_back(out.NewLabel()));
        }
        for (size_t k = 0; k < t.moments.size(); ++k) {
            out.Bind(events[k]);
            GameData_WriteEventRecord(out, t.moments[k].step, t.moments[k].codeIndex);
        }
    }
}

void GameData_WriteTilesets(ChunkBuilder& out, const std::vector<std::optional<TilesetWrite>>& tilesets,
                            size_t tpeCount) {
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, tilesets);
    for (size_t i = 0; i < tilesets.size(); ++i) {
        if (!tilesets[i]) continue;
        const TilesetWrite& t = *tilesets[i];
        out.Bind(labels[i]);
        out.String(t.name);
        out.U32(t.transparent);
        out.U32(t.smooth);
        out.U32(t.preload);
        if (t.tpe < 0) {
            out.U32(0);
        } else {
            // With 5 entries, 0 to 4 pass and 5 throws before a reference to a missing entry is
            // made.
            if (size_t(t.tpe) >= tpeCount) throw std::out_of_range("tileset entry " + std::to_string(t.tpe) + " is not in TPAG");
            out.RefChunk(GameData_Tag("TPAG"), GameData_TpePosition(tpeCount, size_t(t.tpe)));
        }
        out.I32(t.tiles ? 2 : 0);
        if (!t.tiles) continue;
        for (int32_t v : {t.tileWidth, t.tileHeight, t.separatorX, t.separatorY, t.columns, t.framesPerTile, t.tileCount})
            out.I32(v);
        out.I32(-1);  // the word after the tile count, read back as its default
        out.U64(t.frameLength);
        // No count precedes the frames; it follows from the block above, so 3 tiles of 2 frames
        // need 6 words here.
        for (uint32_t f : t.frames) out.U32(f);
    }
}

void GameData_WriteLanguages(ChunkBuilder& out, const std::vector<const char*>& keys,
                             const std::vector<LanguageWrite>& languages) {
    out.U32(1);
    out.U32(uint32_t(languages.size()));
    out.U32(uint32_t(keys.size()));
    for (const char* key : keys) out.String(key);
    for (const LanguageWrite& l : languages) {
        out.String(l.name);
        out.String(l.secondName);
        // Runs over the keys so that rows are equally long: with 3 keys and 2 strings the third
        // place gets a null, and surplus strings are dropped.
        for (size_t k = 0; k < keys.size(); ++k) out.String(k < l.strings.size() ? l.strings[k] : nullptr);
    }
}

void GameData_WriteTags(ChunkBuilder& out, const std::vector<AssetTagsWrite>& assets) {
    std::vector<const char*> tags;
    std::set<std::string> seen;
    // Compares texts, since equal tags may come as different pointers. The vector keeps the order:
    // {a, b} and {b, c} give a, b, c.
    for (const AssetTagsWrite& a : assets)
        for (const char* tag : a.tags)
            if (seen.insert(tag).second) tags.push_back(tag);
    out.U32(1);
    out.U32(uint32_t(tags.size()));
    for (const char* tag : tags) out.String(tag);
    out.U32(uint32_t(assets.size()));
    std::vector<ChunkBuilder::Label> records;
    for (size_t i = 0; i < assets.size(); ++i) out.Ref(records.emplace_back(out.NewLabel()));
    for (size_t i = 0; i < assets.size(); ++i) {
        out.Bind(records[i]);
        out.I32(TagManager::AssetKey(assets[i].index, assets[i].kind));
        out.U32(uint32_t(assets[i].tags.size()));
        for (const char* tag : assets[i].tags) out.String(tag);
    }
}
