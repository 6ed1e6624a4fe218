#pragma once
// Room changes and the end and restart of the game by command. The frame loop applies the
// pending room after the step (-100 end, -200 restart, -400 end after an error).
#include <cstdint>
#include <vector>

void Command_RoomGoto(int32_t index);
void Command_RoomGotoNext();
void Command_RoomGotoPrevious();
// Runs the game-end list once, then ends the game.
void Command_EndGame();
void Command_RestartGame();
// The game_end built-in: nothing while the game is ending; prints "###game_end###<code>".
void Builtin_GameEnd(int32_t exitCode);
// The "VHEN" list of code indices run once at game end.
void Run_SetGameEndList(const std::vector<int32_t>& codes);
bool Run_GameEnding();
