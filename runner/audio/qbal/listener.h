#pragma once
// The library's one listener (index 0, "default", mask 1): its record is kept here and sent to the
// AL-style context on every change and every tick.
void Listener_Create();
void Listener_Destroy();
void Listener_Send();
