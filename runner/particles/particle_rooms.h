#pragma once
// Particle systems across room changes: at a room's end systems made not persistent go, persistent
// ones leave the room and remember the name of their layer; when the next room starts they come
// back on the layer of that name (made at their depth when missing), else at their depth.
void ParticleSystem_DetachForRoomEnd();
void ParticleSystem_ReattachAfterRoomStart();
// Pre-initialisation: frees every type and system.
void ParticleSystem_ResetAll();
// The runner's end: every type and system, and the shape textures.
void ParticleSystem_Shutdown();
