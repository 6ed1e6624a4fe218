#pragma once
// Creating the folders a file is about to be written into.

// Creates every missing folder of path's folder part: the text up to its last '/' or '\' (either
// separator splits folders). Nothing for a null path or one without a separator. Folder parts of
// any length are handled whole.
void File_CreateParentDirectory(const char* path);
