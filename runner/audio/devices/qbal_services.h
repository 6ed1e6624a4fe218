#pragma once
// The runner's five service tables for the audio library: memory through the memory manager,
// files through the C runtime, messages to the debug console, engine mutexes and threads.
// Installs them in the order allocator, file system, logger, mutex, thread; returns the first
// failing result code, or 0.
int Audio_InstallPlatformServices();
