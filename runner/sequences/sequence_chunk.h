#pragma once
// The reader of the "SEQN" chunk, registered for the chunk walk: each listed sequence is made in the
// table slot of its list position and marked as coming from the game data.
class GameDataFile;
struct GameDataChunk;

void GameData_LoadSequences(const GameDataFile& file, const GameDataChunk& chunk);
