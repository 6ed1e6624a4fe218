#pragma once
// game_get_speed: kind 0 the steps per second, kind 1 the microseconds per step; 0 when the game
// clock has no fixed speed or for another kind.
double Game_GetSpeed(int kind);
void GameSpeedFunctions_Register();
