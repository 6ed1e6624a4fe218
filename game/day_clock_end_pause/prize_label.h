#pragma once
// A number as game code writes it (string(): no decimals for a whole one) after a prefix: the prize
// as the bag and the prize display write it ("+" and the amount), a rating ("%"), a price paid ("-").
#include <string>

#include "game/base/game_code.h"

std::string NumberText(QBObjectBase* self, const char* prefix, const RValue& number);
inline std::string PrizeLabel(QBObjectBase* self, const RValue& prize) { return NumberText(self, "+", prize); }
