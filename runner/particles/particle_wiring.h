#pragma once
// The particle area's hooks into the areas below it: the frame update, the pending pass and room
// changes of the shell, the layer pass's particle-system elements and the reference counts. They
// are installed from this file's static initialiser; naming ParticleWiring_Installed links it.
#include "runner/layers/layer_records.h"

bool ParticleWiring_Installed();
// The layer pass's drawing of a particle-system element.
void ParticleSystem_DrawElement(const CRoomLayer* layer, ParticleSystemElement* element);
