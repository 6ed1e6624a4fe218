#pragma once
// The replacement core of string_replace and string_replace_all.
#include <string>

// text with sub replaced by with: the first match only, or every match left to right without
// overlaps. Matches are tried at the start and at later character starts; an empty sub changes
// nothing.
std::string String_Replace(const char* text, const char* sub, const char* with, bool all);
