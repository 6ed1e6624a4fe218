#pragma once
// The game's compiled-code registry. Every game file registers the functions it defines, the
// variables it names and the built-ins it calls, from a static registrar; the provider hands the
// union to the runner's compiled-code descriptor. The function table is sorted by name, so a code
// index (a row of that table) is the same in every build and in the data file's CODE chunk.
#include <string>
#include <vector>

#include "runner/core/vhl.h"

struct GameCodeRows {
    const VhlFunction* functions = nullptr;
    int functionCount = 0;
    const VhlVariableLink* variables = nullptr;
    int variableCount = 0;
    const VhlVariableLink* builtins = nullptr;  // built-ins and scripts called by id
    int builtinCount = 0;
};

void GameCode_Register(const GameCodeRows& rows);

// One per file: GAME_CODE_REGISTER(kFunctions, kVariables, kBuiltins) with arrays (or nullptr).
struct GameCodeRegistrar {
    explicit GameCodeRegistrar(const GameCodeRows& rows) { GameCode_Register(rows); }
};

// The compiled-function table in row order (sorted by name); duplicate names are refused at the
// first call with a message naming the name.
const std::vector<VhlFunction>& GameCode_Functions();
// Row of a function by name, -1 when the game has none.
int GameCode_FindFunction(const std::string& name);
