#pragma once
// The rollback_* built-ins ("Multiplayer..") and the read-only rollback_* variables.
#include <string>

void Rollback_RegisterFunctions();
void Rollback_RegisterVariables();

// The text after the first "=" of the first command-line argument (from index 1) that begins with
// key and contains "="; "" when none.
std::string CommandLine_FindValue(const char* key);
