#pragma once
// Writers for the records the runner's reader understands; each takes the reader's own record type,
// so what is written is exactly what reads back. Texts are pooled, offsets patched by the writer.
#include <cstdint>
#include <optional>
#include <vector>

#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "runner/shell/gamedata/gamedata_lists.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/core/gamedata/gamedata_options.h"
#include "runner/layers/gamedata_layers.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "tools/gamedata/chunk_builder.h"

// Writes "u32 count, then a reference per entry" and returns the labels, one per entry (entries that
// are empty get offset 0 and an unused label).
template <typename T>
std::vector<ChunkBuilder::Label> GameData_WriteOffsetList(ChunkBuilder& out, const std::vector<std::optional<T>>& items) {
    out.U32(uint32_t(items.size()));
    std::vector<ChunkBuilder::Label> labels;
    for (const auto& item : items) {
        labels.push_back(out.NewLabel());
        if (item)
            out.Ref(labels.back());
        else
            out.U32(0);
    }
    return labels;
}

// "GEN8" in the layout of record.version (room order placed for that version's band).
void GameData_WriteGeneral(ChunkBuilder& out, const GeneralRecord& record);
// "OPTN": the new layout (marker -1, layout version 2), or the old one with one i32 per option.
void GameData_WriteOptions(ChunkBuilder& out, const OptionsRecord& record);
void GameData_WriteOptionsOld(ChunkBuilder& out, const OptionsRecord& record);
// "OBJT": records for the filled entries, offset 0 for the empty ones.
void GameData_WriteObjects(ChunkBuilder& out, const std::vector<std::optional<ObjectRecord>>& objects,
                           uint32_t formatVersion);
// One event record {number, action count, first action} whose single action carries the code index;
// a code index below 0 writes an event without action.
void GameData_WriteEventRecord(ChunkBuilder& out, int32_t number, int32_t codeIndex);
// "ROOM": records with their view and instance lists; non-zero background and tile counts write
// legacy lists of that many empty entries. A room with an entry in `layers` that is not empty gets
// that layer list and is written as record version 2 (or its own when higher; format version 6 up).
void GameData_WriteRooms(ChunkBuilder& out, const std::vector<std::optional<RoomRecord>>& rooms,
                         uint32_t formatVersion, const std::vector<std::vector<RoomLayerRecord>>& layers = {});
// "CODE": entries in the given order (the compiled-function table's order). Returns the payload
// position of each entry's bytecode.
std::vector<uint32_t> GameData_WriteCode(ChunkBuilder& out, const std::vector<CodeEntryRecord>& entries,
                                         uint32_t formatVersion);
// "FUNC" and "VARI". Each returns the payload position of every entry's first-occurrence field.
std::vector<uint32_t> GameData_WriteFunctions(ChunkBuilder& out, const std::vector<FunctionLinkRecord>& links,
                                              uint32_t formatVersion);
std::vector<uint32_t> GameData_WriteVariables(ChunkBuilder& out, const VariablesRecord& record, uint32_t formatVersion);
// "SCPT": a record per script {name, code index}, offset 0 for an empty slot.
void GameData_WriteScripts(ChunkBuilder& out, const std::vector<std::optional<ScriptChunkEntry>>& scripts);
// "GLOB", "VHEN": u32 count and the ids. "FEAT": u32 count and string offsets.
void GameData_WriteIdList(ChunkBuilder& out, const std::vector<int32_t>& ids);
void GameData_WriteStringList(ChunkBuilder& out, const std::vector<const char*>& texts);
