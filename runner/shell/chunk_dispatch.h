#pragma once
// The two walks of start-up over the loaded game data: the header pre-scan (which also registers the
// built-ins and links the variables) and the main chunk walk that hands every chunk to its loader
// and then links the compiled code.
#include <cstdint>

#include "runner/shell/loaded_game.h"

// Pre-scan: strings, code list, variables (linked here), extensions, and the header, after which
// "InitVHLFunctions\n" is printed and every built-in category registered. Throws GameDataError.
void Runner_GetHeaderInformation(LoadedGame& game);

// The main walk, then the compiled-code linking. False when a chunk tag was unknown (the other
// chunks are still loaded). Throws GameDataError for a chunk that cannot be read safely.
bool GameData_ProcessChunks(LoadedGame& game);

// "LoadGameData()\n", then GameData_ProcessChunks.
bool LoadGameData();
