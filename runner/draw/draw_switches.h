#pragma once
// Switches of the draw built-ins. Main thread only.

// Whether the frame loop draws the room and presents it (draw_enable_drawevent); on at start.
bool Draw_EventsEnabled();
void Draw_SetEventsEnabled(bool on);
// Vector-sprite anti-aliasing: the switch (off) and its level, clamped to 0..1 (1).
bool Draw_SwfAAEnabled();
void Draw_SetSwfAAEnabled(bool on);
float Draw_SwfAALevel();
void Draw_SetSwfAALevel(float level);
// Skeleton blend modes (off).
bool Draw_SkeletonBlendModesEnabled();
void Draw_SetSkeletonBlendModesEnabled(bool on);
// Start of a run: every switch back to its initial value.
void Draw_ResetSwitches();
