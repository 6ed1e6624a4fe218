#pragma once
// Neighbour: the save-area sandbox check for a file the runner writes by name (console output files).
// Gives the path to open, or false when the sandbox refuses the name.
#include <string>

bool SaveArea_ResolveWritePath(const char* name, std::string* path);
