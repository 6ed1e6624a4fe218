#pragma once
// Loading a native extension before graphics start ("options.ini" PreGraphicsInitFile).
// files: candidate paths separated by ';'. True when one was loaded and its function called.
bool Extension_LoadFromCandidates(const char* files, const char* functionName, const char* argument);
