#pragma once
// The reader of the "ACRV" chunk (animation curves), registered with the shell's chunk walk.
class GameDataFile;
struct GameDataChunk;

void GameData_LoadAnimCurves(const GameDataFile& file, const GameDataChunk& chunk);
