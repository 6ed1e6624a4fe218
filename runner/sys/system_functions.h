#pragma once
// The system built-ins of the pointer, events, game speed, GUI, OS, debugging, extension stubs and
// the platform rows. None has a category of its own: all belong to "Misc..".
void SystemFunctions_RegisterMisc();
