#pragma once
// Standard base64 ("A-Za-z0-9+/", "=" padding) for buffers.

// Encodes n bytes into out as a zero-terminated text. When out (outSize bytes) cannot hold the text
// and its terminator, raises the size error and leaves out as an empty text.
void base64_encode(const unsigned char* bytes, int n, char* out, int outSize);
// The number of bytes the text decodes to (0 for null or "").
int base64_DecodedSize(const char* text);
// Decodes until the first "=" or character outside the alphabet, writing at most size bytes; returns
// the number written.
int base64_decode(const char* text, int size, unsigned char* out);
