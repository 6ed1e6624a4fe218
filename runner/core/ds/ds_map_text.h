#pragma once
// Helpers of the map's text forms.

// Decodes the even run of hexadecimal digits at *cursor (up to ':', ',' or the end) into a new
// zero-terminated manager block and moves the cursor past them; null, cursor unmoved, for an odd
// run or a character that is no digit.
char* DsText_ReadHexString(const char** cursor);

// The first 80 characters of text match the expected secure-file header (built by the secure map
// files from the machine's identity); a shorter text never matches.
bool DsMapSecure_HeaderMatches(const char* text, const char* expected);
