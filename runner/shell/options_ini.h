#pragma once
// "options.ini" beside the game: pre-graphics extension calls, the "Windows" settings and the
// "DEFAULT" orientation, debug and trace keys. Precedence: the command line wins over "Windows"
// SleepMargin, VertexBufferMethod and AlternateSyncMethod; "DEFAULT" Debug and Trace override the
// command line; the options chunk's "@@SleepMargin", applied later, overrides both.
#include <memory>
#include <string>

#include "runner/shell/ini_file.h"

// Reads "options.ini" from the folder of the game file (path of the game data file). Null when the
// path has no folder or the file is missing; the path read is stored in iniPath.
std::unique_ptr<IniFile> Options_ReadIni(const char* gameFilePath, std::string* iniPath);

// Every section's "PreGraphicsInitFile" extension call, then the "Windows" keys.
void Options_ApplyIni(const IniFile* ini);
// Options_ApplyIni, then the "DEFAULT" keys. Nothing for a null (missing) file.
void Options_ApplyIniDefaults(const IniFile* ini);
// The platform's look at the options file after start-up read it; nothing on this platform.
void Options_PlatformHook(const IniFile* ini);
