#pragma once
// A game data file that cannot be read safely: wrong outer size, a chunk or record running past the
// end of the block, an offset or count that does not fit. The message is the text to report.
#include <stdexcept>
#include <string>

class GameDataError : public std::runtime_error {
public:
    explicit GameDataError(const std::string& message) : std::runtime_error(message) {}
};

// Formats a message (printf style) and throws it as a GameDataError.
[[noreturn]] void GameData_Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
