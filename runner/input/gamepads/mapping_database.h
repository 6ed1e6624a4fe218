#pragma once
// The controller mapping database: records newest first, owned by the database and kept until the
// runner finalises. Loaded at registration from the built-in text, "gamecontrollerdb.txt" and the
// environment; game code adds more. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

struct GamepadMapping;

// The identifier as 32 lower-case hexadecimal digits, in memory order.
std::string GamepadMapping_GUIDText(const uint8_t identifier[16]);
// The newest record for this platform whose GUID equals the identifier's text, ignoring case.
GamepadMapping* GamepadMapping_FindByGUID(const uint8_t identifier[16]);

// Adds every mapping line of the text (lines end at any run of CR and LF; "#" starts a comment
// line); a line that cannot be parsed prints "Unable to parse mapping string - ..." and the rest
// still load. Returns the records added. Null text adds nothing.
int GamepadMapping_ParseText(const char* text, size_t length);
// The file in the save area, else beside the game, through ParseText; 0 when missing.
int GamepadMapping_LoadFile(const char* name);
// One mapping string; false (with the console line) when it cannot be parsed.
bool GamepadMapping_AddString(const char* text);

// The built-in text, then "gamecontrollerdb.txt", then "SDL_GAMECONTROLLERCONFIG" from the
// environment: a later source's record wins over an earlier one for the same GUID.
void GamepadMapping_LoadDatabase();
// Every record as a mapping string followed by "\n", newest first.
std::string GamepadMapping_ListAll();
// At runner finalisation, once no pad holds a record: a next game starts with none.
void GamepadMapping_FreeDatabase();

// The mapping text that ships with the runtime.
extern const char kBuiltinMappingText[];
extern const size_t kBuiltinMappingTextLength;
