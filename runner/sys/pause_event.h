#pragma once
// The pause event: a request keeps it registered for the frame that follows; the next frame without
// a new request unregisters it. Both changes are printed on the debug console.
void PauseEvent_Request();
// Once per frame, in the input phase.
void PauseEvent_Update();
bool PauseEvent_IsRegistered();
void PauseEvent_Reset();
