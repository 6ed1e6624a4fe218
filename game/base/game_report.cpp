/*
 * Prints a report to the console, by the ordinary or the error call, then hands the same kind and
 * text to the single listener when one is set.
 */
#include "game/base/game_report.h"

#include "runner/core/base/console.h"
#include "runner/core/base/console_error.h"

namespace {
GameReportListener& Listener() {
    static GameReportListener listener;
    return listener;
}
}  // namespace

void Game_Report(const std::string& kind, const std::string& text) {
    Console_Printf("%s: %s\n", kind.c_str(), text.c_str());
    if (Listener()) Listener()(kind, text);
}

void Game_ReportError(const std::string& kind, const std::string& text) {
    Console_Error("%s: %s\n", kind.c_str(), text.c_str());
    if (Listener()) Listener()(kind, text);
}

// An empty listener turns forwarding off.
void Game_SetReportListener(GameReportListener listener) { Listener() = std::move(listener); }
