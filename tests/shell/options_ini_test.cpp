/*
 * Feeds small INI texts to the options code and checks which values reach the core state, the
 * sleep margin and the console. Ini parses each text in memory, except in the last test, which
 * writes a real options.ini into the game folder. The order of calls within a test matters: a
 * command line value set midway changes what the same INI text does afterwards.
 */
#include "runner/shell/options_ini.h"

#include <gtest/gtest.h>

#include "runner/core/physics_hooks.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/base/timing.h"
#include "tests/shell/file_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using OptionsIni = vhtest::FileWorld;

std::unique_ptr<IniFile> Ini(const char* text) {
    auto ini = std::make_unique<IniFile>();
    ini->ParseFromString(text);
    return ini;
}

// A margin of -5 is clamped to 0. Once the command line has set 7, the same text leaves 7 in
// place, yet the pair in the options record still replaces it with 2.
TEST_F(OptionsIni, SleepMarginClampsAndLosesToTheCommandLineButNotToTheChunk) {
    Options_ApplyIniDefaults(Ini("[Windows]\nSleepMargin=-5\n").get());
    EXPECT_EQ(Timing_GetSleepMargin(), 0);

    Options_SetCommandLineSleepMargin(7);
    Options_ApplyIniDefaults(Ini("[Windows]\nSleepMargin=-5\n").get());
    EXPECT_EQ(Timing_GetSleepMargin(), 7);

    GameOptions_Reset();
    OptionsRecord record;
    record.pairs = {{"@@SleepMargin", "2"}};
    GameOptions_Apply(record, vhtest::kHeaderVersion);
    EXPECT_EQ(Timing_GetSleepMargin(), 2);
}

// The number 2 and the word True switch an orientation on, while "yes" leaves it off just as False
// does.
TEST_F(OptionsIni, OrientationValues) {
    Options_ApplyIniDefaults(
        Ini("[DEFAULT]\nOrientPortrait=2\nOrientLandscape=yes\nOrientLandscapeFlipped=False\nOrientPortraitFlipped=True\n")
            .get());
    EXPECT_TRUE(Core_State().options.game.orientPortrait);
    EXPECT_FALSE(Core_State().options.game.orientLandscape);
    EXPECT_FALSE(Core_State().options.game.orientLandscapeFlipped);
    EXPECT_TRUE(Core_State().options.game.orientPortraitFlipped);
}

TEST_F(OptionsIni, WindowsKeysYieldToTheirSwitches) {
    Options_ApplyIni(Ini("[Windows]\nVertexBufferMethod=1\nAlternateSyncMethod=1\n").get());
    EXPECT_EQ(Core_State().options.game.vertexBufferMethod, 1);
    EXPECT_TRUE(Core_State().options.game.manualVSync);
    // The 3 is not stored; the setting keeps the 1 from the first call.
    Options_ApplyIni(Ini("[Windows]\nVertexBufferMethod=3\n").get());
    EXPECT_EQ(Core_State().options.game.vertexBufferMethod, 1);

    Options_SetCommandLineVertexBufferMethod(2);
    Options_ApplyIni(Ini("[Windows]\nVertexBufferMethod=0\n").get());
    EXPECT_EQ(Core_State().options.game.vertexBufferMethod, 2);
    // Cleared first, so that the final true can come only from the switch and not from the earlier
    // INI text.
    Core_State().options.game.manualVSync = false;
    Options_SetCommandLineManualVSync();
    Options_ApplyIni(Ini("[Windows]\nAlternateSyncMethod=0\n").get());
    EXPECT_TRUE(Core_State().options.game.manualVSync);
}

TEST_F(OptionsIni, DebugAndTraceOverrideTheCommandLine) {
    Core_State().options.commandLine.trace = true;
    Core_State().options.debugFlags = 0;
    Options_ApplyIniDefaults(Ini("[DEFAULT]\nDebug=1\nTrace=0\n").get());
    EXPECT_TRUE(Core_State().options.commandLine.debug);
    EXPECT_FALSE(Core_State().options.commandLine.trace);
    // The flags were zeroed above, so the exact value shows each bit this call sets.
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000002u);
    EXPECT_TRUE(Physics_AssertsRoutedToErrors());
    Options_ApplyIniDefaults(Ini("[DEFAULT]\nDebug=0\n").get());
    EXPECT_FALSE(Core_State().options.commandLine.debug);
}

TEST_F(OptionsIni, PreGraphicsFilesMustBePlainFilesInTheGameFolder) {
    // The list is split at semicolons and the blanks around hook.so are dropped. It is the one
    // entry that gets joined to the game folder and tried; the failure message is the proof of
    // that attempt.
    Options_ApplyIni(Ini("[a]\nPreGraphicsInitFile=\"/usr/lib/evil.so;../up.so; hook.so ;sub/x.so\"\nPreGraphicsInitArg=go\n"
                         "[b]\nPreGraphicsInitFile=..\n")
                         .get());
    const std::string game = (root / "game").string() + "/";
    EXPECT_TRUE(Printed("Failed to initialized extension, tried files: " + game + "hook.so.\n"));
    EXPECT_TRUE(Printed("PreGraphicsInitFile '/usr/lib/evil.so' is not a file in the game folder - ignored\n"));
    EXPECT_TRUE(Printed("PreGraphicsInitFile '../up.so' is not a file in the game folder - ignored\n"));
    EXPECT_TRUE(Printed("PreGraphicsInitFile 'sub/x.so' is not a file in the game folder - ignored\n"));
    EXPECT_TRUE(Printed("PreGraphicsInitFile '..' is not a file in the game folder - ignored\n"));
    // Section b has no acceptable entry, so it must not cause a second attempt.
    int loads = 0;
    for (const auto& line : vhtest::ConsoleLines()) loads += line.rfind("Failed to initialized extension", 0) == 0;
    EXPECT_EQ(loads, 1);
}

TEST_F(OptionsIni, ReadsTheFileBesideTheGame) {
    std::string path;
    // A bare file name has no folder to look in and gives null. With a folder but no options.ini
    // the result is null too, but the path is still filled in.
    EXPECT_EQ(Options_ReadIni("data.win", &path), nullptr);
    EXPECT_EQ(Options_ReadIni((root / "game" / "data.win").c_str(), &path), nullptr);
    EXPECT_EQ(path, (root / "game" / "options.ini").string());
    // The byte order mark and the CRLF line ends must not hide the section name, or the 3 would
    // not arrive.
    WriteFile(root / "game" / "options.ini", "\xEF\xBB\xBF[Windows]\r\nSleepMargin=3\r\n");
    auto ini = Options_ReadIni((root / "game" / "data.win").c_str(), &path);
    ASSERT_NE(ini, nullptr);
    Options_ApplyIniDefaults(ini.get());
    EXPECT_EQ(Timing_GetSleepMargin(), 3);
    // Null is what Options_ReadIni returns when there is no file, so it has to be accepted here.
    Options_ApplyIniDefaults(nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
