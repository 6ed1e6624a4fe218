#pragma once
#include <string>

// The start-up banner, printed once the job manager is up and before the game data is read.
std::string Runner_BannerText();
