#pragma once
// The particle-system elements of the layer pass: the particle area, built on this one, installs
// their drawing; without it such elements draw nothing.
struct CRoomLayer;
struct ParticleSystemElement;

using ParticleElementDraw = void (*)(const CRoomLayer* layer, ParticleSystemElement* element);
// Returns true, so an installer can be a static initialiser's value.
bool Draw_InstallParticleElementDrawing(ParticleElementDraw draw);
