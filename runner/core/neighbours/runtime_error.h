#pragma once
// Neighbour: raising a runtime error (the error report path that throws the engine exception on the
// main thread). Until that path exists the null implementation only prints the message on the debug
// console and returns, so callers must leave their state sound before raising.
void RuntimeError_Raise(const char* format, ...) __attribute__((format(printf, 1, 2)));
