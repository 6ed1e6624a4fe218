#pragma once
// The links a data file's code needs, computed from the names each code entry's instructions use
// (the manifest's `variables`, `functions` and `texts` of a code entry): the variable and function
// chains through the code (VARI, FUNC) and the string-table index of every pushed text.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runner/shell/gamedata/gamedata_code.h"
#include "tools/gamedata/chunk_builder.h"

class ManifestNode;

// One entry's uses: {instruction offset in the entry's bytecode, name or text}.
struct CodeNames {
    std::vector<std::pair<uint32_t, std::string>> variables, functions, texts;
    bool Empty() const { return variables.empty() && functions.empty() && texts.empty(); }
};

// Reads a code entry's three lists; each use must name the start of an instruction that takes it
// (a variable push or pop, a call, a push of a text), else the manifest is refused naming the use.
CodeNames GameData_ReadCodeNames(const ManifestNode& entry, const std::vector<uint8_t>& bytecode);

// Gives every text the code pushes a string-table index after `placed` (the texts that take the
// first indices, kept in order), writes the indices into the bytecode, and returns the new list of
// placed texts.
std::vector<std::string> GameData_NumberCodeTexts(std::vector<std::string> placed, const std::vector<CodeNames>& names,
                                                  std::vector<std::vector<uint8_t>>& bytecode);

// The link records of the written code: one per name, its occurrences chained in file order through
// the instructions' operands in `code` (the CODE chunk, whose entry i has its bytecode at payload
// position bytecodeAt[i]). `first` holds each record's first occurrence as a CODE payload position,
// for the writer to make absolute. The records' names point into `names`.
struct CodeLinks {
    std::vector<VariableLinkRecord> variables;
    std::vector<uint32_t> variableFirst;
    std::vector<FunctionLinkRecord> functions;
    std::vector<uint32_t> functionFirst;
};
CodeLinks GameData_ChainCodeNames(ChunkBuilder& code, const std::vector<uint32_t>& bytecodeAt,
                                  const std::vector<CodeNames>& names);
