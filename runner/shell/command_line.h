#pragma once
// The runner's command line: the argument splitter, the argument list that parameter_count and
// parameter_string read, and the option table. Options are reset and read again on every run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/input/input_file.h"

// What the command line set for this run (flags the other subsystems read are also pushed to them).
struct RunnerCommandLine {
    bool newCodePath = true;   // "-oldexec" clears it
    bool debug = false;            // "-debug": the overlay shown, physics asserts become errors
    bool trace = false;            // "-trace": every script call is printed
    bool vmTrace = false;          // "-vmtrace": every instruction is printed
    bool extensionTrace = false;   // "-ext": calls into extensions are printed
    bool noAudio = false;          // "-noaudio": no audio device is opened, sounds play silently
    bool noDirectInput = false;  // only the Xbox pads' four gamepad slots
    bool inAWindow = false;       // "-inawindow": the window never starts fullscreen
    bool miniDumps = false;       // "-minidump" (or "-fullminidump"): a crash writes a report
    bool fullMiniDump = false;    // "-fullminidump": that report holds the whole memory map too
    bool headless = false;        // "-headless": no message boxes, no collector, crash reports on; kept across restarts
    bool outputDebugString = false;  // "-outputdebugstring": console lines also go to the debug log
    std::string miniDumpDir;      // "-minidumpdir": where crash reports go; empty: the save folder
    std::string exitGame;        // "-exit": the game started when this one ends
    std::string dir, qbDebugPath;  // accepted, kept, unused
    InputFileOptions inputFile;  // "-record" and "-playback" name the one raw input file
    std::string recordInputFile;  // "-record-input": the played input as script lines
    bool seedGiven = false;       // "-seed n": the game's random numbers start from n
    uint32_t seed = 0;            // that n, as read (base 10, wrapping)
    // "-output" and "-debugoutput": files the console and the debug console are copied to; empty: none.
    std::string outputFile, debugOutputFile;
    std::string profileDumpFile;  // "-profiledump file n": the profiler writes its frames there
    int profileDumpValue = 0;     // that n, handed to the profiler (the seconds it records)
    // "-monitor": -1 primary ("main"), -2 every monitor ("span"), else the monitor index.
    int wallpaperMonitor = -1;
};
constexpr int kMonitorMain = -1;
constexpr int kMonitorSpan = -2;

RunnerCommandLine& Runner_CommandLine();

// The game data file of this run (absolute once the run starts); empty when none is known.
std::string& Runner_GameFilePath();

// The arguments of the last parse, the program path first. The list grows as needed.
const std::vector<std::string>& Runner_ArgumentList();
void Runner_ArgumentListClear();
void Runner_ArgumentListAdd(const std::string& argument);
// parameter_count / parameter_string(i): an index outside the list gives "".
int Runner_ParameterCount();
std::string Runner_ParameterString(int index);

// Longest argument kept; longer ones are cut.
constexpr size_t kArgumentMaxLength = 4095;

// Reads the argument starting at position: skips characters of code 0x20 and below, then copies until
// such a character outside double quotes or the end (a double quote toggles quoting and is dropped).
// The argument goes into *argument (when not null) and onto the argument list. Returns the index just
// after it; at the end of the text no argument is added.
size_t Runner_NextArgument(size_t position, const std::string& commandLine, std::string* argument);

// Splits a command line into its arguments (without touching the argument list).
std::vector<std::string> Runner_SplitCommandLine(const std::string& commandLine);

// Resets the options, then reads every argument of arguments (the program path first; it matches no
// option) and applies the option table. The argument list is rebuilt from them.
void Runner_ParseArguments(const std::vector<std::string>& arguments);
// A new process: every option back to its default, "-headless" and what it switched included.
void Runner_ResetProcessOptions();
// The same for a command line text (the restart command line); an empty text only resets.
void Runner_ParseCommandLine(const std::string& commandLine);
