#pragma once
// Native extensions. This runner never loads a shared library: the game's extension packages are
// not read, so no extension function exists, initialisation and finalisation have nothing to run,
// and a call of an extension function id is an error.
#include <cstdint>

class QBObjectBase;
struct RValue;
struct GameDataChunk;
class GameDataFile;

// Loading a native library before graphics start ("options.ini" PreGraphicsInitFile). files:
// candidate paths separated by ';'. Always prints the failure line and gives false.
bool Extension_LoadFromCandidates(const char* files, const char* functionName, const char* argument);

// The "EXTN" chunk: its packages are skipped with a console line; BindAll has nothing to bind.
void Extension_ReadPackages(const GameDataFile& file, const GameDataChunk& chunk);
void Extension_BindAll();

// Nothing to run: both give true so the game starts and ends normally.
bool Extension_Initialize();
bool Extension_Finalize();

// Index of the extension function called name over every package, -1 when none. No package is
// read, so only names added through ExtensionNames_Add (tests of the resolver) are ever found.
int Extension_FindFunction(const char* name);
void ExtensionNames_Add(const char* name);
void ExtensionNames_Clear();

// Calls extension function index: raises "Extension function %d is not available: this runner
// loads no extensions" and leaves result undefined.
void Extension_Call(QBObjectBase* self, QBObjectBase* other, int index, int argc, RValue* args, RValue* result);
