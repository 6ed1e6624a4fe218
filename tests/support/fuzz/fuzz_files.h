#pragma once
// A scratch game folder for targets that read their input from a file the way a game does: made
// once under /tmp, set as the game's and working folder, with a save area of its own (looked in
// first and never holding the file).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/core/standins/game_header.h"

namespace fuzzfiles {

// The path of `name` in the folder.
inline std::string GameFile(const char* name) {
    static const std::string dir = [] {
        char folder[] = "/tmp/vh_fuzz_game_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        setenv("XDG_DATA_HOME", folder, 1);
        Runner_SetGameName("fuzz");
        const std::string d = std::string(folder) + "/";
        Runner_SetGameFolder(d.c_str());
        Runner_SetWorkingDirectory(d.c_str());
        return d;
    }();
    return dir + name;
}

// Writes the bytes as `name` in the folder; returns its path.
inline std::string WriteGameFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = GameFile(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace fuzzfiles
