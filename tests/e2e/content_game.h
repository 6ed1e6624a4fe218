#pragma once
// The project's content as a test game: the data file built from content/ with one probe object added
// (its Step event is code 0, which the test's compiled function stands in for) and one instance of it
// in the first room.
#include <filesystem>

namespace e2etest {

// `object` and `instance` are JSON objects of the manifest's object and room-instance members; returns
// the written data file, `dir`/game.win (the art goes to `dir`/art).
std::filesystem::path WriteContentGame(const std::filesystem::path& dir, const char* object, const char* instance);

}  // namespace e2etest
