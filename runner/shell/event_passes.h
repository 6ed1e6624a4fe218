#pragma once
// One update of the current room: positions and animation, then the event passes in their fixed
// order with the pending instance changes applied between the groups. The update stops as soon
// as a room change is pending. Passes walk the per-event object lists and skip instances made
// after the pass began (the step stamp).
#include <cstdint>

void Run_Update();
void Run_ProcessPendingInstances();
void Run_UpdateAnimations(class CInstance* instance);

void HandleStep(int32_t number);
void HandleAlarm();
void HandleKeyboard();
void HandleMouse();
void HandleOther();
void HandleKeyboardEvent(int32_t key);
void HandleKeyPressEvent(int32_t key);
void HandleKeyReleaseEvent(int32_t key);
