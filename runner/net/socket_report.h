#pragma once
// The socket layer's console texts for system errors, and the hex dump of "-networkdebug".
#include <cstdint>

// The line of an errno value in the layer's wording, or null for a value it does not name.
const char* Socket_ErrorText(int error);
// Prints Socket_ErrorText(error) when there is one.
void Socket_ReportError(int error);
// Per 16 bytes: "%08x :: ", " %02x" per byte, a tab, " %c" per byte (letters and digits as they
// are, others as "."), a line end.
void Console_HexDump(const uint8_t* bytes, int n);
