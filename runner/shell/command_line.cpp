/*
 * Turns the command line into an argument list and a set of option values, both kept in the
 * shell's process state. A text is first split into arguments; Runner_ParseArguments then resets
 * the options, rebuilds the list and applies the arguments from left to right, so order can
 * matter. Options that take a value move the shared index past it. Settings that other subsystems
 * read are also pushed to them as each option is met, which is why the reset has to write to those
 * places as well as to the struct.
 */
#include "runner/shell/command_line.h"

#include "runner/core/debug/debug_overlay.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runner/audio/audio_interface.h"
#include "runner/net/net_settings.h"
#include "runner/core/code.h"
#include "runner/core/gc.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/standins/runner_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"
#include "runner/shell/game_options.h"
#include "runner/core/files/special_folders.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {
// Input opens the raw input file from the options as parsed here.
const InputFileOptions& InputFileOptionsOfCommandLine() { return Runner_CommandLine().inputFile; }
// The initializer runs for its side effect during static initialization. It hands over a function
// rather than the options, so they are read when asked for, after parsing has filled them.
[[maybe_unused]] const bool g_inputFileInstalled = InputFile_InstallOptions(InputFileOptionsOfCommandLine);
}  // namespace

namespace {

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be negative
// and count as separators.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Reads the value of an option that takes one; an option at the end of the line gets "".
std::string NextValue(const std::vector<std::string>& arguments, size_t& i) {
    // The next argument is taken whatever it looks like: "-game -debug" makes "-debug" the file
    // name and does not turn debugging on. Advancing i keeps the caller's loop from reading the
    // value as an option, and adding it to the list here keeps it visible to parameter_string.
    if (i + 1 >= arguments.size()) return {};
    ++i;
    std::string value = arguments[i].substr(0, kArgumentMaxLength);
    Runner_ArgumentListAdd(value);
    return value;
}

// Only the options the parser owns are reset; "-headless" (and what it switched) holds for the
// process, so a restarted headless run stays headless.
void ResetOptions() {
    // Must be read before the struct is replaced, which clears it.
    const bool headless = Runner_CommandLine().headless;
    Runner_CommandLine() = RunnerCommandLine{};
    Runner_CommandLine().headless = headless;
    // Crash reports stay on only because "-headless" implies them; a "-minidump" from an earlier
    // parse has to be given again.
    Runner_CommandLine().miniDumps = headless;
    Core_State().options.debugFlags = 0;
    Core_State().options.commandLine.debug = false;
    Core_State().options.commandLine.trace = false;
    Core_State().options.commandLine.inAWindow = false;
    Core_State().options.commandLine.liveWallpaper = false;
    Core_State().exec.enabled = true;
    Core_State().exec.trace = false;
    Audio_SetNoAudio(false);
}

// Works on process-wide switches as well as the option struct. ResetOptions leaves those switches
// alone, so they agree with the headless flag it carries over.
void ApplyHeadless() {
    Runner_CommandLine().headless = true;
    Runner_CommandLine().miniDumps = true;
    Core_State().errors.headless = true;
    Runner_SetHeadless(true);
    Win32_SetMessageBoxesShown(false);
    GC_Enable(false);
}

// Applies one argument; returns after consuming any value it takes.
void ApplyOption(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& a = arguments[i];
    RunnerCommandLine& o = Runner_CommandLine();
    if (a == "-debug") {
        // A shipped game (a data.win beside the executable) is never debugged, and a "-game" before
        // "-debug" has chosen a game to run without it.
        if (const std::string& game = Runner_GameFilePath(); !game.empty()) {
            // Both cases ignore the option; the comparison only picks the message. It compares
            // text, so the same file spelled another way gets the second message.
            const bool shipped = game == std::filesystem::path(Runner_GetExePath()).parent_path().string() + "/data.win";
            Console_Printf(shipped ? "-debug ignored: a data.win beside the executable is a shipped game\n"
                                   : "-debug ignored: it must come before -game\n");
            return;
        }
        o.debug = true;
        Core_State().options.commandLine.debug = true;
        Core_State().options.debugFlags = kDebugOverlayShown | kDebugFpsWindow;
        DebugOverlay_Settings().collapsed = kDebugOverlayShown | kDebugFpsWindow;
        Physics_RouteAssertsToErrors(true);
    } else if (a == "-trace") {
        o.trace = true;
        Core_State().options.commandLine.trace = true;
        Core_State().exec.trace = true;
    } else if (a == "-vmtrace") {
        o.vmTrace = true;
    } else if (a == "-ext") {
        o.extensionTrace = true;
    } else if (a == "-noerrors") {
        Core_State().errors.showDialogs = false;
    } else if (a == "-oldexec") {
        // The struct and the core state hold the same choice in two places; ResetOptions turns
        // both back on.
        o.newCodePath = false;
        Core_State().exec.enabled = false;
    } else if (a == "-noaudio") {
        o.noAudio = true;
        Audio_SetNoAudio(true);
    } else if (a == "-nodirectinput") {
        o.noDirectInput = true;
    } else if (a == "-inawindow") {
        o.inAWindow = true;
        Core_State().options.commandLine.inAWindow = true;
    } else if (a == "-minidump") {
        o.miniDumps = true;
    } else if (a == "-fullminidump") {
        o.miniDumps = true;
        o.fullMiniDump = true;
    } else if (a == "-outputdebugstring") {
        o.outputDebugString = true;
        Console_SetDebugStringOutput(true);
    } else if (a == "-minidumpdir") {
        o.miniDumpDir = NextValue(arguments, i);
    } else if (a == "-game") {
        Runner_GameFilePath() = NextValue(arguments, i);
    } else if (a == "-exit") {
        o.exitGame = NextValue(arguments, i);
    } else if (a == "-dir") {
        o.dir = NextValue(arguments, i);
    } else if (a == "-qbdebugpath") {
        o.qbDebugPath = NextValue(arguments, i);
    } else if (a == "-record") {
        o.inputFile.record = true;
        o.inputFile.name = NextValue(arguments, i);
    } else if (a == "-record-input") {
        o.recordInputFile = NextValue(arguments, i);
    } else if (a == "-seed") {
        o.seedGiven = true;
        // The option counts as given even when its value is missing or not a number, and the seed
        // is then 0. "-1" wraps to 4294967295.
        o.seed = uint32_t(std::strtoul(NextValue(arguments, i).c_str(), nullptr, 10));
    } else if (a == "-audiodebug") {
        // Added with OR so that the overlay flags of an earlier "-debug" stay set.
        Core_State().options.debugFlags |= 0x40000010;
    } else if (a == "-networkdebug") {
        Network_Settings().debugDumps = true;
    } else if (a == "-playback") {
        o.inputFile.playback = true;
        // Shares the name with "-record": if both are given, both flags are set and the later name
        // stands.
        o.inputFile.name = NextValue(arguments, i);
    } else if (a == "-output") {
        o.outputFile = NextValue(arguments, i);
        Console_SetOutputFile(kConsoleFileOutput, o.outputFile.c_str());
    } else if (a == "-debugoutput") {
        o.debugOutputFile = NextValue(arguments, i);
        Console_SetOutputFile(kConsoleFileDebugOutput, o.debugOutputFile.c_str());
        Console_SetDummyPrints(true);
    } else if (a == "-headless") {
        ApplyHeadless();
    } else if (a == "-profiledump") {
        // Two values are taken in separate statements so that the file is read before the number.
        // In "-profiledump out 30" the index moves on by two; a missing number reads as 0.
        o.profileDumpFile = NextValue(arguments, i);
        o.profileDumpValue = std::atoi(NextValue(arguments, i).c_str());
    } else if (a == "-sleepmargin") {
        Options_SetCommandLineSleepMargin(std::atoi(NextValue(arguments, i).c_str()));
    } else if (a == "-multivb") {
        Options_SetCommandLineVertexBufferMethod(1);
    } else if (a == "-novb") {
        Options_SetCommandLineVertexBufferMethod(2);
    } else if (a == "-manualvsync") {
        Options_SetCommandLineManualVSync();
    } else if (a == "-wallpaper") {
        Core_State().options.commandLine.liveWallpaper = true;
    } else if (a == "-monitor") {
        const std::string value = NextValue(arguments, i);
        // Text that is neither word goes through atoi, so one with no leading number, or a missing
        // value, selects monitor 0 rather than the default of -1.
        o.wallpaperMonitor = value == "main" ? kMonitorMain : value == "span" ? kMonitorSpan : std::atoi(value.c_str());
    }
    // "-software", "-intel", "-vanillaGFX", "-compresstextures", "-runTest" and anything else: no effect.
}

}  // namespace

RunnerCommandLine& Runner_CommandLine() { return Shell_State().process.commandLine; }

std::string& Runner_GameFilePath() { return Shell_State().process.gameFilePath; }

const std::vector<std::string>& Runner_ArgumentList() { return Shell_State().process.arguments; }
void Runner_ArgumentListClear() { Shell_State().process.arguments.clear(); }
void Runner_ArgumentListAdd(const std::string& argument) { Shell_State().process.arguments.push_back(argument); }

int Runner_ParameterCount() { return int(Shell_State().process.arguments.size()); }

std::string Runner_ParameterString(int index) {
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= int(Shell_State().process.arguments.size())) return {};
    return Shell_State().process.arguments[size_t(index)];
}

size_t Runner_NextArgument(size_t position, const std::string& commandLine, std::string* argument) {
    const size_t length = commandLine.size();
    while (position < length && IsSeparator(commandLine[position])) ++position;
    // Reached when only separators were left, so trailing blanks add no empty argument.
    if (position >= length) return position;
    std::string text;
    bool quoted = false;
    for (; position < length; ++position) {
        const char c = commandLine[position];
        // Quotes may open and close inside an argument: a"b c"d becomes ab cd. An unclosed quote
        // runs to the end of the text.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsSeparator(c)) break;
        // Characters past the limit are dropped but still scanned, so the tail of a long argument
        // does not turn into the next one.
        if (text.size() < kArgumentMaxLength) text += c;
    }
    // An argument of just two quotes arrives here empty and is still added, keeping its place in
    // the list.
    Runner_ArgumentListAdd(text);
    if (argument) *argument = std::move(text);
    return position;
}

// Runner_NextArgument appends to the shared list, so that list is moved aside, used to collect the
// parts and then put back. The loop ends because each call moves on by at least one character.
std::vector<std::string> Runner_SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> saved = std::move(Shell_State().process.arguments);
    // A moved-from vector has unspecified contents, so it is cleared before collecting.
    Shell_State().process.arguments.clear();
    size_t position = 0;
    while (position < commandLine.size()) position = Runner_NextArgument(position, commandLine, nullptr);
    std::vector<std::string> parts = std::move(Shell_State().process.arguments);
    Shell_State().process.arguments = std::move(saved);
    return parts;
}

void Runner_ParseArguments(const std::vector<std::string>& arguments) {
    ResetOptions();
    // With nothing to parse, the options are reset but the argument list of the last parse stays.
    if (arguments.empty()) return;
    Runner_ArgumentListClear();
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The list gets the cut copy while ApplyOption sees the full text. Option names are far
        // shorter than the limit, so matching is the same for both.
        std::string argument = arguments[i].substr(0, kArgumentMaxLength);
        Runner_ArgumentListAdd(argument);
        // Takes i by reference: an option with a value leaves it on that value, and the loop's
        // increment then moves to the next argument.
        ApplyOption(arguments, i);
    }
}

// Clears the headless flag itself, so the next ResetOptions has nothing to carry over.
void Runner_ResetProcessOptions() {
    Runner_CommandLine() = RunnerCommandLine{};
    Core_State().errors.headless = false;
    Runner_SetHeadless(false);
    GC_Enable(true);
}

void Runner_ParseCommandLine(const std::string& commandLine) {
    Runner_ParseArguments(Runner_SplitCommandLine(commandLine));
}
