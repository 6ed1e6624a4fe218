#pragma once
// The parts of a runtime-error report, kept apart so each can be checked alone.
#include <string>
#include <vector>

// One text per trace frame, most recent first: "%s (line %d)", or the name alone for a negative line.
std::vector<std::string> Error_TraceTexts();
// The report header for the current event (at most 0x7fff characters) around text.
std::string Error_Header(const char* text, int actionNumber);
// The action number: 1, or the number ending the current code unit's source name when it has line
// information and the name begins with "vhl_Object".
int Error_ActionNumber();
