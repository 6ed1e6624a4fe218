#pragma once
// Registers the "Buffers.." category: buffer_delete (the vertex built-ins follow it).
void BufferFunctions_Register();
