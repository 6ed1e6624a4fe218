/*
 * Turns a caught game data error into one console error line.
 */
#include "runner/assets/load_report.h"

#include <string>

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/base/console_error.h"

void Assets_ReportBadData(const char* chunk, const char* what, const GameDataError& error, const char* outcome) {
    // Trailing newlines are trimmed so that the outcome stays on the same line.
    std::string reason = error.what();
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    Console_Error("%s: %s: %s; %s\n", chunk, what, reason.c_str(), outcome);
}
