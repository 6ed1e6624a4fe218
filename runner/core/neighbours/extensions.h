#pragma once
// Loading a native extension before graphics start ("options.ini" PreGraphicsInitFile).
// files: candidate paths separated by ';'. True when one was loaded and its function called.
bool Extension_LoadFromCandidates(const char* files, const char* functionName, const char* argument);

// Extension function index of name, -1 when none. The null extensions know only the names a caller
// adds (appended in index order); Clear forgets them.
int Extension_FindFunction(const char* name);
void ExtensionNames_Add(const char* name);
void ExtensionNames_Clear();
