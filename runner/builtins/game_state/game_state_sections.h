#pragma once
// The sections of a saved game that this area writes itself: the run-state block and the rooms
// block (rooms with their views, layers and instances).
#include <cstdint>
#include <unordered_set>

class CRoom;
struct IBuffer;

constexpr int32_t kSavedGameMarker = 852;

void GameState_WriteHeader(IBuffer* buffer);
// False (nothing changed) unless the block starts with the marker and is whole. The saved current
// room index goes to currentRoom: the rooms block makes that room current.
bool GameState_ReadHeader(IBuffer* buffer, int32_t* currentRoom);

// Raises "ERROR: game_save unavailable for rooms using physics" for a live room with a physics world.
void GameState_WriteRooms(IBuffer* buffer);
// The rooms block is read whole before any live room is touched: false (with a console line, the
// live rooms as they were) for a block that is cut short or holds counts its bytes cannot.
bool GameState_ReadRooms(IBuffer* buffer, int32_t currentRoom);
// False, with a console line, when a room read from a save names a shader, sprite, tileset or object
// this game does not have, an instance id outside those the save handed out (100000 to its last
// instance id), or one already taken (by a room checked before with the same set).
bool GameState_CheckRoomReferences(const CRoom& room, int32_t lastInstanceId, std::unordered_set<int32_t>& instanceIds);
