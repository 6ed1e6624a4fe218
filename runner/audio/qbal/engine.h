#pragma once
// Library-wide engine state shared between the engine functions and the parts below them.
#include <cstdint>

#include "runner/audio/qbal/al.h"

// The source name at a voice's source index (0 when the index is outside the array).
ALuint Engine_SourceName(int sourceIndex);
int Engine_NumVoices();
// The AL-style distance model of a falloff model number; -1 (logged) for an unknown one.
ALenum Engine_FalloffToDistanceModel(int model);
// The remembered falloff model number (0 to 8).
int Engine_FalloffModel();
