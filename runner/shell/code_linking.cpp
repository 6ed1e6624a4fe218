/*
 * Binds loaded code to the runner's ids. In the bytecode, each FUNC or VARI record heads a chain
 * of occurrences: every patched word first holds the distance to the next one and afterwards the
 * resolved id, so a chain can be walked a single time. Old-format code also has its opcodes
 * renumbered in place, once per load, before the interpreter gets it. For compiled code the ids go
 * into slots the descriptor points at. A name the chunks cannot resolve ends the run, and broken
 * offsets raise a game data failure.
 */
#include "runner/shell/code_linking.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/runner_process.h"

namespace {

// Indexed by the old five-bit opcode. Entries 17 to 22 share the value 21, so the table alone
// loses which comparison it was; GameData_RenumberInstruction stores that separately.
constexpr uint32_t kOldOpcodeTable[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                          20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

// Walks an occurrence chain: `patch(word offset)` rewrites the word and returns the distance from
// this occurrence to the next. Every patched word must lie inside the code payload, and the chain
// must move forward, so a corrupt chain can neither write outside the code nor loop.
template <typename Patch>
void WalkChain(const char* name, uint32_t occurrences, uint64_t first, uint64_t wordDelta,
               const GameDataChunk* code, Patch patch) {
    uint64_t occurrence = first;
    for (uint32_t k = 0; k < occurrences; ++k) {
        // The word to patch may sit beside the occurrence: with a delta of 4, an occurrence at
        // 1000 patches bytes 1004 to 1007.
        const uint64_t word = occurrence + wordDelta;
        if (!code || word < code->offset || word + 4 > code->End())
            GameData_Fail("Game data: link of %s at %llu lies outside the code\n", name ? name : "",
                          static_cast<unsigned long long>(word));
        const int64_t distance = patch(word);
        // The last word's distance is not used and so not checked. A chain of 3 occurrences
        // advances twice.
        if (k + 1 < occurrences) {
            if (distance <= 0)
                GameData_Fail("Game data: link chain of %s does not advance at %llu\n", name ? name : "",
                              static_cast<unsigned long long>(occurrence));
            occurrence += uint64_t(distance);
        }
    }
}

// Flipping the sign bit and subtracting it again spreads it upwards. With 28 bits, 0x0FFFFFFF
// becomes 0x07FFFFFF, and taking away 0x08000000 gives -1. The mask treats 32 bits apart because
// shifting a 32-bit value by 32 is undefined.
int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t mask = (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
    const uint32_t sign = 1u << (bits - 1);
    value &= mask;
    return int32_t((value ^ sign) - sign);
}

}  // namespace

void GameData_LinkFailure(const char* what, const char* name) {
    std::string text = std::string("Error on load\nUnable to find ") + what + " " + (name ? name : "") + "\n";
    Error_ShowAndRecord(text.c_str(), false);
    Runner_Exit(1);
}

void GameData_LinkFunctions(GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                            const GameDataChunk* code) {
    const bool newFormat = version >= kNewCodeFormatVersion;
    for (const FunctionLinkRecord& link : GameData_ReadFunctions(file, chunk, version)) {
        int id = -1;
        if (!link.name || !Function_ResolveName(link.name, &id)) GameData_LinkFailure("function", link.name);
        // A new-format occurrence is the word itself; an old-format one lies 4 bytes before it.
        WalkChain(link.name, link.occurrences, link.firstOccurrence, newFormat ? 0 : 4, code, [&](uint64_t word) {
            // The distance must be read before the id overwrites it, or the rest of the chain is
            // lost.
            const uint32_t distance = file.U32(word);
            uint32_t value = uint32_t(id);
            // The offset test keeps the look back inside the payload. When the low half of the
            // preceding word is 0xFFF5 the id gets an extra mark: id 12 is written as 0x500000C.
            // The code pointer needs no test, since WalkChain fails on null before it calls this.
            if (word >= code->offset + 4 && file.U16(word - 4) == 0xFFF5) value |= 0x5000000;
            file.WriteU32(word, value);
            return int64_t(distance);
        });
    }
}

bool GameData_LinkVariables(GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                            const GameDataChunk* code) {
    const VariablesRecord record = GameData_ReadVariables(file, chunk, version);
    if (record.tooSmall) {
        Variable_InitNameTables(0, 0);
        return false;
    }
    const bool newFormat = version >= kNewCodeFormatVersion;
    // The member count is worked out from the chunk's size, so 433 bytes give 440 / 20 = 22. The
    // sum is done in 64 bits so a size near the 32-bit limit cannot wrap.
    if (newFormat) Variable_InitNameTables(int32_t(record.globalCount), int32_t((uint64_t(chunk.size) + 7) / 20));
    for (const VariableLinkRecord& entry : record.entries) {
        int32_t id;
        if (newFormat) {
            // A variable id of -6 overrides the record's instance kind and is passed as the kind
            // as well.
            const int32_t kind = entry.variableId == -6 ? entry.variableId : entry.instanceKind;
            id = Variable_ResolveName(entry.name, kind, entry.variableId);
        } else {
            id = Code_Variable_Find(entry.name);
        }
        if (id < 0) GameData_LinkFailure("variable", entry.name);
        const int distanceBits = newFormat ? 28 : 29;
        WalkChain(entry.name, entry.occurrences, entry.firstOccurrence, 4, code, [&](uint64_t word) {
            const uint32_t old = file.U32(word);
            // The top five bits of the word survive and the low 27 take the id. With id 5,
            // 0xA0000010 becomes 0xA0000005, and the old low bits give a distance of 16.
            file.WriteU32(word, (old & 0xF8000000u) | (uint32_t(id) & 0x07FFFFFFu));
            return int64_t(SignExtend(old, distanceBits));
        });
    }
    return true;
}

// Bits outside the opcode are kept, except that a comparison records which one it was, 1 to 6, in
// the second-lowest byte. For example 0x12000000 holds old opcode 18 and becomes 0x15000200:
// opcode 21, comparison 2.
uint32_t GameData_RenumberInstruction(uint32_t word) {
    const uint32_t oldOpcode = (word >> 24) & 31;
    word = (word & ~(31u << 24)) | (kOldOpcodeTable[oldOpcode] << 24);
    if (oldOpcode >= 17 && oldOpcode <= 22) word = (word & ~0xFF00u) | ((oldOpcode - 16) << 8);
    return word;
}

// Must not run twice over the same code: old opcode 1 becomes 5, and a second pass would turn that
// 5 into 9.
void GameData_ConvertCode(GameDataFile& file, const GameDataChunk& chunk, uint32_t version) {
    if (version >= kNewCodeFormatVersion) return;  // the new format needs no conversion
    for (const CodeEntryRecord& entry : GameData_ReadCode(file, chunk, version)) {
        if (entry.offset == 0) continue;
        // Instructions start 8 bytes after the entry's offset: offset 1000 with length 12 covers
        // 1008 up to 1020. The sums are 64-bit, so a large length cannot wrap past the bounds
        // test.
        const uint64_t start = uint64_t(entry.offset) + 8;
        const uint64_t end = start + entry.length;
        if (end > chunk.End()) GameData_Fail("Game data: code entry at %u runs past the code chunk\n", entry.offset);
        for (uint64_t at = start; at < end;) {
            const uint32_t word = file.U32(at);
            file.WriteU32(at, GameData_RenumberInstruction(word));
            at += 4;
            // Operand bytes are stepped over, since renumbering them as instructions would corrupt
            // constants and linked ids. The test uses the word as it was read.
            if (word & VM_WORD_OPERAND) at += VM_OperandSize(VM_Type1(word));
        }
    }
}

void GameData_CheckCodeRows(const GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                            const CompiledCodeDescriptor& d) {
    if (!d.codeRowsMatchFunctions) return;
    const std::vector<CodeEntryRecord> rows = GameData_ReadCode(file, chunk, version);
    // A data file without code rows binds nothing and runs no compiled code: nothing to mismatch.
    for (size_t i = 0; i < rows.size(); ++i) {
        const char* row = rows[i].name ? rows[i].name : "(none)";
        // A row beyond the last compiled function is compared with "(none)", so a surplus named
        // row fails. Functions beyond the last row are not compared.
        const char* function = i < size_t(d.functionCount) ? d.functions[i].name : "(none)";
        if (std::strcmp(row, function) != 0) {
            const std::string text = "Error on load\nThe game data's code row " + std::to_string(i) + " is " + row +
                                     " but the game's compiled function " + std::to_string(i) + " is " + function +
                                     ": the data file was built for another version of the game\n";
            Error_ShowAndRecord(text.c_str(), false);
            Runner_Exit(1);
        }
    }
}

void GameData_LinkCompiledCode(const CompiledCodeDescriptor& d) {
    for (int32_t i = 0; d.variables && i < d.variableCount; ++i) {
        const VhlVariableLink& link = d.variables[i];
        if (!link.id) continue;
        // An id already in the member range is kept; a lower one is looked up by name. The test
        // below reads the slot again, so a member id found just now is recorded too.
        if (*link.id < VARIABLE_MEMBER_ID_BASE) *link.id = Code_Variable_Find(link.name);
        // Members are entered by name too: a struct literal's members and every other access by
        // name must land on the ids the compiled code reads, not on new ids of their own.
        if (*link.id >= VARIABLE_MEMBER_ID_BASE) Variable_StoreLinkedName(link.name, *link.id);
    }
    // Unlike names in the FUNC chunk, a descriptor link that does not resolve does not end the
    // run.
    for (int32_t i = 0; d.functionLinks && i < d.functionLinkCount; ++i) {
        const VhlVariableLink& link = d.functionLinks[i];
        int id = -1;
        Function_ResolveName(link.name, &id);
        if (link.id) *link.id = id;
    }
    for (int i = 0; i < CompiledFunctions_Count(); ++i) {
        const CompiledFunctionEntry* row = CompiledFunctions_Get(i);
        int id = -1;
        // A slot is written only for a resolved id above 0 and otherwise keeps its value.
        if (row->idSlot && Function_ResolveName(row->name, &id) && id > 0) *row->idSlot = id;
    }
}

void GameData_InstallBytecode(const GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                              const std::vector<uint32_t>& stringOffsets) {
    const std::vector<CodeEntryRecord> rows = GameData_ReadCode(file, chunk, version);
    // Rows without any bytecode name a game's compiled functions: nothing here could run them.
    if (!rows.empty() && std::all_of(rows.begin(), rows.end(), [](const CodeEntryRecord& r) { return r.length == 0; })) {
        // Row 0 exists here: the empty test came first because all_of is true for no rows, and a
        // chunk without rows is accepted.
        const std::string text = "Error on load\nThe game data's " + std::to_string(rows.size()) +
                                 " code rows hold no bytecode (row 0 is " + (rows[0].name ? rows[0].name : "(none)") +
                                 "): the data file is for a game with compiled code, which this runner does not have\n";
        Error_ShowAndRecord(text.c_str(), false);
        Runner_Exit(1);
    }
    std::vector<BytecodeEntry> entries;
    for (const CodeEntryRecord& row : rows) {
        BytecodeEntry e;
        e.name = row.name;
        e.bytecode = row.bytecode;
        e.length = row.length;
        e.localsCount = row.localsCount;
        e.argumentWord = row.argumentWord;
        e.start = row.startOffset;
        // The size before push_back is this row's index. Rows of length 0 get an entry too, so
        // entry numbers and code row numbers stay equal.
        GameData_GetDebugLines(int(entries.size()), &e.lines, &e.source);
        entries.push_back(e);
    }
    std::vector<const char*> strings;
    // The order of the offsets is kept, so string n is the text at offset n of the list. Pointers
    // are handed over, not copied text.
    for (uint32_t offset : stringOffsets) strings.push_back(file.String(offset));
    VMCode_SetEntries(std::move(entries), std::move(strings));
}
