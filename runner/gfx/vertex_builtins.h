#pragma once
// Registration of the vertex-buffer built-ins (right after the byte-buffer built-ins) and the
// switch between their checked and release handlers.
void VertexFunctions_Init();
// On: the writers, submit and freeze run their release handlers (no checks beyond the buffer's
// slot and state); off: the checked handlers, as installed at start.
void VertexBuffer_SetReleaseMode(bool on);
