#pragma once
// Registers the 116 sound built-ins in their fixed order.
void SoundFunctions_Init();
