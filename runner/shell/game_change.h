#pragma once
// game_change: starts this executable again as a new runner in another working folder, hands it the
// shared runner block (window and display record) and ends this process once the new runner has
// shown its first frame.
#include <string>
#include <vector>

// The work of the built-in (first argument the working directory, second the launch parameters).
// Returns to the game only when the new runner cannot be started (or there is no shared block to
// hand over); otherwise it ends the process through the block's exit hook.
void Runner_GameChange(const char* workingDirectory, const char* launchParameters);

// The launch parameters as an argument vector: white space separates, double quotes group (and are
// dropped; a quoted empty text is an argument). Nothing else is special: no shell sees them.
std::vector<std::string> GameChange_SplitArguments(const char* parameters);
// The current folder with the given working directory appended.
std::string GameChange_WorkingFolder(const std::string& current, const char* workingDirectory);

// Waits until the hand-over counter differs from `remembered`, polling; stops too when the child has
// ended first. Returns the code this process should end with: 0 after a hand-over, else the child's
// non-zero exit code, or 1 (printed on the console).
int GameChange_WaitForHandOver(int childProcess, int remembered);

// What runs between a successful start and the wait: audio and the graphics device go. Tests
// replace it (null restores the default).
using GameChangeShutdown = void (*)();
GameChangeShutdown GameChange_SetShutdown(GameChangeShutdown shutdown);
