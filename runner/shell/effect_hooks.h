#pragma once
// Where game start and end, the frame update and room changes reach the layer effects, which sit
// above the shell and install these from their own area. Unset hooks do nothing.
struct EffectHooks {
    void (*init)() = nullptr;                   // game start, before the first room is made
    void (*step)() = nullptr;                   // each update, after the mouse events
    void (*roomHook)(const char* name) = nullptr;  // "room_start" after a room's start events, "room_end" as it ends
    void (*clear)() = nullptr;                  // game end, after the rooms are freed
};
void EffectHooks_Install(const EffectHooks& hooks);
const EffectHooks& EffectHooks_Get();
