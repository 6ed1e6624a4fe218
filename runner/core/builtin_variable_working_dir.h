#pragma once
// The working directory the built-in variable reports, computed once from the game file path.
#include <string>

// The first call keeps the game file path up to and including its last "/" (or, without one,
// its last "\") and logs it; later calls do nothing. A path with no separator gives "".
void BuiltinVar_InitWorkingDirectory(const char* gameFilePath);
const std::string& BuiltinVar_WorkingDirectory();
// Forgets the directory (tests, and a restart with another game).
void BuiltinVar_ResetWorkingDirectory();
