/*
 * Turns the code entries and the two link tables into plain records. Names and bytecode are
 * pointers into the loaded block, so the records must not outlive it. The format version picks the
 * layout in each reader, and all three must be given the same one. File positions are absolute, so
 * offsets within a chunk get the chunk's own offset added before a read.
 */
#include "runner/shell/gamedata/gamedata_code.h"

std::vector<CodeEntryRecord> GameData_ReadCode(const GameDataFile& file, const GameDataChunk& chunk,
                                               uint32_t formatVersion) {
    const std::vector<uint32_t> offsets = GameDataChunkReader(file, chunk).CountedList(0, "code list");
    std::vector<CodeEntryRecord> entries(offsets.size());
    const bool separate = formatVersion >= kNewCodeFormatVersion;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const uint64_t at = offsets[i];
        // The vector already holds a default row for every offset, so skipping one leaves the
        // later rows at their own index.
        if (at == 0) continue;
        CodeEntryRecord& e = entries[i];
        // The old entry is a name and a length with the bytecode right behind it; the new one adds
        // 12 bytes. The check must come before the reads below.
        file.Require(at, separate ? 20 : 8, "code entry");
        e.offset = uint32_t(at);
        e.name = file.String(file.U32(at));
        e.length = file.U32(at + 4);
        uint64_t code = at + 8;
        if (separate) {
            e.localsCount = file.U16(at + 8);
            e.argumentWord = file.U16(at + 10);
            e.bytecodeRelative = file.I32(at + 12);
            e.startOffset = file.U32(at + 16);
            // The distance is signed, so bytecode may lie before its entry: an entry at 1000 with
            // -512 gives 1012 - 512 = 500. A negative sum wraps to a huge position, which the
            // range check below then receives.
            code = uint64_t(int64_t(at + 12) + e.bytecodeRelative);
        }
        file.Require(code, e.length, "bytecode");
        e.bytecodeOffset = uint32_t(code);
        e.bytecode = file.Data() + code;
    }
    return entries;
}

namespace {
constexpr uint32_t kFunctionRecordSize = 12;
constexpr uint32_t kVariableRecordSize = 20;
constexpr uint32_t kOldVariableRecordSize = 12;

FunctionLinkRecord readLink(const GameDataFile& file, uint64_t at) {
    return {file.String(file.U32(at)), file.U32(at + 4), file.U32(at + 8)};
}
}  // namespace

std::vector<FunctionLinkRecord> GameData_ReadFunctions(const GameDataFile& file, const GameDataChunk& chunk,
                                                       uint32_t formatVersion) {
    GameDataChunkReader in(file, chunk);
    std::vector<FunctionLinkRecord> links;
    uint64_t at = 0;
    // The old layout stores no count, so it follows from the size: 40 bytes hold 3 records and the
    // last 4 bytes are ignored.
    uint64_t count = chunk.size / kFunctionRecordSize;
    if (formatVersion >= kNewCodeFormatVersion) {
        count = in.U32(0);
        at = 4;
        // The product is computed in 64 bits and cannot overflow for a 32-bit count. Checking it
        // before the reserve keeps a damaged count from asking for a huge allocation.
        in.Require(at, count * kFunctionRecordSize, "function records");
    }
    links.reserve(count);
    for (uint64_t i = 0; i < count; ++i, at += kFunctionRecordSize) links.push_back(readLink(file, chunk.offset + at));
    return links;
}

VariablesRecord GameData_ReadVariables(const GameDataFile& file, const GameDataChunk& chunk,
                                       uint32_t formatVersion) {
    VariablesRecord r;
    // Besides marking the record, this early return keeps the subtraction of the 12-byte header
    // further down from wrapping below zero.
    if (chunk.size < 32) {
        r.tooSmall = true;
        return r;
    }
    const uint64_t base = chunk.offset;
    if (formatVersion < kNewCodeFormatVersion) {
        for (uint64_t at = 0; at + kOldVariableRecordSize <= chunk.size; at += kOldVariableRecordSize) {
            const FunctionLinkRecord l = readLink(file, base + at);
            // Old records carry no instance kind or variable id, so both are set to 0.
            r.entries.push_back({l.name, 0, 0, l.occurrences, l.firstOccurrence});
        }
        return r;
    }
    r.globalCount = file.U32(base);
    r.memberCount = file.U32(base + 4);
    r.flags = file.U32(base + 8);
    // The global count sizes the preloaded name table: every global has a record here, so a count
    // beyond the records the chunk holds is damage, not a table to allocate.
    const uint64_t records = (chunk.size - 12) / kVariableRecordSize;
    if (r.globalCount > records)
        GameData_Fail("Game data: %u global variables declared, but the variable chunk holds %llu records\n",
                      r.globalCount, static_cast<unsigned long long>(records));
    // Only whole records are read: a chunk of 60 bytes has them at 12 and 32, and its last 8 bytes
    // are left alone.
    for (uint64_t at = 12; at + kVariableRecordSize <= chunk.size; at += kVariableRecordSize) {
        const uint32_t name = file.U32(base + at);
        // A zero name offset ends the list early, so there may be fewer entries than the chunk has
        // room for.
        if (name == 0) break;
        r.entries.push_back({file.String(name), file.I32(base + at + 4), file.I32(base + at + 8),
                             file.U32(base + at + 12), file.U32(base + at + 16)});
    }
    return r;
}
