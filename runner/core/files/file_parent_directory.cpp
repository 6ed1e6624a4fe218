#include "runner/core/files/file_parent_directory.h"

#include <string>

#include "runner/core/files/file_system.h"

void File_CreateParentDirectory(const char* path) {
    if (!path) return;
    // A std::string rather than a fixed copy: a long folder part must neither be cut (creating the
    // wrong folder) nor overflow.
    std::string folder = path;
    const size_t last = folder.find_last_of("/\\");
    if (last == std::string::npos || last == 0) return;
    folder.resize(last);
    // Game data writes Windows-style paths; here a backslash inside a name would become part of it.
    for (char& c : folder)
        if (c == '\\') c = '/';
    Directory_Create(folder.c_str());
}
