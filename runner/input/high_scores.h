#pragma once
// The legacy high-score table: ten entries, best first, kept for the whole process in
// "hiscore.dat" of the save area (read once at start-up, written once at the end when changed).
#include <cstdint>
#include <string>

constexpr int kHighScoreEntries = 10;

// Every name back to "<nobody>" and every value to 0; the changed flag stays as it is.
void HighScore_Clear();
// Inserts before the first entry with a lower value (equal values keep the older entry first);
// nothing when no entry is lower.
void HighScore_Add(const char* name, int32_t value);
// Entry n, 1 the best; "" and 0 outside 1 to 10.
std::string HighScore_GetName(int n);
int32_t HighScore_GetValue(int n);
// Reads "hiscore.dat" over the table when the file is sound; clears the changed flag.
void HighScore_Load();
// Writes "hiscore.dat" when the table changed since the load.
void HighScore_Save();

// The file's bytes for the table as it stands, and the reading of such bytes into it.
std::string HighScore_Encode();
void HighScore_Decode(const char* bytes, size_t size);
