/*
 * Gathers options from the game data and the command line in the core state. GameOptions_LoadChunk
 * decodes the chunk into a record, and GameOptions_Apply spreads its flag word over named fields
 * and storedFlags, copies the values and then walks the name/value pairs. The command-line setters
 * store their value at once and raise a flag beside it, which tells a given value from a default.
 */
#include "runner/shell/game_options.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "runner/core/draw_state.h"
#include "runner/core/base/timing.h"
#include "runner/shell/window.h"
#include "runner/core/core_state.h"

namespace {

bool Bit(uint32_t word, int bit) { return ((word >> bit) & 1u) != 0; }

// Comparing with strcmp or building a std::string from a null pointer is undefined, so a missing
// text is treated as an empty one.
const char* Text(const char* text) { return text ? text : ""; }
}  // namespace


void Options_SetCommandLineSleepMargin(int32_t milliseconds) {
    Timing_SetSleepMargin(milliseconds);
    Core_State().options.commandLine.sleepMarginGiven = true;
}

void Options_SetCommandLineVertexBufferMethod(int32_t method) {
    Core_State().options.game.vertexBufferMethod = method;
    Core_State().options.commandLine.vertexBufferMethodGiven = true;
}

void Options_SetCommandLineManualVSync() {
    Core_State().options.game.manualVSync = true;
    Core_State().options.commandLine.manualVSyncGiven = true;
}

void GameOptions_Apply(const OptionsRecord& record, uint32_t headerVersion) {
    GameOptionsState& o = Core_State().options.game;
    const uint32_t flags = record.flags;
    const bool newLayout = record.newLayout;

    // The command line's window request wins over the stored flag.
    o.fullscreen = Bit(flags, 0) && !Core_State().options.commandLine.inAWindow;
    o.showCursor = Bit(flags, 4);
    o.altEnterTogglesFullscreen = Bit(flags, 9);
    o.freezeWhenInactive = Bit(flags, 15);
    o.errorsAbort = Bit(flags, 21);
    // These bits have no named field and are kept under their own bit number. Bits 2, 7 and 19 are
    // not kept at all.
    for (int bit : {1, 3, 5, 6, 8, 10, 11, 12, 13, 14, 16, 17, 18, 20, 22}) o.storedFlags[bit] = Bit(flags, bit);
    // Assigned even when the version is too low, so that the bit then reads false and no value
    // from an earlier record remains.
    o.storedFlags[23] = headerVersion >= 5 && Bit(flags, 23);
    o.storedFlags[24] = newLayout && Bit(flags, 24);
    o.storedFlags[25] = newLayout && Bit(flags, 25);
    // Unlike the stored bits above, these three keep their previous values when the record has the
    // old layout.
    if (newLayout) {
        o.collisionOption = Bit(flags, 27);
        o.noFileSandbox = Bit(flags, 28) && !Core_State().options.commandLine.liveWallpaper;
        o.copyOnWriteArrays = Bit(flags, 29);
    }
    o.optionValueA = record.valueA;
    o.windowColour = record.windowColour;
    o.optionValueB = record.valueB;
    o.optionValueC = record.valueC;
    o.loadingImage = Text(record.loadingImage);
    o.loadingAlpha = record.loadingAlpha != 0 ? 1 : 0;
    // The window gets the colour with its top byte set to 255, so 0x00112233 becomes 0xFF112233;
    // the options keep the word as read.
    Window_SetColour(record.windowColour | 0xFF000000u);

    // The two lists run in parallel, a name and its value sharing one index, so they must be
    // cleared and extended together.
    o.extraOptionNames.clear();
    o.extraOptionValues.clear();
    for (const auto& [rawName, rawValue] : record.pairs) {
        const char* name = Text(rawName);
        const char* value = Text(rawValue);
        if (!std::strcmp(name, "@@SleepMargin")) {
            Timing_SetSleepMargin(std::atoi(value));
        } else if (!std::strcmp(name, "@@DrawColour")) {
            // Base 0 accepts decimal, 0x and leading-zero octal text: 255 and 0xFF give the same
            // colour. Text that is not a number gives 0.
            o.defaultDrawColour = static_cast<uint32_t>(std::strtoul(value, nullptr, 0));
            Core_State().draw.colour = Core_State().draw.initialColour = o.defaultDrawColour;
        } else if (!std::strcmp(name, "@@VersionMajor")) {
            o.versionMajor = std::atoi(value);
        } else if (!std::strcmp(name, "@@VersionMinor")) {
            o.versionMinor = std::atoi(value);
        } else if (!std::strcmp(name, "@@VersionBuild")) {
            o.versionBuild = std::atoi(value);
        } else if (!std::strcmp(name, "@@VersionRevision")) {
            o.versionRevision = std::atoi(value);
        } else {
            o.extraOptionNames.emplace_back(name);
            o.extraOptionValues.emplace_back(value);
        }
    }
}

bool GameOptions_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk, uint32_t headerVersion) {
    OptionsRecord record;
    if (!GameData_ReadOptions(file, chunk, headerVersion, record)) return false;
    GameOptions_Apply(record, headerVersion);
    return true;
}
