#pragma once
// Numbered placeholders: "{0}" in a format stands for texts[0], "{1}" for texts[1], and so on.
#include <string>

// Null format: the empty text; no texts: the format unchanged. Placeholder i is "{%d}" cut to 5
// characters (so from 1000 on it lacks the closing brace); at each "{" the placeholders are tried in
// order 0, 1, ... and the first that matches is replaced. Placeholders without a text stay as they are.
// Main thread only (the placeholder texts are built once and kept).
std::string String_FormatPlaceholders(const char* format, const char* const* texts, int count);
