/*
 * Serialises game-data records field by field, in an order that the format version alters by
 * adding or moving fields. Lists are mostly written as a count and a table of references, followed
 * by the records: a label is made and referenced first, then bound where its data begins. Optional
 * records that are empty keep their index but get no body. The code, function and variable writers
 * also return the positions of what they wrote, in entry order.
 */
#include "tools/gamedata/record_writers.h"

#include <algorithm>

#include "tools/gamedata/layer_writers.h"

// Fields have no tags, so each one's place follows from the version and the fields before it. A
// version 8 record has the window block but no display name, for example; moving a field or a
// version test shifts everything after it.
void GameData_WriteGeneral(ChunkBuilder& out, const GeneralRecord& r) {
    const uint32_t v = r.version;
    out.U8(r.debugDisabled ? 1 : 0);
    out.U8(r.version);
    out.Zeros(6);
    out.String(r.configName);
    out.U32(r.lastInstanceId);
    out.U32(r.lastTileId);
    out.U32(r.gameId);
    out.Raw(r.guid, sizeof r.guid);
    out.String(r.projectName);
    // From version 8 on this block adds 56 bytes: 16 zeros, three 4-byte window fields and 28
    // zeros.
    if (v >= 8) {
        out.Zeros(16);
        out.U32(r.windowWidth);
        out.U32(r.windowHeight);
        out.U32(r.windowFlags);
        out.Zeros(28);
    }
    if (v >= 10) out.String(r.displayName);
    if (v >= 11) out.U64(r.activeTargets);
    if (v >= 12) out.U64(r.functionClassifications);
    if (v >= 13) out.U32(r.value120);
    if (v >= 14) out.U32(r.debuggerPort);
    out.U32(uint32_t(r.roomOrder.size()));
    for (uint32_t room : r.roomOrder) out.U32(room);
    // The version 14 tail stands behind the room list, so its position moves by 4 bytes for each
    // room.
    if (v >= 14) {
        out.Zeros(40);
        out.F32(r.fps);
    }
}

// The sequential layout: the flags go out together as one word, where `GameData_WriteOptionsOld`
// gives each flag a field of its own.
void GameData_WriteOptions(ChunkBuilder& out, const OptionsRecord& r) {
    out.I32(-1);
    out.I32(kOptionsLayoutVersion);
    out.U32(r.flags);
    out.U32(0);
    out.I32(r.valueA);
    out.U32(r.windowColour);
    out.Zeros(12);
    out.I32(r.valueB);
    out.I32(r.valueC);
    out.Zeros(8);
    out.String(r.loadingImage);
    out.I32(r.loadingAlpha ? 1 : 0);
    out.U32(uint32_t(r.pairs.size()));
    for (const auto& p : r.pairs) {
        out.String(p.name);
        out.String(p.value);
    }
}

// The old layout is a fixed block of 144 bytes. It is reserved as zeros and then patched at known
// offsets, so a field not patched here reads as 0. The pair count takes the last word, at 140, and
// the pairs follow directly behind the block; nothing may be written between the two.
void GameData_WriteOptionsOld(ChunkBuilder& out, const OptionsRecord& r) {
    const uint32_t base = out.Zeros(144);
    // A negative offset means the old block has no field for that bit, and the flag is left out.
    for (uint32_t bit = 0; bit < 32; ++bit)
        if (const int at = GameData_OldOptionOffset(bit); at >= 0) out.PatchI32(base + at, r.Flag(bit) ? 1 : 0);
    out.PatchI32(base + 20, r.valueA);
    out.PatchU32(base + 32, r.windowColour);
    out.PatchI32(base + 56, r.valueB);
    out.PatchI32(base + 84, r.valueC);
    out.StringAt(base + 104, r.loadingImage);
    out.PatchI32(base + 112, r.loadingAlpha ? 1 : 0);
    out.PatchU32(base + 140, uint32_t(r.pairs.size()));
    for (const auto& p : r.pairs) {
        out.String(p.name);
        out.String(p.value);
    }
}

namespace {
// The labels run parallel to `items`, gaps included, so callers use the same index for both and
// bind a label only where the item has a value.
template <typename T>
std::vector<ChunkBuilder::Label> writeOffsetList(ChunkBuilder& out, const std::vector<std::optional<T>>& items) {
    return GameData_WriteOffsetList(out, items);
}

}  // namespace

void GameData_WriteEventRecord(ChunkBuilder& out, int32_t number, int32_t codeIndex) {
    out.I32(number);
    // A negative index stands for an event without code: the action count is 0 and a zero word
    // takes the place of the reference, so the record ends after 12 bytes.
    if (codeIndex < 0) {
        out.U32(0);
        out.U32(0);
        return;
    }
    // An action list of one action whose record carries the code index.
    const ChunkBuilder::Label action = out.NewLabel();
    out.U32(1);
    out.Ref(action);
    out.Bind(action);
    // The zeros fill the action up to the code index, which so lands exactly
    // `kActionCodeIndexOffset` bytes from the bound label.
    out.Zeros(kActionCodeIndexOffset);
    out.I32(codeIndex);
}

namespace {
// Writes a two-level table: event types first, then the events of each type in their input order.
// The outer table is indexed by type and so runs up to the highest one used. Events of types 0 and
// 3 give four lists, of which 1 and 2 are written with count 0. Types must not be negative, as
// they index `byType`.
void writeObjectEvents(ChunkBuilder& out, const std::vector<ObjectEventRecord>& events) {
    int32_t types = 0;
    for (const auto& e : events) types = std::max(types, e.type + 1);
    std::vector<std::vector<const ObjectEventRecord*>> byType(types);
    for (const auto& e : events) byType[e.type].push_back(&e);
    out.U32(uint32_t(types));
    std::vector<ChunkBuilder::Label> lists;
    // The references to the lists are written in one run before any list is bound, because they
    // form a contiguous table. The entries of each list below are handled the same way.
    for (int32_t t = 0; t < types; ++t) out.Ref(lists.emplace_back(out.NewLabel()));
    for (int32_t t = 0; t < types; ++t) {
        out.Bind(lists[t]);
        out.U32(uint32_t(byType[t].size()));
        std::vector<ChunkBuilder::Label> entries;
        for (size_t i = 0; i < byType[t].size(); ++i) out.Ref(entries.emplace_back(out.NewLabel()));
        for (size_t i = 0; i < byType[t].size(); ++i) {
            out.Bind(entries[i]);
            GameData_WriteEventRecord(out, byType[t][i]->number, byType[t][i]->codeIndex);
        }
    }
}

void writeObject(ChunkBuilder& out, const ObjectRecord& o, uint32_t version) {
    out.String(o.name);
    out.I32(o.spriteIndex);
    out.U32(o.visible);
    out.U32(o.managed);
    out.U32(o.solid);
    out.I32(o.depth);
    out.U32(o.persistent);
    out.I32(o.parentIndex);
    out.I32(o.maskIndex);
    if (version >= 6) {
        out.U32(o.usesPhysics);
        out.U32(o.isSensor);
        out.I32(o.shape);
        out.F32(o.density);
        out.F32(o.restitution);
        out.I32(o.group);
        out.F32(o.linearDamping);
        out.F32(o.angularDamping);
        // The point count comes before the version 9 fields, but the points themselves come after
        // them, so the two cannot be written together.
        out.I32(int32_t(o.points.size()));
        if (version >= 9) {
            out.F32(o.friction);
            out.U32(o.awake);
            out.U32(o.kinematic);
        }
        for (const auto& p : o.points) {
            out.F32(p.x);
            out.F32(p.y);
        }
    }
    // The events vary in length and need no offset of their own, since they begin right where the
    // fixed fields and points end.
    writeObjectEvents(out, o.events);
}

// Writes a count with that many zero words in place of references. A count of 3 gives the words 3,
// 0, 0, 0. The `4ull` makes the size a 64-bit product, so a large count does not wrap.
void writeLegacyList(ChunkBuilder& out, uint32_t count, ChunkBuilder::Label label) {
    out.Bind(label);
    out.U32(count);
    out.Zeros(4ull * count);
}

// Writes the fixed room fields with references to the lists, then the lists themselves. The
// conditions under which a list is referenced in the first part and written in the second must
// stay the same, or a reference would be left without its data.
void writeRoom(ChunkBuilder& out, const RoomRecord& r, uint32_t version, const std::vector<RoomLayerRecord>& layers) {
    const bool withLayers = !layers.empty() && version >= 6;
    // The layer reference is written only for record versions above 1, so a room with layers is
    // raised to at least 2: 0 or 1 becomes 2, while 3 stays 3. Format versions below 6 have no
    // place for layers and drop them.
    const int16_t recordVersion = withLayers ? std::max<int16_t>(r.recordVersion, 2) : r.recordVersion;
    out.String(r.name);
    out.String(r.caption);
    out.I32(r.width);
    out.I32(r.height);
    out.I32(r.speed);
    out.I32(r.persistent);
    out.U32(r.colour);
    out.I32(r.showColour);
    out.I32(r.creationCode);
    out.U16(r.flags);
    out.I16(recordVersion);
    const ChunkBuilder::Label backgrounds = out.NewLabel(), views = out.NewLabel(), instances = out.NewLabel(),
                              tiles = out.NewLabel(), layerList = out.NewLabel(), sequenceList = out.NewLabel();
    // Backgrounds and tiles get a zero word when their count is 0 and then have no list. Views and
    // instances are referenced even when empty, and their lists are written with a count of 0.
    r.backgroundCount ? out.Ref(backgrounds) : out.U32(0);
    out.Ref(views);
    out.Ref(instances);
    r.tileCount ? out.Ref(tiles) : out.U32(0);
    if (version >= 6) {
        out.I32(r.physicsWorld);
        for (int32_t v : r.unread) out.I32(v);
        out.F32(r.gravityX);
        out.F32(r.gravityY);
        out.F32(r.pixelsToMetres);
        // Without layers to write, the record's own `layersOffset` goes out as a plain number;
        // sequences do the same with `sequencesOffset`.
        if (recordVersion > 1) withLayers ? out.Ref(layerList) : out.U32(r.layersOffset);
        if (recordVersion > 2) r.sequences.empty() ? out.U32(r.sequencesOffset) : out.Ref(sequenceList);
    }
    // Repeats the conditions under which `sequenceList` was referenced above.
    if (version >= 6 && recordVersion > 2 && !r.sequences.empty()) {
        out.Bind(sequenceList);
        out.U32(uint32_t(r.sequences.size()));
        for (int32_t index : r.sequences) out.I32(index);
    }
    if (r.backgroundCount) writeLegacyList(out, r.backgroundCount, backgrounds);
    out.Bind(views);
    const auto viewLabels = writeOffsetList(out, r.views);
    for (size_t i = 0; i < r.views.size(); ++i) {
        if (!r.views[i]) continue;
        const RoomViewRecord& v = *r.views[i];
        out.Bind(viewLabels[i]);
        // Every view field has the same 4-byte form, so one loop writes the 14 of them, 56 bytes
        // in total. The order in the braces is the order in the file.
        for (int32_t f : {v.visible, v.viewX, v.viewY, v.viewWidth, v.viewHeight, v.portX, v.portY, v.portWidth,
                          v.portHeight, v.borderH, v.borderV, v.speedH, v.speedV, v.followObject})
            out.I32(f);
    }
    out.Bind(instances);
    out.U32(uint32_t(r.instances.size()));
    std::vector<ChunkBuilder::Label> instanceLabels;
    for (size_t i = 0; i < r.instances.size(); ++i) out.Ref(instanceLabels.emplace_back(out.NewLabel()));
    for (size_t i = 0; i < r.instances.size(); ++i) {
        const RoomInstanceRecord& n = r.instances[i];
        out.Bind(instanceLabels[i]);
        out.I32(n.x);
        out.I32(n.y);
        out.I32(n.objectIndex);
        out.I32(n.id);
        out.I32(n.creationCode);
        out.F32(n.scaleX);
        out.F32(n.scaleY);
        out.F32(n.imageSpeed);
        out.I32(n.imageIndex);
        out.U32(n.colour);
        out.F32(n.angle);
        out.I32(n.preCreateCode);
    }
    if (r.tileCount) writeLegacyList(out, r.tileCount, tiles);
    if (withLayers) GameData_WriteRoomLayers(out, layerList, layers);
}
}  // namespace

void GameData_WriteObjects(ChunkBuilder& out, const std::vector<std::optional<ObjectRecord>>& objects,
                           uint32_t formatVersion) {
    const auto labels = writeOffsetList(out, objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        out.Bind(labels[i]);
        writeObject(out, *objects[i], formatVersion);
    }
}

// `layers` matches `rooms` by index, gaps included, and may be shorter; rooms past its end are
// written with the empty list `none`.
void GameData_WriteRooms(ChunkBuilder& out, const std::vector<std::optional<RoomRecord>>& rooms,
                         uint32_t formatVersion, const std::vector<std::vector<RoomLayerRecord>>& layers) {
    const auto labels = writeOffsetList(out, rooms);
    const std::vector<RoomLayerRecord> none;
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (!rooms[i]) continue;
        out.Bind(labels[i]);
        writeRoom(out, *rooms[i], formatVersion, i < layers.size() ? layers[i] : none);
    }
}

// Returns the position of each entry's bytecode, parallel to `entries`. Older formats put the
// bytecode straight behind its entry header; from `kNewCodeFormatVersion` on the headers come
// first and the bytecode is gathered behind them.
std::vector<uint32_t> GameData_WriteCode(ChunkBuilder& out, const std::vector<CodeEntryRecord>& entries,
                                         uint32_t formatVersion) {
    const bool separate = formatVersion >= kNewCodeFormatVersion;
    out.U32(uint32_t(entries.size()));
    std::vector<ChunkBuilder::Label> labels;
    for (size_t i = 0; i < entries.size(); ++i) out.Ref(labels.emplace_back(out.NewLabel()));
    std::vector<uint32_t> relativeFields, bytecode;
    for (size_t i = 0; i < entries.size(); ++i) {
        const CodeEntryRecord& e = entries[i];
        out.Bind(labels[i]);
        out.String(e.name);
        out.U32(e.length);
        if (separate) {
            out.U16(e.localsCount);
            out.U16(e.argumentWord);
            // The distance is not known yet, so a zero is written and its position kept for
            // patching. In the older layout `relativeFields` stays empty, which makes the final
            // loop do nothing.
            relativeFields.push_back(out.I32(0));
            out.U32(e.startOffset);
        } else {
            // The start position is taken before the padding, which brings the next entry to a
            // multiple of 4.
            bytecode.push_back(out.Raw(e.bytecode, e.length));
            out.Align(4);
        }
    }
    // The separate layout keeps the bytecode after all entries, each found relative to its entry.
    for (size_t i = 0; i < relativeFields.size(); ++i) {
        bytecode.push_back(out.Raw(entries[i].bytecode, entries[i].length));
        // The stored distance is measured from this field itself, not from the start of the entry:
        // a field at 112 with bytecode at 200 gets 88.
        out.PatchI32(relativeFields[i], int32_t(bytecode.back()) - int32_t(relativeFields[i]));
        out.Align(4);
    }
    return bytecode;
}

// The count is written only in the newer format; the older one is a bare run of entries. The
// result holds the position of each link's `firstOccurrence` field, not its value, so the field
// can be found again in the output.
std::vector<uint32_t> GameData_WriteFunctions(ChunkBuilder& out, const std::vector<FunctionLinkRecord>& links,
                                              uint32_t formatVersion) {
    if (formatVersion >= kNewCodeFormatVersion) out.U32(uint32_t(links.size()));
    std::vector<uint32_t> first;
    for (const auto& l : links) {
        out.String(l.name);
        out.U32(l.occurrences);
        first.push_back(out.U32(l.firstOccurrence));
    }
    return first;
}

// Returns the positions of the `firstOccurrence` fields in both layouts. The older one has no
// header and omits the instance kind and variable id.
std::vector<uint32_t> GameData_WriteVariables(ChunkBuilder& out, const VariablesRecord& r, uint32_t formatVersion) {
    std::vector<uint32_t> first;
    if (formatVersion < kNewCodeFormatVersion) {
        for (const auto& v : r.entries) {
            out.String(v.name);
            out.U32(v.occurrences);
            first.push_back(out.U32(v.firstOccurrence));
        }
        return first;
    }
    // The start is remembered so that the padding below counts this table alone. With no entries
    // the header takes 12 bytes, and 20 zeros bring it to 32.
    const uint32_t start = out.Size();
    out.U32(r.globalCount);
    out.U32(r.memberCount);
    out.U32(r.flags);
    for (const auto& v : r.entries) {
        out.String(v.name);
        out.I32(v.instanceKind);
        out.I32(v.variableId);
        out.U32(v.occurrences);
        first.push_back(out.U32(v.firstOccurrence));
    }
    // The reader takes a payload under 32 bytes as "no table"; a zero name ends the list, so a short
    // table is padded with zeros to keep its header.
    if (out.Size() - start < 32) out.Zeros(32 - (out.Size() - start));
    return first;
}

// An empty slot gets no record, but it still takes its place in the table, so the scripts after it
// keep their indices.
void GameData_WriteScripts(ChunkBuilder& out, const std::vector<std::optional<ScriptChunkEntry>>& scripts) {
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, scripts);
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (!scripts[i]) continue;
        out.Bind(labels[i]);
        out.String(scripts[i]->name);
        out.I32(scripts[i]->codeIndex);
    }
}

// An empty list still writes its count, so the output is then a single zero word.
void GameData_WriteIdList(ChunkBuilder& out, const std::vector<int32_t>& ids) {
    out.U32(uint32_t(ids.size()));
    for (int32_t id : ids) out.I32(id);
}

void GameData_WriteStringList(ChunkBuilder& out, const std::vector<const char*>& texts) {
    out.U32(uint32_t(texts.size()));
    for (const char* t : texts) out.String(t);
}
