#pragma once
// The prize as the bag and the prize display write it: "+" and the amount as game code writes a
// number (no decimals for a whole one).
#include <string>

#include "game/base/game_code.h"

std::string PrizeLabel(QBObjectBase* self, const RValue& prize);
