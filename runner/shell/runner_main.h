#pragma once
// The process entry: the outer loop of runs (repeated once per "-exit" game), pre-initialisation,
// the frame loop and the teardown order after each run.
#include <string>
#include <vector>

struct RunnerEntryOptions {
    bool installCrashHandler = true;  // tests run the entry without touching the process's signals
    bool unflatten = true;            // move "@" files beside the executable into their folders, when
                                      // the game run is the one shipped there
};

// Runs the runner with arguments (the program path first); returns the process exit code.
int Runner_Main(const std::vector<std::string>& arguments, const RunnerEntryOptions& options = {});

// Pre-initialises every subsystem of this runner; true (false would end the process with code 0).
bool Runner_PreInit();
// Input shutdown and the profiler's finish.
void Runner_End();
// Frees every subsystem's run state, in the fixed teardown order.
void Runner_Finalise();
// With an "-exit" game: the next command line ("-game \"<path>\"") goes into *next and true is
// returned; the game's name and the save-area prefix are reset. Otherwise false.
bool Runner_SetupRestart(std::string* next);

// game_end(code): the run ends after this frame and the process returns code.
void Runner_RequestGameEnd(int code);

// The scheduler resolution (this platform has none to set: the period and the lowered sleep margin
// are kept so the built-ins and the frame loop see them). -1 when none is set. One record for the
// start-up and the scheduler_resolution_* built-ins. Ending a resolution restores the margin it
// lowered, unless the margin was set again since.
void Timer_SetResolution(int periodMs);
int Timer_GetResolution();
