#pragma once
// The paths of the game data file ("PATH"), read into the path table. Damaged records are reported
// and left empty.
class GameDataFile;
struct GameDataChunk;

void Path_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
