#pragma once
// The head's speech and eating state, set up by its Create.
#include "game/base/game_code.h"

namespace cook {
// The voice and chewing memories and the start values of snd and snd_eat.
void InitSpeech(QBObjectBase* head, QBObjectBase* other);
}  // namespace cook
