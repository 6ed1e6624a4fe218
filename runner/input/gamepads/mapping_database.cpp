/*
 * Collects controller mappings from text and finds the one for a given controller. Every source
 * goes through GamepadMapping_ParseString, and Add appends the resulting record. An older record
 * with the same GUID is not replaced: the list grows at the back and is searched from there, so
 * loading order decides which one wins. GamepadMapping_FindByGUID hands out plain pointers, which
 * die with GamepadMapping_FreeDatabase.
 */
#include "runner/input/gamepads/mapping_database.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/input/gamepads/gamepad_mapping.h"
#include "runner/input/gamepads/gamepad_state.h"

namespace {
void Add(std::unique_ptr<GamepadMapping> mapping) {
    mapping->databaseOwned = true;
    Gamepad_State().mappings.push_back(std::move(mapping));
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

std::string GamepadMapping_GUIDText(const uint8_t identifier[16]) {
    char text[33];
    // Each byte writes two digits and a terminator, and the next byte overwrites that terminator:
    // 32 digits and the last terminator fill the 33 characters. Byte 0x5E becomes "5e".
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", identifier[i]);
    return text;
}

GamepadMapping* GamepadMapping_FindByGUID(const uint8_t identifier[16]) {
    const std::string guid = GamepadMapping_GUIDText(identifier);
    const auto& records = Gamepad_State().mappings;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if ((*it)->platform == kMappingWindows && strcasecmp((*it)->guid.c_str(), guid.c_str()) == 0)
            return it->get();
    return nullptr;
}

int GamepadMapping_ParseText(const char* text, size_t length) {
    if (!text) return 0;
    const std::string_view all(text, length);
    int added = 0;
    for (size_t start = 0; start < all.size();) {
        size_t end = start;
        while (end < all.size() && !IsLineEnd(all[end])) ++end;
        // The parser takes terminated text and a view into the middle of the buffer has no
        // terminator, so the line is copied.
        const std::string line(all.substr(start, end - start));
        while (end < all.size() && IsLineEnd(all[end])) ++end;
        // The whole run of line ends has been passed, so CR LF counts as one break. This must come
        // before the comment check, whose continue would otherwise read the same line forever.
        start = end;
        if (!line.empty() && line[0] == '#') continue;
        if (auto mapping = GamepadMapping_ParseString(line.c_str())) {
            Add(std::move(mapping));
            ++added;
        } else {
            Console_Printf("Unable to parse mapping string - %s\n", line.c_str());
        }
    }
    return added;
}

int GamepadMapping_LoadFile(const char* name) {
    int32_t size = 0;
    char* bytes = File_LoadFromSaveOrRead(name, &size);
    if (!bytes) return 0;
    // A negative size counts as 0, because converting it to size_t would give a huge length.
    const int added = GamepadMapping_ParseText(bytes, size_t(size > 0 ? size : 0));
    VH_FREE(bytes);
    return added;
}

bool GamepadMapping_AddString(const char* text) {
    auto mapping = GamepadMapping_ParseString(text);
    if (!mapping) {
        Console_Printf("Unable to parse mapping string - %s\n", text ? text : "");
        return false;
    }
    Add(std::move(mapping));
    return true;
}

void GamepadMapping_LoadDatabase() {
    GamepadMapping_ParseText(kBuiltinMappingText, kBuiltinMappingTextLength);
    GamepadMapping_LoadFile("gamecontrollerdb.txt");
    if (const char* value = std::getenv("SDL_GAMECONTROLLERCONFIG")) GamepadMapping_AddString(value);
}

std::string GamepadMapping_ListAll() {
    std::string out;
    const auto& records = Gamepad_State().mappings;
    for (auto it = records.rbegin(); it != records.rend(); ++it) out += GamepadMapping_ToString(**it) + "\n";
    return out;
}

void GamepadMapping_FreeDatabase() { Gamepad_State().mappings.clear(); }
