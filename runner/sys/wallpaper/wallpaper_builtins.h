#pragma once
// The live wallpaper's built-ins ("Multiplayer..", after the rollback built-ins) and its read-only
// variables (after the rollback rows).
void Wallpaper_RegisterFunctions();
void Wallpaper_RegisterVariables();
