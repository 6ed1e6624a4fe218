#pragma once
// The library's one listener (index 0, "default", mask 1): its record is kept in the library's
// state and sent to the AL-style context on every change, and by the tick to a context that has not
// had it yet.

struct ALCcontext_struct;

// The listener as the game set it.
struct ListenerRecord {
    float position[3] = {};                      // world units
    float velocity[3] = {};                      // world units per second, for Doppler
    float orientation[6] = {0, 0, -1, 0, 1, 0};  // forward, then up; normalised where used
    float gain = 1.0f;                           // 0 and up; multiplies every voice
    const ALCcontext_struct* sentTo = nullptr;   // the context holding the values above; null: none yet
};

void Listener_Create();
void Listener_Destroy();
void Listener_Send();
// The tick's send: only a context that does not hold the record's values yet is sent them.
void Listener_SendIfUnsent();
// A context going away: the record no longer counts as sent to it (its address may be reused).
void Listener_ForgetContext(const ALCcontext_struct* context);
