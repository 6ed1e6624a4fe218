#pragma once
// Files whose names hold "@" are moved into the folders the "@"-separated parts name: "a@b@c.txt"
// becomes "a/b/c.txt". Only the game's own folder is scanned, and only regular, writable, visible
// files are moved. A name with an empty, "." or ".." part is left alone, and an existing file is
// never replaced.
#include <string>

// Returns the number of files moved.
int Runner_UnflattenFolder(const std::string& folder);
