#pragma once
// The overlay's console: command lines split into words and run as a call of a built-in function or
// script (through script_execute, self and other the global instance), or read as a built-in
// variable; results and errors are printed on the debug console.
#include <string>
#include <vector>

// Words are separated by whitespace; a double quote starts or ends a quoted part in which
// whitespace does not split (the quotes stay in the word). Each word is cut out of `line` in place.
std::vector<char*> DebugConsole_SplitWords(char* line);
void DebugConsole_Execute(int count, char** words, bool quiet);

// Names containing `word`: built-in functions (but those starting "@" or "?@"), built-in variables
// and objects; those starting with the word first, then shorter first, then in byte order.
std::vector<std::string> DebugConsole_Candidates(const std::string& word);
