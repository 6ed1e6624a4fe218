#pragma once
// The time-line table: one slot per time line index (a slot may be empty), each with its name. Names
// of time lines from the game data point into the loaded file; names made at run time are owned.
// Deleting a time line moves the later ones down one slot, so their indices drop by one, and the
// table keeps its length.
#include <cstdint>
#include <memory>
#include <vector>

class CTimeLine;
class GameDataFile;
struct GameDataChunk;

// One time line index (part of the asset area's state).
struct TimeLineSlot {
    std::unique_ptr<CTimeLine> timeLine;  // null: an empty slot
    const char* name = nullptr;           // into the game data, or ownedName
    std::unique_ptr<char[]> ownedName;    // a run-time time line's name; null for the game data's
};

// Before the chunks (also on a restart): deletes every time line and name, leaving an empty table.
void TimeLine_Init();
// At shutdown: the same.
void TimeLine_Finalise();
// "TMLN": u32 count, then record offsets (0 for an empty slot). A record that does not fit the file
// prints a console line and leaves its slot empty; a list that does not fit leaves the table empty.
void TimeLine_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
// Prepares every time line's moments; false at the first failure.
bool TimeLine_PrepareAll();

CTimeLine* TimeLine_Get(int32_t index);  // null for a bad index or an empty slot
bool TimeLine_Exists(int32_t index);
int32_t TimeLine_Count();       // slots, empty ones included
int32_t TimeLine_CountValid();  // filled slots
const char* TimeLine_GetName(int32_t index);  // "<undefined>" for a bad index or an empty slot
int32_t TimeLine_Find(const char* name);      // first filled slot with exactly that name, or -1
void TimeLine_ListIds(std::vector<int32_t>& ids);  // appends the filled indices, ascending
// Appends an empty time line named "__newtimeline<index>"; returns its index.
int32_t TimeLine_Add();
bool TimeLine_Delete(int32_t index);
