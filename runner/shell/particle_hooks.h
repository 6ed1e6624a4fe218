#pragma once
// Where the frame update and room changes reach the particle systems, which sit above the shell and
// install these from their own area. Unset hooks do nothing.
struct ParticleHooks {
    void (*updateAll)() = nullptr;               // after the End Step event
    void (*applyDepthChanges)() = nullptr;       // in the pending-instance pass
    bool (*depthChangesPending)() = nullptr;     // whether applyDepthChanges has anything to do
    void (*detachForRoomEnd)() = nullptr;        // before the ending room lets go of its layers
    void (*reattachAfterRoomStart)() = nullptr;  // once the new room's layers are instantiated
    void (*resetAll)() = nullptr;                // pre-initialisation of a run
    void (*createTextures)() = nullptr;          // once graphics have started
    void (*shutdown)() = nullptr;                // at the runner's end, while the device exists
};
void ParticleHooks_Install(const ParticleHooks& hooks);
const ParticleHooks& ParticleHooks_Get();
