/*
 * Finds options.ini beside the game file, parses it and copies its settings into the core state.
 * Options_ReadIni produces the parsed file, and Options_ApplyIniDefaults first runs
 * Options_ApplyIni for the extension calls and the "Windows" keys, then applies the "DEFAULT"
 * keys. The command line has to be parsed before that, because its "given" flags decide whether a
 * "Windows" key is used. Both apply functions accept null, so the result of a failed read can be
 * passed straight on.
 */
#include "runner/shell/options_ini.h"

#include <cstdlib>
#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/core/extensions.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/base/console.h"
#include "runner/shell/game_options.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/base/timing.h"
#include "runner/core/core_state.h"

namespace {
constexpr uint32_t kIniDebugFlags = 0x40000002u;

// Null means the key is absent, which differs from a key with an empty value. The pointer refers
// to text inside ini and lasts no longer than it does.
const char* Value(const IniFile* ini, const char* section, const char* key) {
    const IniKey* found = ini->FindKey(section, key);
    return found ? found->value.c_str() : nullptr;
}

// A slash or backslash anywhere disqualifies the name, as do an empty name, "." and "..".
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The extension candidates may only be plain files in the game's folder, so a shared options file
// can never make the runner load a library from anywhere else (or from the library search path).
std::string CandidatesInGameFolder(const std::string& list) {
    std::string candidates;
    size_t start = 0;
    // The list is split at semicolons and each entry is trimmed of spaces and tabs. "a.dll;
    // sub/b.dll" keeps the first entry, prefixed with the game folder, and logs the second as
    // ignored. An empty entry, as after a trailing semicolon, is dropped without a message.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.erase(0, 1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
        if (IsPlainFileName(entry)) {
            if (!candidates.empty()) candidates += ';';
            // No separator is added here, so the folder string must already end in one.
            candidates += Runner_GetGameFolder() + entry;
        } else if (!entry.empty()) {
            Console_PrintfDebug("PreGraphicsInitFile '%s' is not a file in the game folder - ignored\n", entry.c_str());
        }
        // After the last entry this becomes list.size() + 1, which ends the loop.
        start = end + 1;
    }
    return candidates;
}

// A missing key keeps the current setting. "True" and "False" must match exactly; other text
// counts by its leading number, so "1" is true and "0" is false.
bool Orientation(const char* value, bool current) {
    if (!value) return current;
    if (!std::strcmp(value, "True")) return true;
    if (!std::strcmp(value, "False")) return false;
    return std::atoi(value) != 0;
}
}  // namespace

std::unique_ptr<IniFile> Options_ReadIni(const char* gameFilePath, std::string* iniPath) {
    std::string path = gameFilePath ? gameFilePath : "";
    // A backslash is looked for only when the path has no forward slash. "games/demo/data.win"
    // leads to "games/demo/options.ini".
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) slash = path.find_last_of('\\');
    if (slash == std::string::npos) return nullptr;
    path = path.substr(0, slash) + "/options.ini";
    // Stored before the read, so the caller learns which path was tried even when the file is
    // missing.
    if (iniPath) *iniPath = path;
    Console_Dummy().Output("Checking if INIFile exists at %s\n", path.c_str());
    // The runner names this file itself (it is not a game's name for a file), so it is read as it is.
    int32_t size = 0;
    char* text = LoadSave_ReadFile(path.c_str(), &size);
    if (!text) return nullptr;
    Console_Dummy().Output("INIFile %s Exists, loading....\n", path.c_str());
    auto ini = std::make_unique<IniFile>();
    ini->ParseFromString(std::string_view(text, static_cast<size_t>(size)));
    // The buffer is released only after parsing, which reads it through a view rather than a copy.
    VH_FREE(text);
    return ini;
}

void Options_ApplyIni(const IniFile* ini) {
    if (!ini) return;
    // Every section may carry its own extension call, not just one fixed section.
    for (const auto& [name, section] : ini->Sections()) {
        auto file = section.keys.find("PreGraphicsInitFile");
        if (file == section.keys.end()) continue;
        auto argument = section.keys.find("PreGraphicsInitArg");
        std::string candidates = CandidatesInGameFolder(file->second.value);
        // When no entry survives the file name check, the extension call is skipped for this
        // section.
        if (candidates.empty()) continue;
        // Without a "PreGraphicsInitArg" key the function receives an empty string.
        Extension_LoadFromCandidates(candidates.c_str(), "PreGraphicsInitialisation",
                                     argument == section.keys.end() ? "" : argument->second.value.c_str());
    }
    GameOptionsState& o = Core_State().options.game;
    if (const char* method = Value(ini, "Windows", "VertexBufferMethod"); method && !Core_State().options.commandLine.vertexBufferMethodGiven) {
        int value = std::atoi(method);
        // Values outside 0 to 2 leave the earlier setting in place.
        if (value >= 0 && value <= 2) o.vertexBufferMethod = value;
    }
    if (const char* sync = Value(ini, "Windows", "AlternateSyncMethod"); sync && !Core_State().options.commandLine.manualVSyncGiven)
        o.manualVSync = std::atoi(sync) != 0;
    if (const char* margin = Value(ini, "Windows", "SleepMargin"); margin && !Core_State().options.commandLine.sleepMarginGiven) {
        Timing_SetSleepMargin(std::atoi(margin));  // negative values become 0
    }
}

void Options_ApplyIniDefaults(const IniFile* ini) {
    if (!ini) return;
    // Runs before the "DEFAULT" keys, so extension calls happen before those settings change.
    Options_ApplyIni(ini);
    GameOptionsState& o = Core_State().options.game;
    o.orientLandscape = Orientation(Value(ini, "DEFAULT", "OrientLandscape"), o.orientLandscape);
    o.orientLandscapeFlipped = Orientation(Value(ini, "DEFAULT", "OrientLandscapeFlipped"), o.orientLandscapeFlipped);
    o.orientPortrait = Orientation(Value(ini, "DEFAULT", "OrientPortrait"), o.orientPortrait);
    o.orientPortraitFlipped = Orientation(Value(ini, "DEFAULT", "OrientPortraitFlipped"), o.orientPortraitFlipped);
    if (const char* debug = Value(ini, "DEFAULT", "Debug")) {
        Core_State().options.commandLine.debug = std::atoi(debug) != 0;
        // Turning debug on also sets the debug flags and routes physics asserts to errors. A value
        // of 0 clears only the debug option and leaves those two as they were.
        if (Core_State().options.commandLine.debug) {
            Core_State().options.debugFlags = kIniDebugFlags;
            Physics_RouteAssertsToErrors(true);
        }
    }
    if (const char* trace = Value(ini, "DEFAULT", "Trace")) Core_State().options.commandLine.trace = std::atoi(trace) != 0;
}

void Options_PlatformHook(const IniFile*) {}
