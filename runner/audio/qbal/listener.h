#pragma once
// The library's one listener (index 0, "default", mask 1): its record is kept in the library's
// state and sent to the AL-style context on every change and every tick.

// The listener as the game set it.
struct ListenerRecord {
    float position[3] = {};                      // world units
    float velocity[3] = {};                      // world units per second, for Doppler
    float orientation[6] = {0, 0, -1, 0, 1, 0};  // forward, then up; normalised where used
    float gain = 1.0f;                           // 0 and up; multiplies every voice
};

void Listener_Create();
void Listener_Destroy();
void Listener_Send();
