#pragma once
// Reports of the game code that are not runtime errors (a save that could not be written, a saved
// file that did not parse): a console line, and the listener (the headless harness) sees each.
#include <functional>
#include <string>

using GameReportListener = std::function<void(const std::string& kind, const std::string& text)>;

void Game_Report(const std::string& kind, const std::string& text);
// The same for a fault the player should hear of: the line goes to standard error.
void Game_ReportError(const std::string& kind, const std::string& text);
void Game_SetReportListener(GameReportListener listener);
