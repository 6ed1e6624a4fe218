#pragma once
// Global rows over the room, the captions and the current script's arguments. Each registrar
// adds its rows in table order, so it is called where those rows belong.
#include "runner/core/rvalue.h"

void BuiltinVar_RegisterArgumentRows();  // argument, argument0..15, argument_count
void BuiltinVar_RegisterRoomRow();       // room
void BuiltinVar_RegisterRoomOrderRows(); // room_first, room_last
void BuiltinVar_RegisterInstanceCountRows();  // instance_count, instance_id
void BuiltinVar_RegisterCaptionRows();   // show_score, show_lives, show_health, caption_*
// Start values of the captions and switches (also at game start).
void BuiltinVar_ResetCaptions();

// The captions and their switches; show-score-set is true once the game assigned show_score.
struct CaptionValues {
    // The caption_score, caption_lives and caption_health texts; unset until the game sets them.
    RValue score{}, lives{}, health{};
    // show_score, show_lives and show_health; scoreShowSet as said above.
    bool showScore = true, showLives = false, showHealth = false, scoreShowSet = false;
};
CaptionValues& BuiltinVar_Captions();
