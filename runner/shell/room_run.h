#pragma once
// Starting, ending and switching rooms and the game. A change is asked for by storing the pending
// room code (-1 none, a room index, -100/-400 end, -200 restart) and carried out at the end of a tick.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/shell/room_commands.h"  // room_goto, game_end and game_restart

class CInstance;
class CRoom;

// A persistent instance carried to the next room, with the name of the layer it was on.
struct CarriedInstance {
    CInstance* instance = nullptr;  // never null once carried
    std::string layerName;          // re-placed on the layer of that name there; else by its depth
};
std::vector<CarriedInstance>& Run_PersistentList();
// The running room of that index (the current one, or a persistent room kept from a visit); null
// when none.
CRoom* Run_LiveRoom(int32_t index);

void Run_StartGame();
void Run_StartRoom(int32_t index, bool gameStart);
void Run_EndRoom(bool gameEnd);
void Run_SwitchRoom(int32_t index);
// True when the game ends.
bool Run_ChangeRoom();
void Run_EndGame();
// Deletes every live room (process end and restart).
void Run_FreeLiveRooms();

// The live-room array as saved games write and read it: its slot count, and a slot taking a room
// (owned from then on; the room there before is deleted). Making a slot's room current is
// Run_SetCurrentLiveRoom.
int32_t Run_LiveRoomCount();
void Run_ResizeLiveRooms(int32_t count);
void Run_ReplaceLiveRoom(int32_t index, CRoom* room);
// The live room of index becomes the current room (none when there is none).
void Run_SetCurrentLiveRoom(int32_t index);

int32_t Room_NextInstanceId();
int32_t Room_LastInstanceId();
// The last id handed out: id, or the highest id placed in a room when that is higher.
void Room_SetLastInstanceId(int32_t id);

// game_end(code): keeps the exit code, requests the end and prints "###game_end###<code>".
void Game_End(int32_t exitCode);
