#pragma once

// The game's name: the save area's folder and the window title derive from it.
const char* Game_Name();
