#pragma once
// Linking the loaded code to the runner by name: the "FUNC" and "VARI" chunks patch function and
// variable ids into the bytecode of the "CODE" chunk in place, old-format code is renumbered, and
// the compiled-code descriptor's link entries get their ids.
#include <cstdint>
#include <vector>

#include "runner/shell/compiled_code.h"
#include "runner/core/gamedata/gamedata_file.h"

// Ends the run (exit code 1) after reporting "Error on load\nUnable to find <what> <name>\n".
[[noreturn]] void GameData_LinkFailure(const char* what, const char* name);

// "FUNC": resolves every record's name and writes the id over each occurrence in the chain. An
// unknown name ends the run; an occurrence outside `code` (the "CODE" payload; null: none) or a
// chain that does not advance throws GameDataError.
void GameData_LinkFunctions(GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                            const GameDataChunk* code);
// "VARI": resets the name tables for the chunk, resolves every record and patches its chain. False
// (tables reset, nothing linked) for a payload under 32 bytes.
bool GameData_LinkVariables(GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                            const GameDataChunk* code);

// "CODE": for old-format files renumbers every instruction's opcode in place; new-format code is
// left as it is. Instructions running past the payload throw GameDataError.
void GameData_ConvertCode(GameDataFile& file, const GameDataChunk& chunk, uint32_t version);

// "CODE" against a game whose descriptor asks for it: each row i must name compiled function i (a
// chunk without rows binds nothing and passes); the first row that differs ends the run naming both.
void GameData_CheckCodeRows(const GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                            const CompiledCodeDescriptor& descriptor);

// Old-format opcode -> current opcode (the comparisons 17-22 all become 21).
uint32_t GameData_RenumberInstruction(uint32_t word);

// Resolves the descriptor's variable links (built-in rows or member ids, member names recorded),
// its function links and the id slots of the compiled-function table's rows.
void GameData_LinkCompiledCode(const CompiledCodeDescriptor& descriptor);

// "CODE" of a game without compiled code: hands the rows' bytecode and the string table (the
// "STRG" offsets) to the interpreter; rows that fail its checks are refused with a load error, and
// rows none of which holds bytecode (a data file built for compiled code) end the run saying so.
void GameData_InstallBytecode(const GameDataFile& file, const GameDataChunk& chunk, uint32_t version,
                              const std::vector<uint32_t>& stringOffsets);
